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
    UDF_FUNCTION(pi, by_value(Type::Double), {})
        .doc("The number pi, the same value as the built-in PI().")
        .example("udf_pi()", "3.141592653589793"),
    UDF_FUNCTION(euler, by_value(Type::Double), {})
        .doc("Euler's number e, the base of the natural logarithm.")
        .example("euler()", "2.718281828459045"),
    UDF_FUNCTION(c, by_value(Type::Integer), {})
        .doc("The speed of light in vacuum in metres per second, as an INTEGER.")
        .example("c()", "299792458"),
    UDF_FUNCTION(g, by_value(Type::Double), {}).doc("Standard gravity in metres per second squared.").example("g()", "9.80665"),
    UDF_FUNCTION(k, by_value(Type::Double), {}).doc("Absolute zero (0 kelvin) in degrees Celsius.").example("k()", "-273.15"))
