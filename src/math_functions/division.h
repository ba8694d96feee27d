// DOUBLE PRECISION results returned by value; the arguments are declared
// without the NULL keyword, so they are never null pointers.
#pragma once

#include "udf/frame.h"

// x itself (an SQL NULL arrives as 0).
UDF_EXPORT double r_z(const double* x);
// a / b, or z when b is 0.
UDF_EXPORT double r_dividezero(const double* a, const double* b, const double* z);
