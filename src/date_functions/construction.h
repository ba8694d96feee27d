// Building timestamps, dates and times from their parts or from text, and
// converting a timestamp to and from a real number of days. New result
// buffers for the server; NULL for any NULL argument.
#pragma once

#include "udf/frame.h"

// Timestamps from year, month, day, hour, minute, second (the r_ forms take
// the day first).
UDF_EXPORT ISC_QUAD* encodetimestamp(ISC_LONG* y, ISC_LONG* m, ISC_LONG* d, ISC_LONG* h, ISC_LONG* mi, ISC_LONG* s);
UDF_EXPORT ISC_QUAD* r_encodedatetime(ISC_LONG* d, ISC_LONG* m, ISC_LONG* y, ISC_LONG* h, ISC_LONG* mi, ISC_LONG* s);
UDF_EXPORT ISC_QUAD* r_encodedate(ISC_LONG* d, ISC_LONG* m, ISC_LONG* y);

// Dates and times from their parts; the ...null forms give NULL for a day or
// time that does not exist instead of counting on.
UDF_EXPORT ISC_DATE* encodedate(ISC_LONG* y, ISC_LONG* m, ISC_LONG* d);
UDF_EXPORT ISC_DATE* encodedatenull(ISC_LONG* y, ISC_LONG* m, ISC_LONG* d);
UDF_EXPORT ISC_TIME* encodetime(ISC_LONG* h, ISC_LONG* mi, ISC_LONG* s);
UDF_EXPORT ISC_TIME* encodetimenull(ISC_LONG* h, ISC_LONG* mi, ISC_LONG* s);

// A time on a twelve-hour clock, "h[:mm[:ss]][AM]".
UDF_EXPORT ISC_TIME* strtotime(const char* s);

// The date alone (time 00:00:00) and the time alone (on 31 December 1899).
UDF_EXPORT ISC_QUAD* striptime(ISC_QUAD* ts);
UDF_EXPORT ISC_QUAD* stripdate(ISC_QUAD* ts);

// A timestamp as days since 17 November 1858 and the fraction of a day, its
// time of day alone as that fraction, and back (doubletotime: the time of day
// on 17 November 1858).
UDF_EXPORT double* datetodouble(ISC_QUAD* ts);
UDF_EXPORT double* timetodouble(ISC_QUAD* ts);
UDF_EXPORT ISC_QUAD* doubletodate(double* x);
UDF_EXPORT ISC_QUAD* doubletotime(double* x);
