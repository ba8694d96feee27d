// Decimal rounding shared by the math, date, time and money families.
#pragma once

#include "udf/frame.h"

// Commercial rounding of x to n decimals, halves away from zero, with a guard
// of 0.5e-9 on the scaled magnitude against the representation error of
// decimal fractions (1.005 -> 1.01 at 2 decimals). Takes and returns values,
// not pointers. A negative n rounds to tens, hundreds, ... (-1, -2, ...).
UDF_EXPORT double intern_zahlrunden(double x, int n);

namespace udf::rnd {

// Multiply or divide by ten |n| times in succession, in extended precision.
long double scale_up(long double m, int n);
long double scale_down(long double m, int n);

}  // namespace udf::rnd
