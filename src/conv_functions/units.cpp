// Unit conversions, generated from the one table in units.h.
#include "conv_functions/units.h"

#include <cmath>

#include "udf/registry.h"

namespace udf::units {
namespace {

// One member: the formula in long double, rounded to double once. A result
// the server cannot hold (infinite, not a number) is NULL.
template <long double (*Formula)(long double, long double, long double)>
inline double* convert(const double* x, double a, double b) {
    if (udf::any_null(x)) return nullptr;
    const double r = static_cast<double>(Formula(*x, a, b));
    if (!std::isfinite(r)) return nullptr;
    return udf::result_value(r);
}

}  // namespace
}  // namespace udf::units

#define UDF_UNIT_DEFINE(name, formula, a, b, ...) \
    UDF_EXPORT double* name(const double* x) {    \
        using namespace udf::units;               \
        return convert<formula>(x, a, b);         \
    }
UDF_UNIT_CONVERSIONS(UDF_UNIT_DEFINE)
#undef UDF_UNIT_DEFINE

#define UDF_UNIT_ENTRY(name, formula, a, b, text, arg, result) \
    UDF_FUNCTION(name, ret(Type::Double), {dbl("x")}).doc(text).example(#name "(" arg ")", result),
UDF_REGISTER(UDF_UNIT_CONVERSIONS(UDF_UNIT_ENTRY))
#undef UDF_UNIT_ENTRY
