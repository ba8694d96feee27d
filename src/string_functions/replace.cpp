// Search, replace and compare single-byte text: r_strcmp, equalstring,
// stringcount, r_stringcount, replacestring, replace, convertsymbols,
// strstuff, excelstring, and the shared routines intern_replacestring and
// intern_excelstring.
//
// Bytes compare as unsigned values. Matches are found left to right and never
// overlap. Every search is linear in the text (see Search::next); the
// case-insensitive one runs on upper-case working copies made by
// intern_upper's malloc form (released here with free), so offsets in the
// copy are offsets in the original.

#include "string_functions/replace.h"

#include <cstdint>
#include <cstring>

#include "string_functions/case.h"
#include "udf/registry.h"

namespace {

constexpr std::size_t kShortNeedle = 16;

// A text to search and the pattern, possibly both folded to upper case.
struct Search {
    const char* hay = nullptr;     // what is searched (s or its upper-case copy)
    const char* needle = nullptr;  // the pattern (or its upper-case copy)
    std::size_t hay_len = 0, needle_len = 0;
    char* owned_hay = nullptr;
    char* owned_needle = nullptr;

    ~Search() {
        std::free(owned_hay);
        std::free(owned_needle);
    }

    // False when the working copies cannot be had.
    bool init(const char* s, std::size_t ls, const char* f, std::size_t lf, bool nocase) {
        hay_len = ls;
        needle_len = lf;
        if (!nocase) {
            hay = s;
            needle = f;
            return true;
        }
        owned_hay = intern_upper(s, udf::kWorkingMemory);
        owned_needle = intern_upper(f, udf::kWorkingMemory);
        hay = owned_hay;
        needle = owned_needle;
        return owned_hay && owned_needle;
    }

    // Offset of the first match at or after pos, or hay_len when none.
    // Short patterns: memchr for the first byte, then at most kShortNeedle
    // bytes compared per candidate, linear and without set-up cost per call.
    // Longer ones: memmem (two-way), linear whatever the text.
    std::size_t next(std::size_t pos) const {
        if (needle_len == 0 || pos > hay_len || hay_len - pos < needle_len) return hay_len;
        if (needle_len > kShortNeedle) {
            const void* m = memmem(hay + pos, hay_len - pos, needle, needle_len);
            return m ? static_cast<std::size_t>(static_cast<const char*>(m) - hay) : hay_len;
        }
        const char* p = hay + pos;
        const char* const last = hay + (hay_len - needle_len);  // last possible start
        for (;;) {
            p = static_cast<const char*>(std::memchr(p, needle[0], static_cast<std::size_t>(last - p) + 1));
            if (!p) return hay_len;
            if (std::memcmp(p + 1, needle + 1, needle_len - 1) == 0) return static_cast<std::size_t>(p - hay);
            if (p == last) return hay_len;
            ++p;
        }
    }
};

// Walks s, replacing the first or every match by repl. Without out, returns
// the length of the whole result. With out, writes the result (without NUL)
// cut after cap bytes and returns the number of bytes written.
std::size_t walk(const char* s, const Search& find, const char* repl, std::size_t lr, bool all, char* out,
                 std::size_t cap = SIZE_MAX) {
    const std::size_t ls = find.hay_len;
    std::size_t pos = 0, n = 0;
    auto put = [&](const char* p, std::size_t k) {
        if (out) {
            if (k > cap - n) k = cap - n;
            std::memcpy(out + n, p, k);
        }
        n += k;
    };
    for (;;) {
        if (out && n == cap) return n;
        const std::size_t m = find.next(pos);
        if (m == ls) break;
        put(s + pos, m - pos);
        put(repl, lr);
        pos = m + find.needle_len;
        if (!all) break;
    }
    put(s + pos, ls - pos);
    return n;
}

char* alloc_empty(int flag) {
    auto* r = static_cast<char*>(udf::flag_alloc(flag, 1));
    if (r) r[0] = '\0';
    return r;
}

// Below this size the result is built in one pass into a buffer of the
// classic upper bound; above it a counting pass sizes it exactly, so a long
// text with a short pattern never asks for a multiple of its size.
constexpr std::uint64_t kOnePassBound = 64 * 1024;

// The SQL functions build an over-long result only up to the cut the engine
// needs to refuse it (udf::kOverlongResult), so no more than that is
// allocated from its pool.
constexpr std::size_t kMaxSqlResult = udf::kOverlongResult;

// intern_replacestring with the result cut after cap bytes.
char* replace_string(const char* s, const char* find, const char* repl, const ISC_LONG* all, const ISC_LONG* nocase,
                     int flag, std::size_t cap) {
    if (udf::any_null(s, find, repl, all, nocase)) return nullptr;
    const std::size_t ls = std::strlen(s), lf = std::strlen(find), lr = std::strlen(repl);
    if (lf == 0) return alloc_empty(flag);
    Search search;
    if (!search.init(s, ls, find, lf, *nocase != 0)) return nullptr;
    const bool every = *all != 0;
    // (ls / lf + 1) * (lr + 1) + 1, at least ls + 1; 64-bit, cannot overflow
    // for strings that fit in memory.
    std::uint64_t bound = (static_cast<std::uint64_t>(ls / lf) + 1) * (static_cast<std::uint64_t>(lr) + 1) + 1;
    if (bound < ls + 1) bound = ls + 1;
    std::size_t size;
    if (bound <= kOnePassBound) {
        size = static_cast<std::size_t>(bound);
    } else {
        const std::size_t n = walk(s, search, repl, lr, every, nullptr);
        size = (n < cap ? n : cap) + 1;
    }
    auto* r = static_cast<char*>(udf::flag_alloc(flag, size));
    if (!r) return nullptr;
    r[walk(s, search, repl, lr, every, r, cap)] = '\0';
    return r;
}

}  // namespace

