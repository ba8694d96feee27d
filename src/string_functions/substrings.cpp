// Substrings by position, positions of a pattern, repetition, length, strings
// of one special character, and r_c (the argument handed back).
//
// Single-byte text: a character is one byte; positions are 0-based except in
// mid1 and strpos. Every SQL NULL argument gives a NULL result.
//
// Bad input is clamped, never reported: a negative count or start gives the
// empty string, a count beyond the end gives the rest of the string. A result
// is only as large as the text it holds, so a huge count costs nothing; a
// repetition whose result would be longer than any CSTRING (udf::kMaxCString)
// gives a NULL result.
#include "string_functions/substrings.h"

#include <cstdint>
#include <cstring>

#include "udf/frame.h"
#include "udf/registry.h"

namespace {

// Up to count bytes of s from 0-based position start; 64-bit so that mid1's
// start - 1 cannot overflow. Reads no further into s than the result needs.
char* substring(const char* s, std::int64_t start, std::int64_t count) {
    // Both out-of-range cases give the empty string, not NULL, so callers can tell them from a
    // NULL argument. The sign tests must come before the casts to size_t below, where a negative
    // value would turn into a huge one.
    if (count <= 0 || start < 0) return udf::result_string(s, 0);
    const std::size_t p = static_cast<std::size_t>(start);
    // The text ends before start, so s + p must not be formed. With "abc" and start 5, strnlen
    // gives 3, less than 5, and the result is empty. Start 3 passes this test: s + 3 is the
    // terminating NUL, and the next line finds zero bytes there.
    if (strnlen(s, p) < p) return udf::result_string(s, 0);
    // The count is cut to what is left of the text: "abcdef" from 4 with count 10 measures "ef"
    // and yields 2 bytes. The scan stops after count bytes, so a short piece of a long text stays
    // cheap.
    return udf::result_string(s + p, strnlen(s + p, static_cast<std::size_t>(count)));
}

// 0-based position of the first occurrence of pattern in s, or -1.
std::int64_t position(const char* pattern, const char* s) {
    // An empty pattern matches at the very start, even in an empty text, so it gives 0 and not -1.
    const char* f = std::strstr(s, pattern);
    return f ? f - s : -1;
}

// Passes -1 through like any other number. Functions that answer NULL for an absent pattern have
// to test for it before calling this.
ISC_LONG* position_result(std::int64_t pos) { return udf::result_value(static_cast<ISC_LONG>(pos)); }

// n copies of the len bytes at p; NULL when the result would exceed a CSTRING.
char* repeat(const char* p, std::size_t len, ISC_LONG n) {
    // A zero len has to leave here: the limit check below divides by len, and the doubling loop
    // would never advance with nothing written.
    if (n <= 0 || len == 0) return udf::result_string(p, 0);
    const auto count = static_cast<std::uint64_t>(n);
    // Dividing the limit instead of multiplying len by count keeps the test itself from
    // overflowing. With a limit of 32,765 and len 2 the quotient is 16,382: that many copies
    // (32,764 bytes) pass, one more is refused. The refusal comes before the allocation, so a huge
    // count requests no memory.
    if (len > udf::kMaxCString || count > udf::kMaxCString / len) return nullptr;
    const std::size_t total = len * count;
    auto* r = static_cast<char*>(udf::result_alloc(total + 1));
    if (!r) return nullptr;
    // One-byte patterns, which include every call from space and strofchar, need no doubling.
    if (len == 1) {
        std::memset(r, p[0], total);
    } else {
        // One copy, then double what is written: the period stays len.
        std::memcpy(r, p, len);
        std::size_t done = len;
        while (done < total) {
            // k never exceeds done, so source and target do not overlap and memcpy is allowed.
            // Five copies of "ab" make total 10: done goes 2, 4, 8, and the last step copies only
            // the 2 bytes still missing. Both done and total are multiples of len, so the cut
            // never splits a copy.
            const std::size_t k = done < total - done ? done : total - done;
            std::memcpy(r + done, r, k);
            done += k;
        }
    }
    r[total] = '\0';
    return r;
}

// A NUL byte cannot be held in a NUL-terminated result, so it becomes the empty string by passing
// length 0.
char* single(char c) { return udf::result_string(&c, c ? 1 : 0); }

}  // namespace

