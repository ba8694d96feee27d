// Time differences and industrial minutes (an hour divided into 100 parts,
// 36 seconds each).
#pragma once

#include "udf/frame.h"

// first - second as a real number in the unit "h" (hours), "m" (minutes),
// "s" (seconds) or "t" (days); whole seconds, fractions ignored. 0 for any
// other unit text, also one longer than a single character.
UDF_EXPORT long double intern_zeitdifferenz(const ISC_QUAD* first, const ISC_QUAD* second, const char* unit);

// SQL: intern_zeitdifferenz in a new 8-byte result buffer.
UDF_EXPORT double* zeitdifferenz(const ISC_QUAD* first, const ISC_QUAD* second, const char* unit);
// Industrial minutes between two timestamps (never negative).
UDF_EXPORT ISC_LONG* indminutesbetween(const ISC_QUAD* a, const ISC_QUAD* b);
// The same after raising the earlier timestamp's hour and minute to a start
// threshold and lowering the later one's to an end threshold, each applied
// when its switch is exactly 1. A NULL threshold counts as 00:00, a NULL
// switch as off; only the timestamps make the result NULL. The thr form takes
// the thresholds as TIME values, the thrib form as timestamps (time of day).
UDF_EXPORT ISC_LONG* indminutesbetweenthr(const ISC_QUAD* a, const ISC_QUAD* b, const ISC_TIME* start,
                                          const ISC_LONG* start_on, const ISC_TIME* end, const ISC_LONG* end_on);
UDF_EXPORT ISC_LONG* indminutesbetweenthrib(const ISC_QUAD* a, const ISC_QUAD* b, const ISC_QUAD* start,
                                            const ISC_LONG* start_on, const ISC_QUAD* end, const ISC_LONG* end_on);
