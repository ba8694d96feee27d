// Time-of-day encodings: a time of day as decimal hours (7.5 = 07:30) or as
// hours and industrial minutes, hundredths of an hour (7.33 = 07:20). New
// result buffers for the server; NULL for an SQL NULL argument.
#pragma once

#include "udf/frame.h"

// The time of day of the timestamp in decimal hours, fractions of a second
// included, unrounded.
UDF_EXPORT double* time2dectime(const ISC_QUAD* ts);
// The time of day to the minute (30 seconds or more count as the next minute)
// as hours + industrial minutes / 100, the industrial minutes truncated.
UDF_EXPORT double* time2indtime(const ISC_QUAD* ts);
// Decimal hours to a time of day, to the second. NULL for hours below 0, of
// 24 or more, not a number, or that round up to 24:00:00.
UDF_EXPORT ISC_TIME* dectime2time(const double* hours);
// The same to the minute: 30 seconds or more count as the next minute.
UDF_EXPORT ISC_TIME* indtime2time(const double* hours);