UDF_EXPORT char* mid(const char* s, const ISC_LONG* start, const ISC_LONG* count) {
    // Has to run before start and count are dereferenced, because an SQL NULL arrives as a null
    // pointer. The other functions with arguments keep the same order.
    if (udf::any_null(s, start, count)) return nullptr;
    return substring(s, *start, *count);
}

// Behaves exactly as mid because both hand the same arguments to substring; a change to the
// clamping there reaches both.
UDF_EXPORT char* strcopy(const char* s, const ISC_LONG* start, const ISC_LONG* count) {
    if (udf::any_null(s, start, count)) return nullptr;
    return substring(s, *start, *count);
}

UDF_EXPORT char* mid1(const char* s, const ISC_LONG* start, const ISC_LONG* count) {
    if (udf::any_null(s, start, count)) return nullptr;
    // Position 1 becomes offset 0. Position 0 becomes -1, which substring answers with the empty
    // string; it is not moved up to the first byte.
    return substring(s, std::int64_t{*start} - 1, *count);
}

UDF_EXPORT char* left(const char* s, const ISC_LONG* n) {
    if (udf::any_null(s, n)) return nullptr;
    // The sign is tested before the cast, since a negative n converted to size_t would select the
    // whole text.
    return udf::result_string(s, *n > 0 ? strnlen(s, static_cast<std::size_t>(*n)) : 0);
}

UDF_EXPORT char* right(const char* s, const ISC_LONG* n) {
    if (udf::any_null(s, n)) return nullptr;
    const std::size_t len = std::strlen(s);
    const std::size_t m = *n > 0 ? static_cast<std::size_t>(*n) : 0;
    // With "abc" and n = 2 the result starts at offset 3 - 2 = 1, giving "bc". Subtracting only
    // when m < len keeps the pointer inside the text; an n of 5 takes the other branch and returns
    // everything. For n = 0 the start is the terminator, with length 0.
    return m < len ? udf::result_string(s + len - m, m) : udf::result_string(s, len);
}

UDF_EXPORT ISC_LONG* strpos(const char* pattern, const char* s) {
    if (udf::any_null(pattern, s)) return nullptr;
    // Adding 1 serves two ends: offset 2 becomes position 3, and the -1 of an absent pattern
    // becomes 0.
    return position_result(position(pattern, s) + 1);
}

UDF_EXPORT ISC_LONG* strsub(const char* pattern, const char* s) {
    if (udf::any_null(pattern, s)) return nullptr;
    return position_result(position(pattern, s));
}

UDF_EXPORT ISC_LONG* strsubnull(const char* pattern, const char* s) {
    if (udf::any_null(pattern, s)) return nullptr;
    const std::int64_t p = position(pattern, s);
    // Offset 0 is a real match at the start of the text, so only negative values turn into NULL.
    return p < 0 ? nullptr : position_result(p);
}

// Takes the text first, the reverse of strsub, and swaps the arguments for position. Both are
// const char*, so the compiler would not notice a mix-up.
UDF_EXPORT ISC_LONG* substr(const char* s, const char* pattern) {
    if (udf::any_null(s, pattern)) return nullptr;
    return position_result(position(pattern, s));
}

// The NULL-answering counterpart of substr, with the same text-first order; otherwise it works as
// strsubnull.
UDF_EXPORT ISC_LONG* substrnull(const char* s, const char* pattern) {
    if (udf::any_null(s, pattern)) return nullptr;
    const std::int64_t p = position(pattern, s);
    return p < 0 ? nullptr : position_result(p);
}

UDF_EXPORT char* strrepeat(const char* s, const ISC_LONG* n) {
    if (udf::any_null(s, n)) return nullptr;
    return repeat(s, std::strlen(s), *n);
}

UDF_EXPORT char* strofchar(const char* s, const ISC_LONG* n) {
    if (udf::any_null(s, n)) return nullptr;
    // An empty text passes length 0, which repeat answers with the empty string; without the test
    // its terminating NUL would be repeated.
    return repeat(s, s[0] ? 1 : 0, *n);
}

