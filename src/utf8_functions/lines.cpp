// UTF-8 words and lines: u_findword, u_linewrap.
//
// Unlike the single-byte findword, u_findword separates words at every
// white-space unit and reads a negative position as 0; unlike linewrap,
// u_linewrap leaves the breaking white-space unit out of the line and tests
// the unit just after the window first, then the window from its last unit
// back to start + 1. A caller goes on from the break + 1 (or start + width
// after a hard cut).
#include "utf8_functions/lines.h"

#include <unicode/uchar.h>

#include <cstdint>

#include "udf/registry.h"
#include "utf8_functions/units.h"

namespace {

using udf::utf8::Units;

bool is_space(UChar c) { return u_isspace(c) != 0; }

char* units_result(const UChar* u, int64_t n) {
    return udf::utf8::write(u, static_cast<int32_t>(n), udf::kServerResult);
}

}  // namespace

UDF_EXPORT char* u_findword(const char* s, const ISC_LONG* pos) {
    if (udf::any_null(s, pos)) return nullptr;
    Units u;
    if (!u.read(s)) return nullptr;
    const int32_t n = u.size();
    int64_t i = *pos < 0 ? 0 : *pos;
    if (i >= n) return nullptr;
    while (i < n && is_space(u[static_cast<int32_t>(i)])) ++i;
    int64_t e = i;
    while (e < n && !is_space(u[static_cast<int32_t>(e)])) ++e;
    return units_result(u.data() + i, e - i);
}

UDF_EXPORT char* u_linewrap(const char* s, const ISC_LONG* start, const ISC_LONG* width) {
    if (udf::any_null(s, start, width)) return nullptr;
    Units u;
    if (!u.read(s)) return nullptr;
    const int64_t n = u.size();
    const int64_t b = *start < 0 ? 0 : (*start > n ? n : *start);
    int64_t w = *width < 0 ? 0 : *width;
    if (b + w > n) w = n - b;
    const int64_t end = b + w;
    if (end < n) {
        // The unit after the window, then the window back to start + 1.
        if (is_space(u[static_cast<int32_t>(end)])) return units_result(u.data() + b, w);
        for (int64_t i = end - 1; i > b; --i)
            if (is_space(u[static_cast<int32_t>(i)])) return units_result(u.data() + b, i - b);
    }
    return units_result(u.data() + b, w);
}

namespace {
constexpr udf::reg::Arg utf8(const char* name) {
    return udf::reg::cstring(name, udf::reg::kUtf8Text, udf::reg::Charset::Utf8);
}
constexpr udf::reg::Result kU8Result = udf::reg::ret_cstring(udf::reg::kUtf8Text, udf::reg::Charset::Utf8);
}  // namespace

UDF_REGISTER(
    UDF_FUNCTION(u_findword, kU8Result, {utf8("text"), integer("pos")})
        .smoke({"'ab  cd'", "2"})
        .doc("The word (a run of units that are not white space) at or after the 0-based UTF-16 pos; a negative pos counts as 0, a pos at or after the end gives NULL.")
        .example("u_findword('ab  cd', 2)", "cd")
        .example("u_findword('ab  cd', -3)", "ab"),
    UDF_FUNCTION(u_linewrap, kU8Result, {utf8("text"), integer("pos"), integer("width")})
        .smoke({"'hello world'", "0", "5"})
        .doc("The next line of at most width UTF-16 code units from the 0-based pos, ended before the last white-space unit that fits (the unit just after the window first) and without it, or cut hard at width when there is none.")
        .example("u_linewrap('hello world', 0, 8)", "hello")
        .example("u_linewrap('abcdefghij klm', 0, 5)", "abcde"))
