// Time differences and industrial minutes (an hour divided into 100 parts,
// 36 seconds each).
#pragma once

#include "udf/frame.h"

// first - second as a real number in the unit "h" (hours), "m" (minutes),
// "s" (seconds) or "t" (days); whole seconds, fractions ignored. 0 for any
// other unit text, also one longer than a single character.
UDF_EXPORT long double intern_zeitdifferenz(ISC_QUAD* first, ISC_QUAD* second, const char* unit);

// SQL: intern_zeitdifferenz in a new 8-byte result buffer.
UDF_EXPORT double* zeitdifferenz(ISC_QUAD* first, ISC_QUAD* second, const char* unit);
// Industrial minutes between two timestamps (never negative).
UDF_EXPORT ISC_LONG* indminutesbetween(ISC_QUAD* a, ISC_QUAD* b);
// The same after raising the earlier timestamp's hour and minute to a start
// threshold and lowering the later one's to an end threshold, each applied
// when its switch is exactly 1. A NULL threshold counts as 00:00, a NULL
// switch as off; only the timestamps make the result NULL. The thr form takes
// the thresholds as TIME values, the thrib form as timestamps (time of day).
UDF_EXPORT ISC_LONG* indminutesbetweenthr(ISC_QUAD* a, ISC_QUAD* b, ISC_TIME* start, ISC_LONG* start_on, ISC_TIME* end,
                                          ISC_LONG* end_on);
UDF_EXPORT ISC_LONG* indminutesbetweenthrib(ISC_QUAD* a, ISC_QUAD* b, ISC_QUAD* start, ISC_LONG* start_on,
                                            ISC_QUAD* end, ISC_LONG* end_on);
