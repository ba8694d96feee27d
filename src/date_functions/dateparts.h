// Taking a timestamp apart: calendar fields, weekday and week numbers, month
// lengths and leap years from plain numbers, and comparisons. New result
// buffers for the server; NULL for any NULL argument.
#pragma once

#include "udf/frame.h"

// Calendar and clock fields.
UDF_EXPORT ISC_LONG* year(const ISC_QUAD* ts);
UDF_EXPORT ISC_LONG* month(const ISC_QUAD* ts);
UDF_EXPORT ISC_LONG* quarter(const ISC_QUAD* ts);
UDF_EXPORT ISC_LONG* dayofmonth(const ISC_QUAD* ts);
UDF_EXPORT ISC_LONG* hour(const ISC_QUAD* ts);
UDF_EXPORT ISC_LONG* minute(const ISC_QUAD* ts);
UDF_EXPORT ISC_LONG* second(const ISC_QUAD* ts);
UDF_EXPORT ISC_LONG* millisecond(const ISC_QUAD* ts);
UDF_EXPORT ISC_LONG* isleapyear(const ISC_QUAD* ts);

// Day of the year and weekday numbers in their several countings.
UDF_EXPORT ISC_LONG* dayofyear(const ISC_QUAD* ts);
UDF_EXPORT ISC_LONG* r_yearday(const ISC_QUAD* ts);
UDF_EXPORT ISC_LONG* dayofweek(const ISC_QUAD* ts);
UDF_EXPORT ISC_LONG* r_weekday(const ISC_QUAD* ts);
UDF_EXPORT ISC_LONG* r_dow(const ISC_QUAD* ts);

// Week numbers, the year a week belongs to, and year-and-week texts.
UDF_EXPORT ISC_LONG* week(const ISC_QUAD* ts);
UDF_EXPORT ISC_LONG* weekofyear(const ISC_QUAD* ts);
UDF_EXPORT ISC_LONG* yearofyear(const ISC_QUAD* ts);
UDF_EXPORT char* woy(const ISC_QUAD* ts);
UDF_EXPORT char* woyiso(const ISC_QUAD* ts);

// Month lengths and leap years from numbers.
UDF_EXPORT ISC_LONG* daysofmonth(const ISC_LONG* m, const ISC_LONG* y);
UDF_EXPORT ISC_LONG* lastday(const ISC_LONG* y, const ISC_LONG* m);
UDF_EXPORT ISC_LONG* r_isleapyear(const ISC_LONG* y);

// Comparisons: 1 when equal (to the second, or by the date alone), else 0;
// the earlier and the later of two timestamps.
UDF_EXPORT ISC_LONG* equaldatetime(const ISC_QUAD* a, const ISC_QUAD* b);
UDF_EXPORT ISC_LONG* equaldate(const ISC_QUAD* a, const ISC_QUAD* b);
UDF_EXPORT ISC_QUAD* mindate(const ISC_QUAD* a, const ISC_QUAD* b);
UDF_EXPORT ISC_QUAD* maxdate(const ISC_QUAD* a, const ISC_QUAD* b);
