// DOUBLE PRECISION results of the math family.
#pragma once

#include <cmath>

#include "udf/frame.h"

namespace udf::math {

// v in a new result buffer; an infinite or NaN value is a NULL result: the
// server refuses such a result and fails the statement.
inline double* real_result(double v) { return std::isfinite(v) ? udf::result_value(v) : nullptr; }

// An extended-precision value, rounded to double first. (A separate overload,
// so that plain double results never make the round trip through the x87.)
inline double* real_result(long double v) { return real_result(static_cast<double>(v)); }

}  // namespace udf::math