UDF_EXPORT char* intern_replacestring(const char* s, const char* find, const char* repl, const ISC_LONG* all,
                                      const ISC_LONG* nocase, int flag) {
    return replace_string(s, find, repl, all, nocase, flag, SIZE_MAX);
}

UDF_EXPORT char* replacestring(const char* s, const char* find, const char* repl, const ISC_LONG* all,
                               const ISC_LONG* nocase) {
    if (udf::any_null(s, find, repl, all, nocase)) return nullptr;
    char* r = replace_string(s, find, repl, all, nocase, 1, kMaxSqlResult);
    if (r) udf::cut_overlong_result(r);
    return r;
}

// Every occurrence, case-sensitive, in a buffer of the exact result length
// (cut at kMaxSqlResult bytes). Not bounded by any working area: the length
// is counted first. An empty find leaves s unchanged (as Firebird's built-in
// REPLACE does).
UDF_EXPORT char* replace(const char* s, const char* find, const char* repl) {
    if (udf::any_null(s, find, repl)) return nullptr;
    const std::size_t ls = std::strlen(s), lf = std::strlen(find), lr = std::strlen(repl);
    Search search;
    search.init(s, ls, find, lf, false);
    std::size_t n = walk(s, search, repl, lr, true, nullptr);
    if (n > kMaxSqlResult) n = kMaxSqlResult;
    auto* r = static_cast<char*>(udf::result_alloc(n + 1));
    if (!r) return nullptr;
    walk(s, search, repl, lr, true, r, n);
    r[n] = '\0';
    udf::mark_overlong_result(r, n);
    return r;
}

namespace {

// Non-overlapping occurrences of pattern in s; -1 when either is empty.
ISC_LONG count_occurrences(const char* s, const char* pattern) {
    const std::size_t ls = std::strlen(s), lp = std::strlen(pattern);
    if (ls == 0 || lp == 0) return -1;
    Search search;
    search.init(s, ls, pattern, lp, false);
    ISC_LONG n = 0;
    for (std::size_t m = search.next(0); m != ls; m = search.next(m + lp)) ++n;
    return n;
}

int sign(int v) { return (v > 0) - (v < 0); }

}  // namespace

UDF_EXPORT ISC_LONG* stringcount(const char* s, const char* pattern) {
    if (udf::any_null(s, pattern)) return nullptr;
    const ISC_LONG n = count_occurrences(s, pattern);
    return n < 0 ? nullptr : udf::result_value(n);
}

