// UTF-8 substrings, counted in UTF-16 code units.
//
//   u_left(s, k), u_right(s, k)   the first / last k units (k <= 0: '')
//   u_mid(s, start, k)            k units from 0-based start ('' for start < 0)
//   u_strrm(s, i)                 s without the unit at i (NULL for '')
//   u_strstuff(s, pos, k, ins)    k units from 1-based pos replaced by ins
//   u_reverse(s)                  the characters in reverse order
//   u_repeattrim(s, c)            runs of c's first unit reduced to one
//
// A cut through a surrogate pair (u_left('😀', 1)) leaves half a character,
// which is written as U+FFFD.
#include "utf8_functions/substrings.h"

#include <cstdint>
#include <cstring>

#include "udf/registry.h"
#include "utf8_functions/units.h"

namespace {

using udf::utf8::Units;

// The empty text is a real result, distinct from the nullptr that stands for NULL.
char* empty() { return udf::result_string("", 0); }

// Writes a slice of a larger buffer, so callers need not move units to the front first. The cast
// to int32_t loses nothing as long as n is a length within a Units buffer, as in u_right and
// u_mid.
char* units_result(const UChar* u, int64_t n) {
    return udf::utf8::write(u, static_cast<int32_t>(n), udf::kServerResult);
}

}  // namespace

UDF_EXPORT char* u_left(const char* s, const ISC_LONG* count) {
    if (udf::any_null(s, count)) return nullptr;
    if (*count <= 0) return empty();
    Units u;
    // The count goes in as the maximum, so a long text is converted only as far as needed and a
    // shorter one is read whole.
    if (!u.read(s, *count)) return nullptr;
    return udf::utf8::result(u);
}

UDF_EXPORT char* u_right(const char* s, const ISC_LONG* count) {
    if (udf::any_null(s, count)) return nullptr;
    if (*count <= 0) return empty();
    Units u;
    if (!u.read(s)) return nullptr;
    const int64_t n = u.size();
    // The start can only be found once the full length is known, so the whole text is read. For
    // 'äöü' and 2, n is 3 and from is 1, leaving the units at 1 and 2.
    const int64_t from = *count >= n ? 0 : n - *count;
    return units_result(u.data() + from, n - from);
}

UDF_EXPORT char* u_mid(const char* s, const ISC_LONG* start, const ISC_LONG* count) {
    if (udf::any_null(s, start, count)) return nullptr;
    if (*start < 0 || *count <= 0) return empty();
    // Summed in 64 bits, because a start and a count that each fit ISC_LONG can add up to more
    // than it holds.
    const int64_t from = *start, end = from + *count;
    Units u;
    if (!u.read(s, end)) return nullptr;
    if (from >= u.size()) return empty();
    // Reading stopped at end, so what remains after from is never more than count units. For
    // 'äöüß', 1, 2 the buffer holds 'äöü' and the two units from 1 on are returned.
    return units_result(u.data() + from, u.size() - from);
}

UDF_EXPORT char* u_strrm(const char* s, const ISC_LONG* pos) {
    if (udf::any_null(s, pos)) return nullptr;
    if (s[0] == '\0') return nullptr;
    Units u;
    if (!u.read(s)) return nullptr;
    const int32_t n = u.size();
    if (*pos >= 0 && *pos < n) {
        UChar* p = u.data();
        // The ranges overlap, hence memmove. The n - pos units moved include the slot after the
        // last unit, which reserve() allocates beyond the capacity. Taking out one half of a
        // surrogate pair leaves the other half to be written as U+FFFD.
        std::memmove(p + *pos, p + *pos + 1, static_cast<std::size_t>(n - *pos) * sizeof(UChar));
        u.resize(n - 1);
    }
    return udf::utf8::result(u);
}

UDF_EXPORT char* u_strstuff(const char* s, const ISC_LONG* pos, const ISC_LONG* count, const char* insert) {
    if (udf::any_null(s, pos, count, insert)) return nullptr;
    Units text, ins, out;
    if (!text.read(s) || !ins.read(insert)) return nullptr;
    const int64_t n = text.size();
    // f is the 0-based start, clamped to the text: a pos of 0 or less inserts at the front, one
    // beyond n appends.
    const int64_t f = *pos <= 0 ? 0 : (*pos > n ? n : int64_t{*pos} - 1);
    const int64_t k = *count < 0 ? 0 : *count;
    // tail is the first unit kept after the removed ones. Comparing k with n - f stops a large
    // count at the end of the text. For 'abcdef', 3, 2, 'XY': f is 2, tail is 4 and total is 2 + 2
    // + 2 = 6.
    const int64_t tail = k >= n - f ? n : f + k;
    const int64_t total = f + ins.size() + (n - tail);
    // Two texts that each fit can together exceed kMaxUnits; reserve() then refuses and the result
    // is NULL.
    if (!out.reserve(total)) return nullptr;
    UChar* o = out.data();
    std::memcpy(o, text.data(), static_cast<std::size_t>(f) * sizeof(UChar));
    std::memcpy(o + f, ins.data(), static_cast<std::size_t>(ins.size()) * sizeof(UChar));
    std::memcpy(o + f + ins.size(), text.data() + tail, static_cast<std::size_t>(n - tail) * sizeof(UChar));
    out.resize(static_cast<int32_t>(total));
    return udf::utf8::result(out);
}

