// UTF-8 conversions, lengths, positions and single code units.
//
//   u_stringlength(s)          units of s
//   u_ord(s)                   first unit (the high surrogate of a pair), 0 for ''
//   u_substr(s, p)             0-based unit position of p, NULL when absent
//   u_blobsubstr(b, p)         the same in the BLOB's text, -1 when absent
//   u_character(code)          the text of unit code mod 65,536
//   u_successor(s, n)          the text of first unit + n mod 65,536
//   u_predecessor(s, n)        the text of first unit - n mod 65,536
//   u_cyrillic_latin(s)        Cyrillic units U+0400..U+052F to Latin ones
//
// A unit that is a surrogate (u_character(55296), a successor landing in
// U+D800..U+DFFF) has no UTF-8 form on its own and comes back as U+FFFD.
#include "utf8_functions/core.h"

#include <unicode/ustring.h>

#include <array>
#include <cstdint>
#include <cstring>

#include "blob_functions/blob_access.h"
#include "udf/registry.h"
#include "utf8_functions/units.h"

namespace {

using udf::utf8::Units;

// Units from U+0400 to U+052F and their Latin replacements.
constexpr char16_t kCyrillicFirst = 0x0400, kCyrillicLast = 0x052F;

constexpr std::array<char16_t, kCyrillicLast - kCyrillicFirst + 1> make_cyrillic_latin() {
    std::array<char16_t, kCyrillicLast - kCyrillicFirst + 1> t{};
    for (auto& c : t) c = u' ';
    // А..Я and а..я in alphabet order.
    constexpr char16_t upper[32] = {u'A', u'B',   u'V',   u'G',   u'D',   u'E', 0x017D, u'Z',   u'I',   u'J',  u'K',
                                    u'L', u'M',   u'N',   u'O',   u'P',   u'R', u'S',   u'T',   u'U',   u'F',  u'H',
                                    u'C', 0x010C, 0x0160, 0x015C, 0x02BA, u'Y', 0x02B9, 0x00C8, 0x00DB, 0x00C2};
    constexpr char16_t lower[32] = {u'a', u'b',   u'v',   u'g',   u'd',   u'e', 0x017E, u'z',   u'i',   u'j',  u'k',
                                    u'l', u'm',   u'n',   u'o',   u'p',   u'r', u's',   u't',   u'u',   u'f',  u'h',
                                    u'c', 0x010D, 0x0161, 0x015D, 0x02BA, u'y', 0x02B9, 0x00E8, 0x00FB, 0x00E2};
    // Ѐ Ё Ђ Ѓ Є Ѕ І Ї Ј Љ Њ Ћ Ќ Ѝ Ў Џ and their lower-case forms.
    constexpr char16_t upper_ext[16] = {u' ', 0x00CB, 0x0110, u' ',   0x00CA, u' ', 0x00CC, 0x00CF,
                                        u'J', 0x01C8, 0x01CB, 0x0106, u' ',   u' ', u' ',   0x01C5};
    constexpr char16_t lower_ext[16] = {u' ', 0x00EB, 0x0111, u' ',   0x00EA, u' ', 0x00EC, 0x00EF,
                                        u'j', 0x01C9, 0x01CC, 0x0107, u' ',   u' ', u' ',   0x01C6};
    for (int i = 0; i < 16; ++i) {
        t[0x0400 - kCyrillicFirst + i] = upper_ext[i];
        t[0x0450 - kCyrillicFirst + i] = lower_ext[i];
    }
    for (int i = 0; i < 32; ++i) {
        t[0x0410 - kCyrillicFirst + i] = upper[i];
        t[0x0430 - kCyrillicFirst + i] = lower[i];
    }
    t[0x0490 - kCyrillicFirst] = u'G';
    t[0x0491 - kCyrillicFirst] = u'g';
    return t;
}

constexpr auto cyrillic_latin = make_cyrillic_latin();
static_assert(cyrillic_latin.size() == 304);

// 0-based unit position of pattern in text, or -1.
int64_t find(const Units& text, const Units& pattern) {
    const UChar* f = u_strstr(text.data(), pattern.data());
    return f ? f - text.data() : -1;
}

ISC_LONG* value(int64_t v) { return udf::result_value(static_cast<ISC_LONG>(v)); }

// The first unit of s, 0 for the empty text.
bool first_unit(const char* s, UChar& c) {
    // A first character takes at most 4 bytes, ill-formed or not.
    Units u;
    if (!u.read(s, strnlen(s, 4), 1)) return false;
    c = u[0];
    return true;
}

}  // namespace

UDF_EXPORT UChar* utf82uchar(const char* s, int max, int* len) {
    if (!s) return nullptr;
    Units u;
    if (!u.read(s, max)) return nullptr;
    const auto n = static_cast<std::size_t>(u.size());
    auto* r = static_cast<UChar*>(std::malloc((n + 1) * sizeof(UChar)));
    if (!r) return nullptr;
    std::memcpy(r, u.data(), (n + 1) * sizeof(UChar));
    if (len) *len = u.size();
    return r;
}

UDF_EXPORT char* uchar2utf8(const UChar* u, int flag) {
    if (!u) return nullptr;
    return udf::utf8::write(u, u_strlen(u), flag);
}

UDF_EXPORT ISC_LONG* u_stringlength(const char* s) {
    if (udf::any_null(s)) return nullptr;
    const int64_t n = udf::utf8::unit_count(s);
    return n < 0 ? nullptr : value(n);
}

UDF_EXPORT ISC_LONG* u_ord(const char* s) {
    if (udf::any_null(s)) return nullptr;
    UChar c = 0;
    return first_unit(s, c) ? value(c) : nullptr;
}