UDF_EXPORT ISC_LONG* r_stringcount(const char* pattern, const char* s) { return stringcount(s, pattern); }

// -1, 0 or 1 as a sorts before, equal to or after b (unsigned bytes).
UDF_EXPORT ISC_LONG* r_strcmp(const char* a, const char* b) {
    if (udf::any_null(a, b)) return nullptr;
    return udf::result_value(static_cast<ISC_LONG>(sign(std::strcmp(a, b))));
}

UDF_EXPORT ISC_LONG* equalstring(const char* a, const char* b) {
    if (udf::any_null(a, b)) return nullptr;
    return udf::result_value(static_cast<ISC_LONG>(std::strcmp(a, b) == 0));
}

// Every byte of s found in from becomes the byte at the same position in to
// (the first occurrence in from decides). NULL when from is longer than to.
UDF_EXPORT char* convertsymbols(const char* s, const char* from, const char* to) {
    if (udf::any_null(s, from, to)) return nullptr;
    const std::size_t lfrom = std::strlen(from);
    if (lfrom > std::strlen(to)) return nullptr;
    unsigned char map[256];
    for (int i = 0; i < 256; ++i) map[i] = static_cast<unsigned char>(i);
    for (std::size_t i = lfrom; i-- > 0;) map[static_cast<unsigned char>(from[i])] = static_cast<unsigned char>(to[i]);
    const std::size_t ls = std::strlen(s);
    auto* r = static_cast<char*>(udf::result_alloc(ls + 1));
    if (!r) return nullptr;
    for (std::size_t i = 0; i < ls; ++i) r[i] = static_cast<char>(map[static_cast<unsigned char>(s[i])]);
    r[ls] = '\0';
    return r;
}

// s with count bytes from 1-based position pos removed and ins put in their
// place. pos <= 0 inserts at the start, pos beyond the end appends; a count
// past the end deletes to the end; a negative count removes nothing.
UDF_EXPORT char* strstuff(const char* s, const ISC_LONG* pos, const ISC_LONG* count, const char* ins) {
    if (udf::any_null(s, pos, count, ins)) return nullptr;
    const std::size_t ls = std::strlen(s), li = std::strlen(ins);
    const std::int64_t p = *pos;
    const std::size_t k = p <= 0 ? 0 : (static_cast<std::uint64_t>(p) > ls ? ls : static_cast<std::size_t>(p - 1));
    const std::uint64_t c = *count < 0 ? 0 : static_cast<std::uint64_t>(*count);
    const std::size_t tail = c >= ls - k ? ls : k + static_cast<std::size_t>(c);
    auto* r = static_cast<char*>(udf::result_alloc(ls + li + 1));
    if (!r) return nullptr;
    std::memcpy(r, s, k);
    std::memcpy(r + k, ins, li);
    std::memcpy(r + k + li, s + tail, ls - tail);
    const std::size_t n = k + li + (ls - tail);
    r[n] = '\0';
    udf::mark_overlong_result(r, n);
    return r;
}

UDF_EXPORT char* intern_excelstring(const char* s, int flag) {
    if (!s) return nullptr;
    using udf::str::kExcelMaxContent;
    std::size_t need = 0;
    for (const char* p = s; *p && need < kExcelMaxContent; ++p) need += *p == '"' ? 2 : 1;
    if (need > kExcelMaxContent) need = kExcelMaxContent;
    auto* r = static_cast<char*>(udf::flag_alloc(flag, need + 3));
    if (!r) return nullptr;
    std::size_t n = 1;
    r[0] = '"';
    for (const char* p = s; *p; ++p) {
        if (*p == '\r') continue;
        const std::size_t w = *p == '"' ? 2 : 1;
        // Stop rather than split a doubled mark: half of one would end the
        // field early and swallow the closing mark.
        if (n - 1 + w > kExcelMaxContent) break;
        r[n++] = *p;
        if (w == 2) r[n++] = '"';
    }
    r[n++] = '"';
    r[n] = '\0';
    return r;
}