UDF_EXPORT char* u_reverse(const char* s) {
    if (udf::any_null(s)) return nullptr;
    Units text, out;
    if (!text.read(s) || !out.reserve(text.size())) return nullptr;
    const UChar* p = text.data();
    UChar* o = out.data();
    int32_t i = text.size();
    while (i > 0) {
        --i;
        // Walking backwards meets the trail unit first, so the pair is copied lead before trail
        // and i steps back once more. The i > 0 test keeps p[i - 1] inside the text; an unpaired
        // surrogate is copied like any other unit.
        if (U16_IS_TRAIL(p[i]) && i > 0 && U16_IS_LEAD(p[i - 1])) {
            *o++ = p[i - 1];
            *o++ = p[i];
            --i;
        } else {
            *o++ = p[i];
        }
    }
    // reserve() left the size at 0 and the loop wrote through a raw pointer, so the length is set
    // here.
    out.resize(text.size());
    return udf::utf8::result(out);
}

UDF_EXPORT char* u_repeattrim(const char* s, const char* c) {
    if (udf::any_null(s, c)) return nullptr;
    if (c[0] == '\0') return nullptr;
    Units text;
    UChar x = 0;
    {
        Units ch;
        // Four bytes hold the longest UTF-8 character, enough for the first unit, and strnlen
        // stops at the end of a shorter text. As c is not empty, ch[0] exists. For a character
        // outside the Basic Multilingual Plane x is its lead surrogate, and since whole pairs
        // never put two leads side by side, repeats of such a character stay.
        if (!ch.read(c, strnlen(c, 4), 1)) return nullptr;
        x = ch[0];
    }
    if (!text.read(s)) return nullptr;
    UChar* p = text.data();
    const int32_t n = text.size();
    int32_t k = 0;
    for (int32_t i = 0; i < n; ++i) {
        // Compares with the last unit kept, not the last one read. k never passes i, so compacting
        // in place overwrites only units already examined.
        if (p[i] == x && k > 0 && p[k - 1] == x) continue;  // inside a run
        p[k++] = p[i];
    }
    text.resize(k);
    return udf::utf8::result(text);
}

namespace {
// Also used for u_repeattrim's chars, although only its first unit counts.
constexpr udf::reg::Arg utf8(const char* name) {
    return udf::reg::cstring(name, udf::reg::kUtf8Text, udf::reg::Charset::Utf8);
}
constexpr udf::reg::Result kU8Result = udf::reg::ret_cstring(udf::reg::kUtf8Text, udf::reg::Charset::Utf8);
}  // namespace

// Arguments are listed in the order of the C parameters. The pos of u_mid and u_strrm is 0-based,
// that of u_strstuff 1-based.
UDF_REGISTER(
    UDF_FUNCTION(u_left, kU8Result, {utf8("text"), integer("length")})
        .doc("The first length UTF-16 code units of the text; the whole text when it is shorter, the empty text for a length of 0 or less.")
        .example("u_left('äöü', 2)", "äö"),
    UDF_FUNCTION(u_right, kU8Result, {utf8("text"), integer("length")})
        .doc("The last length UTF-16 code units of the text; the whole text when it is shorter, the empty text for a length of 0 or less.")
        .example("u_right('äöü', 2)", "öü"),
    UDF_FUNCTION(u_mid, kU8Result, {utf8("text"), integer("pos"), integer("length")})
        .smoke({"'äöüß'", "1", "2"})
        .doc("length UTF-16 code units of the text from the 0-based pos; the empty text for a negative pos, a length of 0 or less, or a pos at or after the end.")
        .example("u_mid('äöüß', 1, 2)", "öü")
        .example("u_mid('äöüß', -1, 2)", "(empty)"),
    UDF_FUNCTION(u_strrm, kU8Result, {utf8("text"), integer("pos")})
        .doc("The text without the UTF-16 code unit at the 0-based pos; unchanged for a pos outside the text, NULL for the empty text.")
        .example("u_strrm('abc', 1)", "ac")
        .example("u_strrm('abc', 5)", "abc"),
    UDF_FUNCTION(u_strstuff, kU8Result, {utf8("text"), integer("pos"), integer("length"), utf8("insertion")})
        .smoke({"'abcdef'", "3", "2", "'XY'"})
        .doc("The text with length UTF-16 code units removed at the 1-based pos and the insertion put in their place; a negative length removes nothing.")
        .example("u_strstuff('abcdef', 3, 2, 'XY')", "abXYef")
        .example("u_strstuff('abcdef', 3, 0, 'XY')", "abXYcdef"),
    UDF_FUNCTION(u_reverse, kU8Result, {utf8("text")})
        .doc("The characters of the text in reverse order; a character outside the Basic Multilingual Plane stays whole.")
        .example("u_reverse('aäb')", "bäa")
        .example("u_reverse('a😀b')", "b😀a"),
    UDF_FUNCTION(u_repeattrim, kU8Result, {utf8("text"), utf8("chars")})
        .smoke({"'a,,,b'", "','"})
        .doc("The text with every run of the first UTF-16 code unit of chars reduced to one; NULL when chars is empty.")
        .example("u_repeattrim('a,,,b,,c', ',')", "a,b,c")
        .example("u_repeattrim('abc', '')", "NULL"))
