// DOUBLE PRECISION results of the math family.
#pragma once

#include <cmath>

#include "udf/frame.h"

namespace udf::math {

// v rounded to double in a new result buffer; an infinite or NaN value is a
// NULL result: the server refuses such a result and fails the statement.
inline double* real_result(long double v) {
    const double d = static_cast<double>(v);
    return std::isfinite(d) ? udf::result_value(d) : nullptr;
}

}  // namespace udf::math
