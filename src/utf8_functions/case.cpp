// UTF-8 case: u_upper, u_lower (through u_low_up), u_propercase, u_rstrcmp.
//
// u_upper and u_lower map the whole text with ICU's full case mapping and
// the root locale, so the result can be longer than the text ('straße' gives
// 'STRASSE'); a result beyond the declared length is the server's "string
// right truncation", never a silently cut text. u_propercase maps single
// units (u_toupper, u_tolower): a unit that is a letter or digit is upper
// case at the start of a word and lower case inside one; every other unit
// starts a new word.
#include "utf8_functions/case.h"

#include <unicode/uchar.h>
#include <unicode/ustring.h>

#include <cstdint>

#include "udf/registry.h"
#include "utf8_functions/units.h"

namespace {

using udf::utf8::Units;

// Room for the mapping of n units: most texts keep their length (or grow by a
// few units, 'ß' to 'SS'); one that grows more is mapped again at the length
// ICU reports, so long texts do not pay for a threefold buffer.
int64_t case_room(int64_t n) { return n + n / 8 + 16; }

bool map_case(const Units& in, Units& out, bool to_upper) {
    const auto run = [&](int32_t cap, int32_t& len) {
        UErrorCode err = U_ZERO_ERROR;
        len = to_upper ? u_strToUpper(out.data(), cap, in.data(), in.size(), "", &err)
                       : u_strToLower(out.data(), cap, in.data(), in.size(), "", &err);
        return err;
    };
    if (!out.reserve(case_room(in.size()))) return false;
    int32_t len = 0;
    UErrorCode err = run(out.capacity(), len);
    if (err == U_BUFFER_OVERFLOW_ERROR) {
        if (!out.reserve(len)) return false;
        err = run(out.capacity(), len);
    }
    if (U_FAILURE(err)) return false;
    out.resize(len);
    return true;
}

}  // namespace

UDF_EXPORT char* u_low_up(const char* s, int flag) {
    if (!s) return nullptr;
    Units text, out;
    if (!text.read(s) || !map_case(text, out, flag != 0)) return nullptr;
    return udf::utf8::result(out);
}

UDF_EXPORT char* u_upper(const char* s) { return u_low_up(s, 1); }
UDF_EXPORT char* u_lower(const char* s) { return u_low_up(s, 0); }

UDF_EXPORT char* u_propercase(const char* s) {
    if (udf::any_null(s)) return nullptr;
    Units u;
    if (!u.read(s)) return nullptr;
    UChar* p = u.data();
    bool word_start = true;
    for (int32_t i = 0; i < u.size(); ++i) {
        if (!u_isalnum(p[i])) {
            word_start = true;
            continue;
        }
        const UChar32 m = word_start ? u_toupper(p[i]) : u_tolower(p[i]);
        word_start = false;
        // A unit maps to one unit; a mapping out of the Basic Multilingual
        // Plane would not fit in its place and leaves the unit as it is.
        if (m <= 0xFFFF) p[i] = static_cast<UChar>(m);
    }
    return udf::utf8::result(u);
}

UDF_EXPORT ISC_LONG* u_rstrcmp(const char* a, const char* b) {
    if (udf::any_null(a, b)) return nullptr;
    Units x, y;
    if (!x.read(a) || !y.read(b)) return nullptr;
    return udf::result_value(static_cast<ISC_LONG>(u_strcmpCodePointOrder(x.data(), y.data())));
}

namespace {
constexpr udf::reg::Arg utf8(const char* name) {
    return udf::reg::cstring(name, udf::reg::kUtf8Text, udf::reg::Charset::Utf8);
}
constexpr udf::reg::Result kU8Result = udf::reg::ret_cstring(udf::reg::kUtf8Text, udf::reg::Charset::Utf8);
}  // namespace

UDF_REGISTER_WITH_INTERNALS(
    UDF_INTERNALS("u_low_up"),
    UDF_FUNCTION(u_upper, kU8Result, {utf8("text")})
        .doc("The text in upper case by Unicode's full, language-independent case mapping, which may lengthen it.")
        .example("u_upper('straße')", "STRASSE")
        .example("u_upper('ǆ')", "Ǆ"),
    UDF_FUNCTION(u_lower, kU8Result, {utf8("text")})
        .doc("The text in lower case by Unicode's full, language-independent case mapping.")
        .example("u_lower('ÄÖÜ')", "äöü"),
    UDF_FUNCTION(u_propercase, kU8Result, {utf8("text")})
        .doc("Every word with its first letter or digit in upper case and the rest in lower case; any unit that is no letter or digit starts a new word.")
        .example("u_propercase('élan vital')", "Élan Vital")
        .example("u_propercase('o''neil mcdonald-smith')", "O'Neil Mcdonald-Smith"),
    UDF_FUNCTION(u_rstrcmp, ret(Type::Integer), {utf8("text1"), utf8("text2")})
        .doc("The comparison of text1 with text2 in code point order: negative, 0 or positive.")
        .example("SIGN(u_rstrcmp('a', 'b'))", "-1")
        .example("u_rstrcmp('äb', 'äb')", "0"))
