// Number systems: bases 2..60, base 33, Roman numerals, hexadecimal.
#include "conv_functions/number_systems.h"

#include <cctype>
#include <cstdint>
#include <cstring>

#include "udf/registry.h"

namespace {

// Digit value k is the character at index k; "Z" is never written in base 33
// but reads as 33 (its index).
constexpr char kBase33[] = "123456789ABCDEFGHIJKLMNPQRSTUVWXYZ";

// The 256 characters declared for converttobase and convertto33 at registration, plus the NUL. The
// longest number written, 31 binary digits, uses far less.
constexpr std::size_t kBaseResult = 257;
// The 249 characters declared for arabic2roman, plus the NUL. Raising kRomanMax lengthens the run
// of M and has to stay within this size.
constexpr std::size_t kRomanResult = 250;
constexpr std::int32_t kRomanMax = 200000;

// Parallel to RomanTab and ascending, with the subtractive pairs (4, 9, 40 ...) as entries of
// their own, so that arabic2roman can walk down it greedily and needs no special case for them.
constexpr std::int32_t ArabicTab[13] = {1, 4, 5, 9, 10, 40, 50, 90, 100, 400, 500, 900, 1000};
constexpr const char* RomanTab[13] = {"I", "IV", "V", "IX", "X", "XL", "L", "XC", "C", "CD", "D", "CM", "M"};

// Collects the remainders, lowest digit first, then copies them reversed into the result. Returns
// NULL for a negative value, a base outside 2 to 60 or an alphabet with fewer than base
// characters; surplus characters are ignored. 255 in base 16 gives remainders 15 and 15, hence
// "FF".
char* to_base(std::int32_t value, std::int32_t base, const char* alphabet) {
    if (value < 0 || base < 2 || base > 60) return nullptr;
    // Every remainder below base needs a character, or the lookup would reach the NUL or run past
    // it. strnlen stops after base bytes, so a long alphabet is not scanned to its end.
    if (strnlen(alphabet, static_cast<std::size_t>(base)) < static_cast<std::size_t>(base)) return nullptr;
    char digits[32];  // 2^31 - 1 has 31 binary digits
    int n = 0;
    // Tested at the end so that 0 still yields one digit, alphabet[0].
    do {
        digits[n++] = alphabet[value % base];
        value /= base;
    } while (value != 0);
    auto* r = static_cast<char*>(udf::result_alloc(kBaseResult));
    if (!r) return nullptr;
    for (int i = 0; i < n; ++i) r[i] = digits[n - 1 - i];
    r[n] = '\0';
    return r;
}

// Reads the text from left to right, multiplying by base and adding each character's index. An
// index is not checked against base: with a 16-character alphabet in base 16, "ff" counts 16 for
// each unknown letter, 16 * 16 + 16 = 272. An empty text gives 0. The sum is unsigned so that long
// texts wrap instead of overflowing a signed integer.
std::int32_t from_base(const char* text, std::uint32_t base, const char* alphabet) {
    const std::size_t len = std::strlen(alphabet);
    std::uint32_t r = 0;
    for (const char* p = text; *p; ++p) {
        // The search covers len bytes and so leaves out the alphabet's NUL; a character not found
        // takes len as its index.
        const char* at = len ? static_cast<const char*>(std::memchr(alphabet, *p, len)) : nullptr;
        const auto index = static_cast<std::uint32_t>(at ? at - alphabet : len);
        r = r * base + index;
    }
    return static_cast<std::int32_t>(r);
}

// Value of each byte as a Roman numeral (either case), 0 for any other byte.
constexpr auto kRomanValue = [] {
    // The array sits in a struct because a lambda cannot return a plain array.
    struct Table {
        int v[256] = {};
    } t;
    const char letters[] = "IVXLCDM";
    const int values[] = {1, 5, 10, 50, 100, 500, 1000};
    for (int i = 0; i < 7; ++i) {
        // The cast keeps the index non-negative where char is signed; roman_value takes an
        // unsigned char for the same reason.
        t.v[static_cast<unsigned char>(letters[i])] = values[i];
        t.v[static_cast<unsigned char>(letters[i] - 'A' + 'a')] = values[i];
    }
    return t;
}();

int roman_value(unsigned char c) { return kRomanValue.v[c]; }

}  // namespace

UDF_EXPORT char* converttobase(const ISC_LONG* value, const ISC_LONG* base, const char* alphabet) {
    if (udf::any_null(value, base, alphabet)) return nullptr;
    return to_base(*value, *base, alphabet);
}

