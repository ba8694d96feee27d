// Mathematical and physical constants, returned by value (never NULL).
#include "misc_functions/constants.h"

#include "udf/frame.h"
#include "udf/registry.h"

UDF_EXPORT double pi() { return 3.141592653589793; }
UDF_EXPORT double euler() { return 2.718281828459045; }
// Speed of light in metres per second.
UDF_EXPORT ISC_LONG c() { return 299792458; }
// Standard gravity in metres per second squared.
UDF_EXPORT double g() { return 9.80665; }
// Absolute zero in degrees Celsius.
UDF_EXPORT double k() { return -273.15; }

UDF_REGISTER(
    UDF_FUNCTION(pi, by_value(Type::Double), {}),
    UDF_FUNCTION(euler, by_value(Type::Double), {}),
    UDF_FUNCTION(c, by_value(Type::Integer), {}),
    UDF_FUNCTION(g, by_value(Type::Double), {}),
    UDF_FUNCTION(k, by_value(Type::Double), {}))
