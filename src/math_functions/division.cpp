// r_z and r_dividezero: DOUBLE PRECISION results returned by value.
//
// Their arguments are declared without the NULL keyword, so the server never
// passes a null pointer: an SQL NULL arrives as a pointer to 0. r_z thereby
// turns NULL into 0, and r_dividezero reads a NULL divisor as 0 and answers z.
// Nothing is allocated and the result is never NULL.
//
// A quotient that overflows to an infinity, or is not a number, is refused by
// the server ("Floating point overflow in result from UDF"): the statement
// fails.
#include "math_functions/division.h"

#include "udf/frame.h"
#include "udf/registry.h"

UDF_EXPORT double r_z(const double* x) { return *x; }

UDF_EXPORT double r_dividezero(const double* a, const double* b, const double* z) {
    return *b == 0 ? *z : *a / *b;
}

UDF_REGISTER(
    UDF_FUNCTION(r_z, by_value(Type::Double), {not_null(dbl())}),
    UDF_FUNCTION(r_dividezero, by_value(Type::Double), {not_null(dbl()), not_null(dbl()), not_null(dbl())}))
