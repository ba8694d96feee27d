// Cross sums of an INTEGER over its decimal digits: plain, repeated down to
// one digit, weighted by position, and alternating. New result buffers for
// the server; NULL for a NULL argument, 0 for a number of 0 or below.
#pragma once

#include "udf/frame.h"

UDF_EXPORT ISC_LONG* crosssum(const ISC_LONG* n);
UDF_EXPORT ISC_LONG* iteratecrosssum(const ISC_LONG* n);
UDF_EXPORT ISC_LONG* weightcrosssum(const ISC_LONG* n);
UDF_EXPORT ISC_LONG* crossdiff(const ISC_LONG* n);