UDF_EXPORT ISC_LONG* u_substr(const char* s, const char* pattern) {
    if (udf::any_null(s, pattern)) return nullptr;
    Units text, pat;
    if (!text.read(s) || !pat.read(pattern)) return nullptr;
    const int64_t p = find(text, pat);
    return p < 0 ? nullptr : value(p);
}

UDF_EXPORT ISC_LONG* u_blobsubstr(const blobcallback* blob, const char* pattern) {
    if (!blob->blob_handle || !pattern) return nullptr;
    char* s = intern_blobaspchar(blob, udf::kWorkingMemory);
    if (!s) return nullptr;
    Units text, pat;
    const bool ok = text.read(s) && pat.read(pattern);
    std::free(s);
    return ok ? value(find(text, pat)) : nullptr;
}

UDF_EXPORT char* u_character(const ISC_LONG* code) {
    if (udf::any_null(code)) return nullptr;
    return udf::utf8::unit_result(static_cast<UChar>(static_cast<uint32_t>(*code) & 0xFFFFu));
}

UDF_EXPORT char* u_pred_succ(const char* s, const ISC_LONG* n, int flag) {
    if (udf::any_null(s, n)) return nullptr;
    UChar c = 0;
    if (!first_unit(s, c)) return nullptr;
    const uint32_t step = static_cast<uint32_t>(*n);
    const uint32_t r = flag ? c - step : c + step;
    return udf::utf8::unit_result(static_cast<UChar>(r & 0xFFFFu));
}

UDF_EXPORT char* u_successor(const char* s, const ISC_LONG* n) { return u_pred_succ(s, n, 0); }
UDF_EXPORT char* u_predecessor(const char* s, const ISC_LONG* n) { return u_pred_succ(s, n, 1); }

UDF_EXPORT char* u_cyrillic_latin(const char* s) {
    if (udf::any_null(s)) return nullptr;
    Units u;
    if (!u.read(s)) return nullptr;
    UChar* p = u.data();
    for (int32_t i = 0; i < u.size(); ++i)
        if (p[i] >= kCyrillicFirst && p[i] <= kCyrillicLast) p[i] = cyrillic_latin[p[i] - kCyrillicFirst];
    return udf::utf8::result(u);
}

namespace {
constexpr udf::reg::Arg utf8(const char* name) {
    return udf::reg::cstring(name, udf::reg::kUtf8Text, udf::reg::Charset::Utf8);
}
constexpr udf::reg::Result kU8Result = udf::reg::ret_cstring(udf::reg::kUtf8Text, udf::reg::Charset::Utf8);
constexpr udf::reg::Result kUnitResult = udf::reg::ret_cstring(1, udf::reg::Charset::Utf8);
}  // namespace

UDF_REGISTER_WITH_INTERNALS(
    UDF_INTERNALS("utf82uchar", "uchar2utf8", "u_pred_succ"),
    UDF_FUNCTION(u_stringlength, ret(Type::Integer), {utf8("text")})
        .doc("The number of UTF-16 code units of the UTF-8 text; a character outside the Basic Multilingual Plane counts 2.")
        .example("u_stringlength('äb')", "2")
        .example("u_stringlength('😀')", "2"),
    UDF_FUNCTION(u_ord, ret(Type::Integer), {utf8("text")})
        .doc("The first UTF-16 code unit of the text (the high surrogate for a character outside the Basic Multilingual Plane); 0 for the empty text.")
        .example("u_ord('€')", "8364")
        .example("u_ord('')", "0"),
    UDF_FUNCTION(u_substr, ret(Type::Integer), {utf8("text"), utf8("pattern")})
        .doc("The 0-based position, in UTF-16 code units, of the first occurrence of the pattern in the text; NULL when it does not occur (substr answers -1).")
        .example("u_substr('aäb', 'b')", "2")
        .example("u_substr('abc', 'x')", "NULL"),
    UDF_FUNCTION(u_blobsubstr, ret(Type::Integer), {blob("blob_data"), utf8("pattern")})
        .doc("The 0-based position, in UTF-16 code units, of the pattern in the BLOB's text without its trailing white space; -1 when it does not occur.")
        .example("u_blobsubstr(CAST('aäb' AS BLOB SUB_TYPE TEXT), 'b')", "2")
        .example("u_blobsubstr(CAST('abc   ' AS BLOB SUB_TYPE TEXT), ' ')", "-1"),
    UDF_FUNCTION(u_character, kUnitResult, {integer("code")})
        .smoke({"8364"})
        .doc("The character of the UTF-16 code unit given by the low 16 bits of code; the empty text for 0, U+FFFD for a surrogate unit.")
        .example("u_character(8364)", "€")
        .example("u_character(65601)", "A"),
    UDF_FUNCTION(u_successor, kUnitResult, {utf8("text"), integer("steps")})
        .doc("The character whose UTF-16 code unit is the first unit of the text plus steps, modulo 65,536.")
        .example("u_successor('a', 1)", "b")
        .example("u_successor('a', 65536)", "a"),
    UDF_FUNCTION(u_predecessor, kUnitResult, {utf8("text"), integer("steps")})
        .doc("The character whose UTF-16 code unit is the first unit of the text minus steps, modulo 65,536.")
        .example("u_predecessor('b', 1)", "a"),
    UDF_FUNCTION(u_cyrillic_latin, kU8Result, {utf8("text")})
        .doc("The text with every Cyrillic code unit from U+0400 to U+052F replaced by one Latin letter (Щ by Ŝ, Љ by ǈ) or, where it has none, a blank.")
        .example("u_cyrillic_latin('Щука')", "Ŝuka")
        .example("u_cyrillic_latin('Љиљана')", "ǈiǉana"))
