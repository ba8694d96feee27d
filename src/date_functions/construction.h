// Building timestamps, dates and times from their parts or from text, and
// converting a timestamp to and from a real number of days. New result
// buffers for the server; NULL for any NULL argument.
#pragma once

#include "udf/frame.h"

// Timestamps from year, month, day, hour, minute, second (the r_ forms take
// the day first).
UDF_EXPORT ISC_QUAD* encodetimestamp(const ISC_LONG* y, const ISC_LONG* m, const ISC_LONG* d, const ISC_LONG* h,
                                     const ISC_LONG* mi, const ISC_LONG* s);
UDF_EXPORT ISC_QUAD* r_encodedatetime(const ISC_LONG* d, const ISC_LONG* m, const ISC_LONG* y, const ISC_LONG* h,
                                      const ISC_LONG* mi, const ISC_LONG* s);
UDF_EXPORT ISC_QUAD* r_encodedate(const ISC_LONG* d, const ISC_LONG* m, const ISC_LONG* y);

// Dates and times from their parts; the ...null forms give NULL for a day or
// time that does not exist instead of counting on.
UDF_EXPORT ISC_DATE* encodedate(const ISC_LONG* y, const ISC_LONG* m, const ISC_LONG* d);
UDF_EXPORT ISC_DATE* encodedatenull(const ISC_LONG* y, const ISC_LONG* m, const ISC_LONG* d);
UDF_EXPORT ISC_TIME* encodetime(const ISC_LONG* h, const ISC_LONG* mi, const ISC_LONG* s);
UDF_EXPORT ISC_TIME* encodetimenull(const ISC_LONG* h, const ISC_LONG* mi, const ISC_LONG* s);

// A time on a twelve-hour clock, "h[:mm[:ss]][AM]".
UDF_EXPORT ISC_TIME* strtotime(const char* s);

// The date alone (time 00:00:00) and the time alone (on 31 December 1899).
UDF_EXPORT ISC_QUAD* striptime(const ISC_QUAD* ts);
UDF_EXPORT ISC_QUAD* stripdate(const ISC_QUAD* ts);

// A timestamp as days since 17 November 1858 and the fraction of a day, its
// time of day alone as that fraction, and back (doubletotime: the time of day
// on 17 November 1858).
UDF_EXPORT double* datetodouble(const ISC_QUAD* ts);
UDF_EXPORT double* timetodouble(const ISC_QUAD* ts);
UDF_EXPORT ISC_QUAD* doubletodate(const double* x);
UDF_EXPORT ISC_QUAD* doubletotime(const double* x);