UDF_EXPORT char* excelstring(const char* s) {
    if (udf::any_null(s)) return nullptr;
    return intern_excelstring(s, udf::kServerResult);
}

UDF_REGISTER_WITH_INTERNALS(
    UDF_INTERNALS("intern_replacestring", "intern_excelstring"),
    UDF_FUNCTION(r_strcmp, ret(Type::Integer), {cstring("text1"), cstring("text2")})
        .doc("-1, 0 or 1 as text1 sorts before, equal to or after text2, byte by byte as unsigned "
             "values.")
        .example("r_strcmp('a', 'b')", "-1")
        .example("r_strcmp('é', 'z')", "1"),
    UDF_FUNCTION(equalstring, ret(Type::Integer), {cstring("text1"), cstring("text2")})
        .doc("1 when text1 and text2 are equal byte for byte (case counts), else 0.")
        .example("equalstring('abc', 'abc')", "1")
        .example("equalstring('a', 'A')", "0"),
    UDF_FUNCTION(stringcount, ret(Type::Integer), {cstring("text"), cstring("pattern")})
        .doc("The number of non-overlapping occurrences of the pattern in the text; NULL when "
             "the text or the pattern is empty.")
        .example("stringcount('abcabc', 'bc')", "2")
        .example("stringcount('aaa', 'aa')", "1"),
    UDF_FUNCTION(r_stringcount, ret(Type::Integer), {cstring("pattern"), cstring("text")})
        .doc("stringcount with the pattern first and the text second.")
        .example("r_stringcount('bc', 'abcabc')", "2"),
    UDF_FUNCTION(replacestring, ret_cstring(),
                 {cstring("text"), cstring("find"), cstring("replacement"), integer("every_match"),
                  integer("ignore_case")})
        .smoke({"'Hello hello'", "'HELLO'", "'bye'", "1", "1"})
        .doc("The text with the first match of find (every match when every_match is not 0) replaced by "
             "replacement, ignoring Latin-1 case when ignore_case is not 0; an empty find gives the empty string.")
        .example("replacestring('Hello hello', 'HELLO', 'bye', 1, 1)", "bye bye")
        .example("replacestring('Hello hello', 'HELLO', 'bye', 0, 1)", "bye hello"),
    UDF_FUNCTION(replace, ret_cstring(), {cstring("text"), cstring("find"), cstring("replacement")})
        .smoke({"'a-b-c'", "'-'", "'--'"})
        .doc("The text with every match of find replaced by replacement, case-sensitive; an empty find leaves the "
             "text unchanged.")
        .example("udf_replace('a-b-c', '-', '--')", "a--b--c"),
    UDF_FUNCTION(convertsymbols, ret_cstring(),
                 {cstring("text"), cstring("from_chars", kShort), cstring("to_chars", kShort)})
        .smoke({"'abba'", "'ab'", "'ba'"})
        .doc("The text with every byte found in from_chars replaced by the byte at the same position in to_chars; "
             "NULL when from_chars is longer than to_chars.")
        .example("convertsymbols('abba', 'ab', 'ba')", "baab")
        .example("convertsymbols('Müller', 'äöü', 'aou')", "Muller"),
    UDF_FUNCTION(strstuff, ret_cstring(), {cstring("text"), integer("pos"), integer("length"), cstring("insertion")})
        .doc("The text with length bytes from the 1-based pos removed and the insertion put in their place; a "
             "pos of 0 or less inserts at the start, one beyond the end appends.")
        .example("strstuff('abcdef', 3, 2, 'XY')", "abXYef")
        .example("strstuff('abcdef', 99, 0, 'XY')", "abcdefXY"),
    UDF_FUNCTION(excelstring, ret_cstring(static_cast<int>(udf::str::kExcelMaxContent) + 2), {cstring("text")})
        .doc("The text as a quoted CSV field: in double quotes, quotation marks doubled, carriage returns dropped; "
             "the content is cut at 31,997 bytes, never inside a doubled mark.")
        .example("excelstring('say \"hi\"')", "\"say \"\"hi\"\"\"")
        .example("excelstring('')", "\"\""))
