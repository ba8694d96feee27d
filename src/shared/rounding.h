// Decimal rounding shared by the math, date, time-of-day and money functions.
#pragma once

#include "udf/frame.h"

// Commercial rounding of x to n decimals, halves away from zero, with a guard
// of 0.5e-9 on the scaled magnitude against the representation error of
// decimal fractions (1.005 -> 1.01 at 2 decimals). Takes and returns values,
// not pointers. A negative n rounds to tens, hundreds, ... (-1, -2, ...).
UDF_EXPORT double intern_zahlrunden(double x, int n);

namespace udf::rnd {

// n limited to -400..400: past 400 decimals every finite double is a whole
// number (scaling up) or rounds to zero (scaling down).
int capped(int n);

// Scales the magnitude m towards n decimals, rounding to double after every
// step when to_double is set. Returns false when the scaled magnitude has no
// fraction left (the value is returned unchanged then).
bool scale_for_rounding(long double& m, int n, bool to_double);

// Undoes the scaling of scale_for_rounding on the rounded whole number k.
long double unscale(long double k, int n);

// Multiply or divide by ten |n| times in succession, in extended precision.
long double scale_up(long double m, int n);
long double scale_down(long double m, int n);

}  // namespace udf::rnd
