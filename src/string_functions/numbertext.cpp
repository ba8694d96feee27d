// Numbers as text under a printf-style format: inttostr, floattostr.
//
// Formats come from SQL callers, so a format reaches snprintf only after it
// has been checked: literal text, "%%", and at most one conversion made of
// "%", flags from "+- #0", width digits, optionally "." and precision digits,
// and one conversion letter that suits the function. Length modifiers, "*",
// other letters (s, n, p, c ...), a second conversion and a trailing "%" are
// rejected with a NULL result. Width and precision above 100,000 are rejected
// too: the output is cut at 31 or 63 bytes, and such fields only make printf
// produce text that is thrown away (near INT_MAX it fails outright).
#include "string_functions/numbertext.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "udf/frame.h"
#include "udf/registry.h"

namespace {

constexpr std::size_t kIntBuffer = 32;
constexpr std::size_t kFloatBuffer = 64;
constexpr std::uint32_t kMaxField = 100000;

enum class Conv { None, Int, Float, Invalid };

struct Format {
    Conv conv = Conv::None;
    char letter = 0;
};

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Reads digits at p; false when their value exceeds kMaxField.
bool skip_number(const char*& p) {
    std::uint32_t v = 0;
    for (; is_digit(*p); ++p) {
        v = v * 10 + static_cast<std::uint32_t>(*p - '0');
        if (v > kMaxField) return false;
    }
    return true;
}

Format parse(const char* f) {
    Format out;
    for (const char* p = f; *p; ++p) {
        if (*p != '%') continue;
        if (p[1] == '%') {
            ++p;
            continue;
        }
        if (out.conv != Conv::None) return {Conv::Invalid, 0};
        const char* q = p + 1;
        while (*q && std::strchr("+- #0", *q)) ++q;
        if (!skip_number(q)) return {Conv::Invalid, 0};
        if (*q == '.') {
            ++q;
            if (!skip_number(q)) return {Conv::Invalid, 0};
        }
        const char c = *q;
        if (c && std::strchr("diouxX", c)) out = {Conv::Int, c};
        else if (c && std::strchr("fFeEgGaA", c)) out = {Conv::Float, c};
        else return {Conv::Invalid, 0};
        p = q;
    }
    return out;
}

// The format checked by parse() with an integer conversion (or none): the
// signed letters take an int, the others an unsigned int of the same width.
char* format_int(const char* fmt, char letter, std::int32_t v, std::size_t size) {
    auto* r = static_cast<char*>(udf::result_alloc(size));
    if (!r) return nullptr;
    int n;
    if (letter == 'd' || letter == 'i') n = std::snprintf(r, size, fmt, static_cast<int>(v));
    else n = std::snprintf(r, size, fmt, static_cast<unsigned>(v));
    if (n < 0) r[0] = '\0';
    return r;
}

}  // namespace

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"

// n as a 32-bit int under an integer conversion; at most 31 bytes.
UDF_EXPORT char* inttostr(const ISC_LONG* n, const char* format) {
    if (udf::any_null(n, format)) return nullptr;
    const Format f = parse(format);
    if (f.conv == Conv::Invalid || f.conv == Conv::Float) return nullptr;
    return format_int(format, f.letter, *n, kIntBuffer);
}

// x under a floating conversion, or rounded half to even and saturated to a
// 32-bit integer under an integer conversion (NaN and infinities read as 0);
// at most 63 bytes.
UDF_EXPORT char* floattostr(const double* x, const char* format) {
    if (udf::any_null(x, format)) return nullptr;
    const Format f = parse(format);
    if (f.conv == Conv::Invalid) return nullptr;
    if (f.conv != Conv::Float) {
        std::int32_t v = 0;
        if (std::isfinite(*x)) {
            const double r = std::nearbyint(*x);
            v = r >= 2147483647.0 ? INT32_MAX : r <= -2147483648.0 ? INT32_MIN : static_cast<std::int32_t>(r);
        }
        return format_int(format, f.letter, v, kFloatBuffer);
    }
    auto* r = static_cast<char*>(udf::result_alloc(kFloatBuffer));
    if (!r) return nullptr;
    if (std::snprintf(r, kFloatBuffer, format, *x) < 0) r[0] = '\0';
    return r;
}

#pragma GCC diagnostic pop

UDF_REGISTER(
    UDF_FUNCTION(inttostr, ret_cstring(static_cast<int>(kIntBuffer) - 1), {integer("number"), cstring("format", kShort)})
        .smoke({"42", "'%05d'"})
        .doc("The integer written under a printf format with at most one integer conversion (d, i, o, u, x, X with "
             "flags, width and precision) and literal text; other formats give NULL, and the result is cut at 31 "
             "bytes.")
        .example("inttostr(42, '%05d')", "00042")
        .example("inttostr(255, '%#X')", "0XFF")
        .example("inttostr(42, '%s')", "NULL"),
    UDF_FUNCTION(floattostr, ret_cstring(static_cast<int>(kFloatBuffer) - 1), {dbl("number"), cstring("format", kShort)})
        .smoke({"3.14159", "'%.2f'"})
        .doc("The number written under a printf format with at most one conversion (f, e, g or a in either case, "
             "or an integer conversion, for which it is rounded half to even and saturated to 32 bits) and literal "
             "text; other formats give NULL, and the result is cut at 63 bytes.")
        .example("floattostr(3.14159, '%.2f')", "3.14")
        .example("floattostr(12.345, 'Total: %.1f EUR')", "Total: 12.3 EUR")
        .example("floattostr(2.5, '%d')", "2"))
