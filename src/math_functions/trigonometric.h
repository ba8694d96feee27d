// Trigonometric functions and their inverses, in radians (_rad) and degrees
// (_deg). DOUBLE PRECISION results; NULL outside a function's domain and where
// the result would be infinite.
#pragma once

#include "udf/frame.h"

UDF_EXPORT double* sin_rad(const double* x);
UDF_EXPORT double* cos_rad(const double* x);
UDF_EXPORT double* tan_rad(const double* x);
UDF_EXPORT double* cot_rad(const double* x);
UDF_EXPORT double* sin_deg(const double* x);
UDF_EXPORT double* cos_deg(const double* x);
UDF_EXPORT double* tan_deg(const double* x);
UDF_EXPORT double* cot_deg(const double* x);
// NULL unless -1 <= x <= 1.
UDF_EXPORT double* arcsin_rad(const double* x);
UDF_EXPORT double* arccos_rad(const double* x);
UDF_EXPORT double* arcsin_deg(const double* x);
UDF_EXPORT double* arccos_deg(const double* x);
UDF_EXPORT double* arctan_rad(const double* x);
UDF_EXPORT double* arctan_deg(const double* x);
// The inverse of the cotangent, pi/2 - atan(x): from 0 to pi, continuous.
UDF_EXPORT double* arccot_rad(const double* x);
UDF_EXPORT double* arccot_deg(const double* x);
// atan2(y, x): the angle of the point (x, y), from -pi to pi.
UDF_EXPORT double* arctan2_rad(const double* y, const double* x);
