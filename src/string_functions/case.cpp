// Case conversion of single-byte text and small per-character functions:
// upper, lower, propercase (Latin-1), rupper, rlower, rlatin (Windows-1251),
// rot13, ord, reverse, successor, predecessor. Any NULL argument gives NULL.
#include "string_functions/case.h"

#include <cctype>
#include <cstring>

#include "udf/registry.h"

namespace {

// A new buffer of strlen(s) + 1 bytes holding s mapped through table.
char* map_string(const unsigned char* table, const char* s, int for_server) {
    // The length is taken once and serves both the allocation and the mapping. Each input byte
    // yields exactly one output byte, so the result is always as long as the input.
    const std::size_t n = std::strlen(s);
    auto* r = static_cast<char*>(udf::flag_alloc(for_server, n + 1));
    if (!r) return nullptr;
    // Only the n text bytes go through the table. The terminator is not among them, so it is
    // written separately on the next line.
    udf::str::map_bytes(table, r, s, n);
    r[n] = '\0';
    return r;
}

// Does the NULL check that map_string leaves to its callers, since strlen must not see a null
// pointer, and passes 1 as for_server.
char* map_result(const unsigned char* table, const char* s) {
    if (udf::any_null(s)) return nullptr;
    return map_string(table, s, 1);
}

// The one-byte string (s[0] + delta) modulo 256; empty when that byte is 0.
char* shifted(const char* s, unsigned delta) {
    // Two bytes are enough whatever the length of s: the shifted byte and the terminator.
    auto* r = static_cast<char*>(udf::result_alloc(2));
    if (!r) return nullptr;
    // Going through unsigned char keeps bytes from 0x80 up from being sign-extended, and the outer
    // cast drops the carry: 0xFF with delta 1 gives 256, stored as 0, which reads as an empty
    // string. For an empty s the byte shifted is its terminator, so delta 65 gives "A".
    r[0] = static_cast<char>(static_cast<unsigned char>(static_cast<unsigned char>(s[0]) + (delta & 0xFFu)));
    r[1] = '\0';
    return r;
}

// Letters and digits of the process locale. glibc's classification table is
// fetched once per call, as its C macros do, instead of a call per byte.
class AlnumClass {
public:
#ifdef __GLIBC__
    // The pointer refers to the table of the locale in force at this moment, so an object should
    // live no longer than the call that creates it.
    AlnumClass() : table_(*__ctype_b_loc()) {}
    bool operator()(unsigned char c) const { return table_[c] & _ISalnum; }

private:
    const unsigned short* table_;
#else
    // std::isalnum is defined only for unsigned char values and EOF; the parameter type keeps a
    // negative char from reaching it.
    bool operator()(unsigned char c) const { return std::isalnum(c); }
#endif
};

}  // namespace

// Same mapping as upper, but the caller's flag goes on to flag_alloc where upper always passes 1.
UDF_EXPORT char* intern_upper(const char* s, int flag) {
    if (udf::any_null(s)) return nullptr;
    return map_string(StringUpTab, s, flag);
}

// These five differ only in the table they hand to map_result.
UDF_EXPORT char* upper(const char* s) { return map_result(StringUpTab, s); }
UDF_EXPORT char* lower(const char* s) { return map_result(udf::str::StringLoTab, s); }
UDF_EXPORT char* rupper(const char* s) { return map_result(udf::str::upper_win1251, s); }
UDF_EXPORT char* rlower(const char* s) { return map_result(udf::str::lower_win1251, s); }
UDF_EXPORT char* rlatin(const char* s) { return map_result(udf::str::latin_win1251, s); }

// First byte of every word upper case, the rest lower case. A word byte is a
// letter or digit of the process locale, or any byte from 0xC0 up.
UDF_EXPORT char* propercase(const char* s) {
    if (udf::any_null(s)) return nullptr;
    const std::size_t n = std::strlen(s);
    auto* r = udf::result_chars(n);
    if (!r) return nullptr;
    const AlnumClass alnum;
    // Mixed text makes the branches unpredictable: select through the tables.
    const unsigned char* table[2] = {udf::str::StringLoTab, StringUpTab};
    // True at the start so that the first byte of the text can be capitalised.
    bool word_start = true;
    for (std::size_t i = 0; i < n; ++i) {
        const auto c = static_cast<unsigned char>(s[i]);
        // The bitwise or evaluates both tests, which avoids a short-circuit branch. Bytes from
        // 0xC0 up count as word bytes even where the locale does not class them as letters.
        const bool word = (c >= 0xC0) | alnum(c);
        // The bool is the index: false picks the lower-case table, true the upper-case one.
        const unsigned char mapped = table[word_start][c];
        // Bytes outside words are copied as they are, even if a table would change them.
        r[i] = static_cast<char>(word ? mapped : c);
        // A digit also uses up the word start: "1ST" becomes "1st", while in "o'neil" the
        // apostrophe sets the flag again and the n becomes N.
        word_start = !word;
    }
    return r;
}

UDF_EXPORT char* rot13(const char* s) {
    if (udf::any_null(s)) return nullptr;
    const std::size_t n = std::strlen(s);
    auto* r = udf::result_chars(n);
    if (!r) return nullptr;
    for (std::size_t i = 0; i < n; ++i) {
        const char c = s[i];
        // The remainder wraps the second half of the alphabet: 'n' is 13, plus 13 is 26, which
        // becomes 0, or 'a'. Applying the function twice therefore restores the text.
        if (c >= 'a' && c <= 'z') r[i] = static_cast<char>('a' + (c - 'a' + 13) % 26);
        else if (c >= 'A' && c <= 'Z') r[i] = static_cast<char>('A' + (c - 'A' + 13) % 26);
        else r[i] = c;
    }
    return r;
}