UDF_EXPORT char* convertto33(const ISC_LONG* value) {
    if (udf::any_null(value)) return nullptr;
    // Index 0 is '1', so '1' plays the part of zero: 32 is "Y" and 33 is "21". Remainders end at
    // 32, which is why "Z" at index 33 is not written.
    return to_base(*value, 33, kBase33);
}

UDF_EXPORT ISC_LONG* convertfrombase(const char* text, const ISC_LONG* base, const char* alphabet) {
    if (udf::any_null(text, base, alphabet)) return nullptr;
    // The base is not limited to 2 to 60 as in converttobase; a base of 0, for example, leaves
    // just the index of the last character.
    return udf::result_value<ISC_LONG>(from_base(text, static_cast<std::uint32_t>(*base), alphabet));
}

UDF_EXPORT ISC_LONG* convertfrom33(const char* text) {
    if (udf::any_null(text)) return nullptr;
    // A leading "1" adds nothing, being digit 0: "21" and "121" both read as 33.
    return udf::result_value<ISC_LONG>(from_base(text, 33, kBase33));
}

UDF_EXPORT char* arabic2roman(const ISC_LONG* value) {
    if (udf::any_null(value)) return nullptr;
    auto* r = static_cast<char*>(udf::result_alloc(kRomanResult));
    if (!r) return nullptr;
    std::int32_t v = *value;
    std::size_t n = 0;
    // Outside the range n stays 0, so the result is an empty string and not NULL.
    if (v >= 1 && v <= kRomanMax) {
        // At most 200 "M" and 12 characters below 1000: well inside the buffer.
        n = static_cast<std::size_t>(v / 1000);
        std::memset(r, 'M', n);
        v %= 1000;
        // Starts at 900, since the thousands are already written and v is below 1000. 1990 leaves
        // 990 after one M, then takes CM (900) and XC (90): "MCMXC".
        for (int i = 11; i >= 0; --i) {
            while (v >= ArabicTab[i]) {
                for (const char* s = RomanTab[i]; *s; ++s) r[n++] = *s;
                v -= ArabicTab[i];
            }
        }
    }
    r[n] = '\0';
    return r;
}

// Looks one numeral ahead: the current value is subtracted when the next is larger, otherwise
// added. MCMXC runs +1000 -100 +1000 -10 +100 = 1990. An empty text gives 0; an unknown character
// anywhere gives -1, whatever was summed before it.
UDF_EXPORT ISC_LONG* roman2arabic(const char* text) {
    if (udf::any_null(text)) return nullptr;
    std::int64_t sum = 0;
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    if (*p) {
        int cur = roman_value(*p);
        if (cur == 0) return udf::result_value<ISC_LONG>(-1);
        for (++p;; ++p) {
            if (!*p) {
                sum += cur;  // the last value is always added
                break;
            }
            const int next = roman_value(*p);
            if (next == 0) return udf::result_value<ISC_LONG>(-1);
            sum += next > cur ? -cur : cur;
            cur = next;
        }
    }
    // A text of the longest declared length stays far below 32 bits.
    return udf::result_value(static_cast<ISC_LONG>(sum));
}

UDF_EXPORT ISC_LONG* hextoint(const char* text) {
    if (udf::any_null(text)) return nullptr;
    // Digits and letters by the process locale's classes, read from glibc's
    // class table (what the isdigit/isupper macros of C read) once per call.
    const unsigned short* classes = *__ctype_b_loc();
    std::uint32_t r = 0;
    for (const auto* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
        // Shifts for every character, known or not, so beyond eight characters the leading ones
        // drop out of the 32 bits.
        r <<= 4;
        const unsigned short c = classes[*p];
        // Added rather than or-ed, because letters beyond F exceed 15 and carry into the higher
        // digits: in "0x1A" the x counts 33, giving 33, 529 and finally 8474.
        if (c & _ISdigit) r += *p - '0';
        else if (c & _ISupper) r += *p - 'A' + 10u;
        else if (c & _ISlower) r += *p - 'a' + 10u;
    }
    return udf::result_value(static_cast<ISC_LONG>(r));
}

