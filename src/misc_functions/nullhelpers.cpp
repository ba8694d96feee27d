// NULL replacement (dnvl, invl, snvl and the 2-forms) and aif, a conditional
// whose comparison operator is given as text.
//
// The NULL-replacement functions read SQL NULL as a value and never return
// NULL, except dnvl and dnvl2 for an infinite or NaN value. The first argument of the 2-forms is only tested for NULL: it is
// declared as a text of character set NONE, to which the server converts any
// ordinary value (numbers, texts, dates, timestamps).
//
// Texts are passed through as bytes (character set NONE): a copy of a text in
// any character set comes back unchanged, and aif compares texts bytewise.
#include "misc_functions/nullhelpers.h"

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "udf/frame.h"
#include "udf/registry.h"

namespace {

char* copy_or_empty(const char* s) {
    if (s == nullptr) s = "";
    const std::size_t n = std::strlen(s) + 1;
    auto* r = static_cast<char*>(udf::result_alloc(n));
    if (r) std::memcpy(r, s, n);
    return r;
}

template <class T>
T* value_or_zero(const T* v) {
    return udf::result_value(v ? *v : T{});
}

// The numeric operators compare single-precision values; NaN compares as IEEE
// comparisons do (only "n<>" holds).
// Rounded to nearest as IEEE conversion does, spelled out beyond FLT_MAX (the
// plain cast of such a double is undefined in C++): up to half a unit above
// FLT_MAX still rounds to FLT_MAX, from there on (ties to even) to infinity.
float to_float(const char* text) {
    constexpr double kOverflow = 0x1.ffffffp127;  // FLT_MAX + half its unit
    const double d = std::strtod(text, nullptr);
    if (d >= kOverflow) return HUGE_VALF;
    if (d <= -kOverflow) return -HUGE_VALF;
    if (d > FLT_MAX) return FLT_MAX;
    if (d < -FLT_MAX) return -FLT_MAX;
    return static_cast<float>(d);
}

bool numeric_holds(const char* a, const char* op, const char* b) {
    const float x = to_float(a);
    const float y = to_float(b);
    if (!std::strcmp(op, "n=")) return x == y;
    if (!std::strcmp(op, "n<>")) return x != y;
    if (!std::strcmp(op, "n<")) return x < y;
    if (!std::strcmp(op, "n>")) return x > y;
    if (!std::strcmp(op, "n<=")) return x <= y;
    if (!std::strcmp(op, "n>=")) return x >= y;
    return false;
}

// strcmp orders bytes as unsigned values.
bool text_holds(const char* a, const char* op, const char* b) {
    const int r = std::strcmp(a, b);
    if (!std::strcmp(op, "=")) return r == 0;
    if (!std::strcmp(op, "<>")) return r != 0;
    if (!std::strcmp(op, ">")) return r > 0;
    if (!std::strcmp(op, "<")) return r < 0;
    if (!std::strcmp(op, ">=")) return r >= 0;
    if (!std::strcmp(op, "<=")) return r <= 0;
    return false;
}

}  // namespace

namespace {
// The one NULL of these functions: an infinite or NaN value, which the
// server refuses as a result and would fail the statement with.
double* double_or_zero(const double* v) { return v && !std::isfinite(*v) ? nullptr : value_or_zero(v); }
}  // namespace

UDF_EXPORT double* dnvl(const double* a, const double* b) { return double_or_zero(a ? a : b); }
UDF_EXPORT ISC_LONG* invl(const ISC_LONG* a, const ISC_LONG* b) { return value_or_zero(a ? a : b); }
UDF_EXPORT char* snvl(const char* a, const char* b) { return copy_or_empty(a ? a : b); }

UDF_EXPORT double* dnvl2(const char* x, const double* a, const double* b) { return double_or_zero(x ? a : b); }
UDF_EXPORT ISC_LONG* invl2(const char* x, const ISC_LONG* a, const ISC_LONG* b) { return value_or_zero(x ? a : b); }
UDF_EXPORT char* snvl2(const char* x, const char* a, const char* b) { return copy_or_empty(x ? a : b); }

