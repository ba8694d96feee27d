// Division guarded against a zero divisor.
//
// r_z and r_dividezero return DOUBLE PRECISION by value. Their arguments are
// declared without the NULL keyword, so the server never passes a null
// pointer: an SQL NULL arrives as a pointer to 0. r_z thereby turns NULL into
// 0, and r_dividezero reads a NULL divisor as 0 and answers z. Nothing is
// allocated and the result is never NULL.
//
// A quotient that overflows to an infinity, or is not a number, is refused by
// the server ("Floating point overflow in result from UDF"): the statement
// fails. That is what a caller gets from r_dividezero for a quotient beyond
// the double range (1e308 / 0.1, 1 / 1e-310): no NULL is possible here.
//
// r_div, modulo and isdivisibleby divide 32-bit integers, truncating toward
// zero. -2147483648 / -1 traps in the hardware (SIGFPE, which would take the
// server down), so it is never carried out: the remainder is 0, the
// divisibility 1, and the quotient, which does not fit 32 bits, NULL.
#include "math_functions/division.h"

#include "udf/frame.h"
#include "udf/registry.h"

UDF_EXPORT double r_z(const double* x) { return *x; }

UDF_EXPORT double r_dividezero(const double* a, const double* b, const double* z) { return *b == 0 ? *z : *a / *b; }

UDF_EXPORT ISC_LONG* r_div(const ISC_LONG* n, const ISC_LONG* d) {
    if (udf::any_null(n, d)) return nullptr;
    if (*d == 0) return udf::result_value<ISC_LONG>(0);
    if (*d == -1 && *n == INT32_MIN) return nullptr;
    return udf::result_value<ISC_LONG>(*n / *d);
}

UDF_EXPORT ISC_LONG* modulo(const ISC_LONG* n, const ISC_LONG* d) {
    if (udf::any_null(n, d)) return nullptr;
    // Every remainder by -1 (or 0) is 0.
    if (*d == 0 || *d == -1) return udf::result_value<ISC_LONG>(0);
    return udf::result_value<ISC_LONG>(*n % *d);
}

UDF_EXPORT ISC_LONG* isdivisibleby(const ISC_LONG* n, const ISC_LONG* d) {
    if (udf::any_null(n, d)) return nullptr;
    if (*d == 0) return udf::result_value<ISC_LONG>(0);
    if (*d == -1) return udf::result_value<ISC_LONG>(1);
    return udf::result_value<ISC_LONG>(*n % *d == 0 ? 1 : 0);
}

UDF_REGISTER(UDF_FUNCTION(r_z, by_value(Type::Double), {not_null(dbl("x"))})
                 .doc("x itself, returned by value; declared without NULL, so an SQL NULL arrives as 0 and the result "
                      "is never NULL.")
                 .example("r_z(NULL)", "0")
                 .example("r_z(2.5)", "2.5"),
             UDF_FUNCTION(r_dividezero, by_value(Type::Double),
                          {not_null(dbl("dividend")), not_null(dbl("divisor")), not_null(dbl("fallback"))})
                 .doc("dividend / divisor, or fallback when divisor is 0 or NULL (NULL arguments arrive as 0). Returned by "
                      "value, so never NULL: a quotient beyond the double range makes the server fail the statement with "
                      "\"Floating point overflow in result from UDF\".")
                 .example("r_dividezero(1, 0, 99)", "99")
                 .example("r_dividezero(1, 4, 99)", "0.25"),
             UDF_FUNCTION(r_div, ret(Type::Integer), {integer("dividend"), integer("divisor")})
                 .doc("The quotient of dividend / divisor truncated toward zero; 0 when divisor is 0; NULL for -2147483648 / "
                      "-1, whose quotient does not fit 32 bits.")
                 .example("r_div(-7, 2)", "-3")
                 .example("r_div(5, 0)", "0")
                 .example("r_div(-2147483648, -1)", "NULL"),
             UDF_FUNCTION(modulo, ret(Type::Integer), {integer("dividend"), integer("divisor")})
                 .doc("The remainder of dividend / divisor, with the sign of dividend; 0 when divisor is 0.")
                 .example("modulo(-7, 3)", "-1")
                 .example("modulo(7, -3)", "1")
                 .example("modulo(7, 0)", "0"),
             UDF_FUNCTION(isdivisibleby, ret(Type::Integer), {integer("dividend"), integer("divisor")})
                 .doc("1 when divisor divides dividend without remainder, else 0; 0 when divisor is 0.")
                 .example("isdivisibleby(12, 4)", "1")
                 .example("isdivisibleby(12, 5)", "0")
                 .example("isdivisibleby(12, 0)", "0"))
