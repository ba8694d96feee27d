// Constants returned by value: pi, e, the speed of light (m/s), standard
// gravity (m/s^2) and absolute zero (degrees Celsius).
#pragma once

#include "udf/frame.h"

UDF_EXPORT double pi();
UDF_EXPORT double euler();
UDF_EXPORT ISC_LONG c();
UDF_EXPORT double g();
UDF_EXPORT double k();