UDF_EXPORT char* aif(const char* a, const char* op, const char* b, const char* then_text, const char* else_text) {
    if (udf::any_null(a, op, b, then_text, else_text)) return nullptr;
    const bool holds = op[0] == 'n' ? numeric_holds(a, op, b) : text_holds(a, op, b);
    const std::size_t lt = std::strlen(then_text), le = std::strlen(else_text);
    auto* r = static_cast<char*>(udf::result_alloc((lt > le ? lt : le) + 1));
    if (!r) return nullptr;
    const char* chosen = holds ? then_text : else_text;
    std::memcpy(r, chosen, (holds ? lt : le) + 1);
    return r;
}

namespace {
using namespace ::udf::reg;
// Any ordinary value converts to this text; only its NULL-ness is used.
constexpr Arg any_text(const char* name) { return cstring(name, kText, Charset::None); }
// Texts copied or compared as bytes, whatever their character set.
constexpr Arg byte_text(const char* name) { return cstring(name, kText, Charset::None); }
}  // namespace

UDF_REGISTER(UDF_FUNCTION(dnvl, ret(Type::Double), {dbl("x"), dbl("if_null")})
                 .null_is_value()
                 .doc("x, or if_null when x is NULL; 0 when both are NULL, NULL when the number chosen is infinite or NaN "
                      "(a bound parameter).")
                 .example("dnvl(NULL, 2.5)", "2.5")
                 .example("dnvl(NULL, NULL)", "0"),
             UDF_FUNCTION(invl, ret(Type::Integer), {integer("number"), integer("if_null")})
                 .null_is_value()
                 .doc("number, or if_null when number is NULL; 0 when both are NULL.")
                 .example("invl(NULL, 5)", "5")
                 .example("invl(7, 5)", "7"),
             UDF_FUNCTION(snvl, ret_cstring(kText, Charset::None), {byte_text("text"), byte_text("if_null")})
                 .null_is_value()
                 .doc("text, or if_null when text is NULL; the empty string when both are NULL. The bytes "
                      "pass unchanged.")
                 .example("snvl(NULL, 'b')", "b")
                 .example("snvl(NULL, NULL)", "(empty)"),
             UDF_FUNCTION(dnvl2, ret(Type::Double), {any_text("test"), dbl("if_not_null"), dbl("if_null")})
                 .null_is_value()
                 .doc("if_not_null when test (of any type) is not NULL, else if_null; a NULL chosen value gives 0, an "
                      "infinite or NaN one NULL.")
                 .example("dnvl2(1, 1.5, 2.5)", "1.5")
                 .example("dnvl2(NULL, 1.5, 2.5)", "2.5"),
             UDF_FUNCTION(invl2, ret(Type::Integer), {any_text("test"), integer("if_not_null"), integer("if_null")})
                 .null_is_value()
                 .doc("if_not_null when test (of any type) is not NULL, else if_null; a NULL chosen value gives 0, an "
                      "infinite or NaN one NULL.")
                 .example("invl2(TIMESTAMP '2009-09-25 14:05:09', 10, 20)", "10")
                 .example("invl2(NULL, 10, 20)", "20"),
             UDF_FUNCTION(snvl2, ret_cstring(kText, Charset::None),
                          {any_text("test"), byte_text("if_not_null"), byte_text("if_null")})
                 .null_is_value()
                 .doc("if_not_null when test (of any type) is not NULL, else if_null; a NULL chosen text gives the empty "
                      "string.")
                 .example("snvl2(12, 'y', 'n')", "y")
                 .example("snvl2(NULL, 'y', 'n')", "n"),
             UDF_FUNCTION(aif, ret_cstring(kText, Charset::None),
                          {byte_text("text1"), cstring("op", kShort, Charset::None), byte_text("text2"),
                           byte_text("if_true"), byte_text("if_false")})
                 .smoke({"'10'", "'n>'", "'9'", "'yes'", "'no'"})
                 .doc("if_true when text1 op text2 holds, else if_false: op is =, <>, <, >, <= or >= comparing the "
                      "texts bytewise, or n=, n<>, n<, n>, n<=, n>= comparing them as single-precision numbers; any other "
                      "op gives if_false.")
                 .example("aif('10', 'n>', '9', 'yes', 'no')", "yes")
                 .example("aif('10', '>', '9', 'yes', 'no')", "no"))