UDF_EXPORT char* space(const ISC_LONG* n) {
    if (udf::any_null(n)) return nullptr;
    return repeat(" ", 1, *n);
}

UDF_EXPORT ISC_LONG* stringlength(const char* s) {
    if (udf::any_null(s)) return nullptr;
    // Counts bytes up to the terminating NUL, so an empty text gives 0 and not NULL.
    return udf::result_value(static_cast<ISC_LONG>(std::strlen(s)));
}

UDF_EXPORT char* sqm() { return single('\''); }
UDF_EXPORT char* dqm() { return single('"'); }
// Where char is signed this value is negative; single compares only with zero, so the byte still
// gets through.
UDF_EXPORT char* nbsp() { return single('\xA0'); }
UDF_EXPORT char* tab() { return single('\t'); }
UDF_EXPORT char* lf() { return single('\n'); }
// Two bytes, so it cannot go through single.
UDF_EXPORT char* crlf() { return udf::result_string("\r\n", 2); }

UDF_EXPORT char* character(const ISC_LONG* n) {
    if (udf::any_null(n)) return nullptr;
    // Converting to unsigned first makes the mask well defined for negative codes: -1 gives byte
    // FF. Higher bits are dropped, so 321 (256 + 65) gives "A", and 256 gives byte 0 and thus the
    // empty string.
    return single(static_cast<char>(static_cast<std::uint32_t>(*n) & 0xFFu));
}

// The argument itself, not copied: declared without FREE_IT.
UDF_EXPORT char* r_c(char* a) { return a; }

