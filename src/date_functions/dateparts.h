// Taking a timestamp apart: calendar fields, weekday and week numbers, month
// lengths and leap years from plain numbers, and comparisons. New result
// buffers for the server; NULL for any NULL argument.
#pragma once

#include "udf/frame.h"

// Calendar and clock fields.
UDF_EXPORT ISC_LONG* year(ISC_QUAD* ts);
UDF_EXPORT ISC_LONG* month(ISC_QUAD* ts);
UDF_EXPORT ISC_LONG* quarter(ISC_QUAD* ts);
UDF_EXPORT ISC_LONG* dayofmonth(ISC_QUAD* ts);
UDF_EXPORT ISC_LONG* hour(ISC_QUAD* ts);
UDF_EXPORT ISC_LONG* minute(ISC_QUAD* ts);
UDF_EXPORT ISC_LONG* second(ISC_QUAD* ts);
UDF_EXPORT ISC_LONG* millisecond(ISC_QUAD* ts);
UDF_EXPORT ISC_LONG* isleapyear(ISC_QUAD* ts);

// Day of the year and weekday numbers in their several countings.
UDF_EXPORT ISC_LONG* dayofyear(ISC_QUAD* ts);
UDF_EXPORT ISC_LONG* r_yearday(ISC_QUAD* ts);
UDF_EXPORT ISC_LONG* dayofweek(ISC_QUAD* ts);
UDF_EXPORT ISC_LONG* r_weekday(ISC_QUAD* ts);
UDF_EXPORT ISC_LONG* r_dow(ISC_QUAD* ts);

// Week numbers, the year a week belongs to, and year-and-week texts.
UDF_EXPORT ISC_LONG* week(ISC_QUAD* ts);
UDF_EXPORT ISC_LONG* weekofyear(ISC_QUAD* ts);
UDF_EXPORT ISC_LONG* yearofyear(ISC_QUAD* ts);
UDF_EXPORT char* woy(ISC_QUAD* ts);
UDF_EXPORT char* woyiso(ISC_QUAD* ts);

// Month lengths and leap years from numbers.
UDF_EXPORT ISC_LONG* daysofmonth(ISC_LONG* m, ISC_LONG* y);
UDF_EXPORT ISC_LONG* lastday(ISC_LONG* y, ISC_LONG* m);
UDF_EXPORT ISC_LONG* r_isleapyear(ISC_LONG* y);

// Comparisons: 1 when equal (to the second, or by the date alone), else 0;
// the earlier and the later of two timestamps.
UDF_EXPORT ISC_LONG* equaldatetime(ISC_QUAD* a, ISC_QUAD* b);
UDF_EXPORT ISC_LONG* equaldate(ISC_QUAD* a, ISC_QUAD* b);
UDF_EXPORT ISC_QUAD* mindate(ISC_QUAD* a, ISC_QUAD* b);
UDF_EXPORT ISC_QUAD* maxdate(ISC_QUAD* a, ISC_QUAD* b);