UDF_EXPORT char* inttohex(const ISC_LONG* value, const ISC_LONG* width) {
    if (udf::any_null(value, width)) return nullptr;
    if (*width > static_cast<ISC_LONG>(udf::kMaxCString)) return nullptr;
    // Eight hexadecimal digits cover 32 bits.
    char digits[8];
    int n = 0;
    // Unsigned, so that the right shift brings in zeros and the loop ends for negative numbers
    // too; -1 becomes "ffffffff".
    auto v = static_cast<std::uint32_t>(*value);
    do {
        digits[n++] = "0123456789abcdef"[v & 15u];
        v >>= 4;
    } while (v != 0);
    // Width is a minimum and does not cut digits: 255 with width 1 is still "ff". The comparison
    // is made while both are signed, so a negative width is not turned into a huge size.
    const std::size_t len = *width > n ? static_cast<std::size_t>(*width) : static_cast<std::size_t>(n);
    char* r = udf::result_chars(len);
    if (!r) return nullptr;
    // For 255 with width 4, n is 2 and pad is 2, giving "00ff".
    const std::size_t pad = len - static_cast<std::size_t>(n);
    std::memset(r, '0', pad);
    for (int i = 0; i < n; ++i) r[pad + static_cast<std::size_t>(i)] = digits[n - 1 - i];
    return r;
}

// The lengths declared here exclude the NUL: 256 belongs to kBaseResult and 249 to kRomanResult,
// so each pair has to change together.
UDF_REGISTER(UDF_FUNCTION(converttobase, ret_cstring(256),
                          {integer("number"), integer("base"), cstring("alphabet", kShort)})
                 .smoke({"255", "16", "'0123456789ABCDEF'"})
                 .doc("number written in base (2 to 60) with the digits of alphabet, most significant first. NULL for a "
                      "negative number, a base outside 2 to 60 or an alphabet shorter than base.")
                 .example("converttobase(255, 16, '0123456789ABCDEF')", "FF")
                 .example("converttobase(5, 2, '01')", "101")
                 .example("converttobase(-1, 2, '01')", "NULL"),
             UDF_FUNCTION(convertto33, ret_cstring(256), {integer("number")})
                 .doc("number in base 33 with the digits 1 to 9 and A to Y (no 0 and no O): 0 is \"1\".")
                 .example("convertto33(33)", "21")
                 .example("convertto33(32)", "Y"),
             UDF_FUNCTION(convertfrombase, ret(Type::Integer),
                          {cstring("text", kShort), integer("base"), cstring("alphabet", kShort)})
                 .smoke({"'FF'", "16", "'0123456789ABCDEF'"})
                 .doc("The text read in base with the digits of alphabet (case matters); a character not in alphabet "
                      "counts as its length; 32-bit arithmetic wraps.")
                 .example("convertfrombase('FF', 16, '0123456789ABCDEF')", "255")
                 .example("convertfrombase('ff', 16, '0123456789ABCDEF')", "272"),
             UDF_FUNCTION(convertfrom33, ret(Type::Integer), {cstring("text", kShort)})
                 .smoke({"'21'"})
                 .doc("The text read as base 33 (digits 1 to 9 and A to Y; \"Z\" counts 33, any other character 34).")
                 .example("convertfrom33('21')", "33")
                 .example("convertfrom33('0')", "34"),
             UDF_FUNCTION(arabic2roman, ret_cstring(249), {integer("number")})
                 .doc("The Roman numeral of number, 1 to 200000, thousands as repeated M; the empty string for any other "
                      "number.")
                 .example("arabic2roman(1990)", "MCMXC")
                 .example("arabic2roman(0)", "(empty)"),
             UDF_FUNCTION(roman2arabic, ret(Type::Integer), {cstring("numeral", kShort)})
                 .smoke({"'MCMXC'"})
                 .doc("The value of the Roman numeral in either case, each numeral subtracted when the next is larger; "
                      "-1 for any other character. The rules of the numerals are not enforced (IIII is 4).")
                 .example("roman2arabic('mcmxc')", "1990")
                 .example("roman2arabic('ABC')", "-1"),
             UDF_FUNCTION(hextoint, ret(Type::Integer), {cstring("hex", kShort)})
                 .smoke({"'ff'"})
                 .doc("The hexadecimal text as an integer (32 bits, wrapping); letters beyond F count on (G is 16), "
                      "other characters count 0 but still shift.")
                 .example("hextoint('ff')", "255")
                 .example("hextoint('0x1A')", "8474"),
             UDF_FUNCTION(inttohex, ret_cstring(), {integer("number"), integer("width")})
                 .smoke({"255", "4"})
                 .doc("number as unsigned 32-bit lower-case hexadecimal, padded with zeros to width; "
                      "a negative width pads nothing; NULL for a width beyond 32765.")
                 .example("inttohex(255, 4)", "00ff")
                 .example("inttohex(-1, 8)", "ffffffff"))