// Each entry lists its arguments in the order of the C signature, so strpos and strsub have the
// pattern first, substr and substrnull the text. The fixed sizes in ret_cstring must cover the
// longest result: 1 for the single characters, 2 for crlf. r_c is declared with ret_argument
// because it returns the very pointer it was given, not a new buffer.
UDF_REGISTER(UDF_FUNCTION(mid, ret_cstring(), {cstring("text"), integer("pos"), integer("length")})
                 .doc("The length bytes of the text from the 0-based pos; a pos or length beyond the text is clamped.")
                 .example("mid('abcdef', 2, 3)", "cde"),
             UDF_FUNCTION(strcopy, ret_cstring(), {cstring("text"), integer("pos"), integer("length")})
                 .doc("The same as mid: the length bytes of the text from the 0-based pos, clamped to the text.")
                 .example("strcopy('abcdef', 2, 3)", "cde"),
             UDF_FUNCTION(mid1, ret_cstring(), {cstring("text"), integer("pos"), integer("length")})
                 .doc("The length bytes of the text from the 1-based pos; a pos before 1 or beyond the text, or a length "
                      "of 0 or less, gives the empty string.")
                 .example("mid1('abcdef', 1, 2)", "ab"),
             UDF_FUNCTION(left, ret_cstring(), {cstring("text"), integer("length")})
                 .doc("The first length bytes of the text; the whole text when length is longer, the empty string when "
                      "length is 0 or less.")
                 .example("udf_left('abc', 2)", "ab")
                 .example("udf_left('abc', 5)", "abc"),
             UDF_FUNCTION(right, ret_cstring(), {cstring("text"), integer("length")})
                 .doc("The last length bytes of the text; the whole text when length is longer, the empty string when "
                      "length is 0 or less.")
                 .example("udf_right('abc', 2)", "bc"),
             UDF_FUNCTION(strpos, ret(Type::Integer), {cstring("pattern"), cstring("text")})
                 .doc("The 1-based byte position of the first occurrence of the pattern in the text, or 0 "
                      "when it does not occur; the empty pattern is found at 1.")
                 .example("strpos('cd', 'abcdcd')", "3")
                 .example("strpos('xy', 'abcdcd')", "0"),
             UDF_FUNCTION(strsub, ret(Type::Integer), {cstring("pattern"), cstring("text")})
                 .doc("The 0-based byte position of the first occurrence of the pattern in the text, or -1 "
                      "when it does not occur.")
                 .example("strsub('cd', 'abcdcd')", "2")
                 .example("strsub('xy', 'abcdcd')", "-1"),
             UDF_FUNCTION(strsubnull, ret(Type::Integer), {cstring("pattern"), cstring("text")})
                 .doc("The 0-based byte position of the first occurrence of the pattern in the text, or "
                      "NULL when it does not occur.")
                 .example("strsubnull('cd', 'abcdcd')", "2")
                 .example("strsubnull('xy', 'abcdcd')", "NULL"),
             UDF_FUNCTION(substr, ret(Type::Integer), {cstring("text"), cstring("pattern")})
                 .doc("The 0-based byte position of the first occurrence of the pattern in the text, or -1 "
                      "when it does not occur.")
                 .example("substr('abcdcd', 'cd')", "2")
                 .example("substr('abcdcd', 'xy')", "-1"),
             UDF_FUNCTION(substrnull, ret(Type::Integer), {cstring("text"), cstring("pattern")})
                 .doc("The 0-based byte position of the first occurrence of the pattern in the text, or "
                      "NULL when it does not occur.")
                 .example("substrnull('abcdcd', 'cd')", "2")
                 .example("substrnull('abcdcd', 'xy')", "NULL"),
             UDF_FUNCTION(strrepeat, ret_cstring(), {cstring("text"), integer("copies")})
                 .doc("The text repeated copies times; the empty string for copies of 0 or less, NULL when the result "
                      "would be longer than 32,765 bytes. From a UTF8 connection a blank excess beyond 8,191 characters is "
                      "dropped at the fetch without an error.")
                 .example("strrepeat('ab', 3)", "ababab"),
             UDF_FUNCTION(strofchar, ret_cstring(), {cstring("text"), integer("copies")})
                 .doc("The first byte of the text repeated copies times; the empty string for copies of 0 or less or an "
                      "empty text, NULL when the result would be longer than 32,765 bytes.")
                 .example("strofchar('xyz', 4)", "xxxx"),
             UDF_FUNCTION(space, ret_cstring(), {integer("length")})
                 .doc("length spaces; the empty string for a length of 0 or less, NULL for more than 32,765. A UTF8 "
                      "connection fetches at most 8,191 of them, without an error: count them with octet_length on the "
                      "server, or fetch from a NONE connection.")
                 .example("octet_length(udf_space(3))", "3"),
             UDF_FUNCTION(stringlength, ret(Type::Integer), {cstring("text")})
                 .doc("The length of the text in bytes (of its Latin-1 form).")
                 .example("stringlength('élan')", "4"),
             UDF_FUNCTION(sqm, ret_cstring(1), {}).doc("A single quotation mark.").example("sqm()", "'"),
             UDF_FUNCTION(dqm, ret_cstring(1), {}).doc("A double quotation mark.").example("dqm()", "\""),
             UDF_FUNCTION(nbsp, ret_cstring(1), {})
                 .doc("A no-break space (byte A0 of Latin-1).")
                 .example("nbsp() = _UTF8 x'C2A0'", "true"),
             UDF_FUNCTION(tab, ret_cstring(1), {}).doc("A horizontal tab (byte 09).").example("tab()", "\\x09"),
             UDF_FUNCTION(lf, ret_cstring(1), {}).doc("A line feed (byte 0A).").example("lf()", "\\x0A"),
             UDF_FUNCTION(crlf, ret_cstring(2), {})
                 .doc("A carriage return and a line feed (bytes 0D 0A).")
                 .example("crlf()", "\\x0D\\x0A"),
             UDF_FUNCTION(character, ret_cstring(1), {integer("code")})
                 .smoke({"65"})
                 .doc("The character of the byte given by the low 8 bits of code (Latin-1); byte 0 gives the empty "
                      "string.")
                 .example("udf_character(65)", "A")
                 .example("udf_character(233)", "é"),
             UDF_FUNCTION(r_c, ret_argument(kText, Charset::None), {cstring("text", kText, Charset::None)})
                 .doc("The text itself, handed back unchanged (of any type the server can pass as text).")
                 .example("r_c('abc')", "abc"))