// The unsigned value of the first byte (0 for the empty string).
UDF_EXPORT ISC_SHORT* ord(const char* s) {
    if (udf::any_null(s)) return nullptr;
    // Without the inner cast, a byte such as 0xE9 would come out as -23 instead of 233 where char
    // is signed.
    return udf::result_value(static_cast<ISC_SHORT>(static_cast<unsigned char>(s[0])));
}

UDF_EXPORT char* reverse(const char* s) {
    if (udf::any_null(s)) return nullptr;
    const std::size_t n = std::strlen(s);
    auto* r = udf::result_chars(n);
    if (!r) return nullptr;
    // For an empty text the loop never runs, so n - 1 is not evaluated with n equal to 0.
    for (std::size_t i = 0; i < n; ++i) r[i] = s[n - 1 - i];
    return r;
}

UDF_EXPORT char* successor(const char* s, const ISC_LONG* n) {
    if (udf::any_null(s, n)) return nullptr;
    // A negative count steps backwards: -1 converts to a value whose low byte is 255, and 'b' (98)
    // plus 255 is 353, which modulo 256 is 97, 'a'.
    return shifted(s, static_cast<unsigned>(*n));
}

UDF_EXPORT char* predecessor(const char* s, const ISC_LONG* n) {
    if (udf::any_null(s, n)) return nullptr;
    // Negating after the conversion to unsigned avoids signed overflow for the smallest ISC_LONG.
    // Wrapping modulo 2^32 leaves the low byte exact because 256 divides 2^32: 300 steps before
    // 'a' (97) is 53, the character '5'.
    return shifted(s, 0u - static_cast<unsigned>(*n));
}

// The texts and examples below describe the tables and the modulo arithmetic above, so a change in
// behaviour has to be repeated here. intern_upper is listed by name only.
UDF_REGISTER_WITH_INTERNALS(
    UDF_INTERNALS("intern_upper"),
    UDF_FUNCTION(upper, ret_cstring(), {cstring("text", kText, Charset::Latin1)})
        .doc("The Latin-1 text in upper case by the library's Latin-1 table (ß, ÿ and ð stay as they are).")
        .example("udf_upper('élan')", "ÉLAN"),
    UDF_FUNCTION(lower, ret_cstring(), {cstring("text", kText, Charset::Latin1)})
        .doc("The Latin-1 text in lower case by the library's Latin-1 table.")
        .example("udf_lower('ÉLAN')", "élan"),
    UDF_FUNCTION(propercase, ret_cstring(), {cstring("text", kText, Charset::Latin1)})
        .doc("The first character of every word in upper case and the rest in lower case; a word is a run of "
             "letters, digits and bytes from C0 up, so an apostrophe or hyphen starts a new word.")
        .example("propercase('hELLO wORLD')", "Hello World")
        .example("propercase('o''neil-smith')", "O'Neil-Smith"),
    UDF_FUNCTION(rupper, ret_cstring(kText, Charset::Win1251), {cstring("text", kText, Charset::Win1251)})
        .doc("The Windows-1251 (Cyrillic) text in upper case, including Ё Є Ї І.")
        .example("rupper('щука ёєїі')", "ЩУКА ЁЄЇІ"),
    UDF_FUNCTION(rlower, ret_cstring(kText, Charset::Win1251), {cstring("text", kText, Charset::Win1251)})
        .doc("The Windows-1251 (Cyrillic) text in lower case, including ё є ї і.")
        .example("rlower('ЩУКА ЁЄЇІ')", "щука ёєїі"),
    UDF_FUNCTION(rlatin, ret_cstring(kText, Charset::Win1251), {cstring("text", kText, Charset::Win1251)})
        .doc("The Windows-1251 (Cyrillic) text transliterated letter by letter into Latin letters, one byte for one "
             "byte (the hard and soft signs become an underscore).")
        .example("rlatin('Щука, объем соль')", "Suka, ob_em sol_"),
    UDF_FUNCTION(rot13, ret_cstring(), {cstring("text", kText, Charset::Latin1)})
        .doc("The text with the ASCII letters A-Z and a-z rotated by 13 places; other bytes stay.")
        .example("rot13('Hello, World!')", "Uryyb, Jbeyq!"),
    UDF_FUNCTION(ord, ret(Type::SmallInt), {cstring("text", kText, Charset::Latin1)})
        .doc("The byte value (0-255) of the first character of the Latin-1 text; 0 for the empty string.")
        .example("ord('é')", "233")
        .example("ord('')", "0"),
    UDF_FUNCTION(reverse, ret_cstring(), {cstring("text", kText, Charset::Latin1)})
        .doc("The Latin-1 text with its bytes in reverse order.")
        .example("udf_reverse('abé')", "éba"),
    UDF_FUNCTION(successor, ret_cstring(1, Charset::Latin1), {cstring("text", kText, Charset::Latin1), integer("steps")})
        .doc("The character steps byte values after the first character of the text, modulo 256; byte 0 gives the "
             "empty string.")
        .example("successor('a', 1)", "b")
        .example("successor('ÿ', 1)", "(empty)"),
    UDF_FUNCTION(predecessor, ret_cstring(1, Charset::Latin1), {cstring("text", kText, Charset::Latin1), integer("steps")})
        .doc("The character steps byte values before the first character of the text, modulo 256; byte 0 gives the "
             "empty string.")
        .example("predecessor('b', 1)", "a"))
