// Check digits of article, book, serial, shipping-unit and parcel numbers:
// GS1 modulo 10 (GTIN-8, UPC-12, GTIN-13, ISBN-13, GTIN-14, NVE/SSCC,
// Interleaved 2 of 5), modulo 11 (ISBN-10, ISSN), Code 39 and UPS.
//
// Nothing is refused: the characters a scheme does not use (separators,
// blanks, anything else) are skipped, a short number gets the check digit of
// the digits it has, and a long one is cut to the scheme's length. The *check
// functions return the check value as an INTEGER; the others return the
// number with its check value appended, grouped where the code has groups.
#include "checksum_functions/checkdigits.h"

#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "udf/registry.h"

namespace {

constexpr char kCode39[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%";  // values 10 to 42
constexpr char kUpsTo[] = "23456789012345678901234567";          // digit of 'A' to 'Z'

// Interleaved 2 of 5 has no fixed length; its text result of 256 bytes holds
// 254 digits, the check digit and the terminator, and the check function's
// working copy 255 digits. Longer inputs are cut there like any other code.
constexpr int kTwoOfFiveText = 255;   // code length passed for twooffive
constexpr int kTwoOfFiveCheck = 256;  // and for twooffivecheck

inline bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Takes the first n - 1 digits (all when n is 0); returns how many.
std::size_t take_digits(const char* in, int n, char* out) {
    const std::size_t want = n > 0 ? static_cast<std::size_t>(n - 1) : static_cast<std::size_t>(-1);
    std::size_t k = 0;
    for (; *in && k < want; ++in)
        if (is_digit(*in)) out[k++] = *in;
    out[k] = '\0';
    return k;
}

// Lays out taken into groups of the given sizes with sep between them. A
// separator is written as soon as its group is full, so a number ending at a
// group boundary keeps its separator ("1" as 1-5-3 is "1-").
char* group(char* out, const char* taken, std::initializer_list<int> sizes, char sep) {
    const int last = static_cast<int>(sizes.size()) - 1;
    int gi = 0;
    for (int size : sizes) {
        if (!*taken) break;
        int j = 0;
        for (; j < size && *taken; ++j) *out++ = *taken++;
        if (j == size && gi < last) *out++ = sep;
        ++gi;
    }
    *out = '\0';
    return out;
}

// A text result of size bytes: prefix, body, sep and the check value in
// decimal (0 to 10). size covers the longest body the caller can pass.
char* text_result(std::size_t size, const char* prefix, const char* body, const char* sep, int check) {
    auto* r = static_cast<char*>(udf::result_alloc(size));
    if (!r) return nullptr;
    char* p = r;
    for (const char* part : {prefix, body, sep})
        for (; *part; ++part) *p++ = *part;
    if (check >= 10) *p++ = static_cast<char>('0' + check / 10);
    *p++ = static_cast<char>('0' + check % 10);
    *p = '\0';
    return r;
}

ISC_LONG* gtin_check(const char* in, int n) {
    if (udf::any_null(in)) return nullptr;
    char digits[kTwoOfFiveCheck];
    return udf::result_value<ISC_LONG>(intern_gtincheck(in, n, digits));
}

ISC_LONG* mod11_check(const char* in, int n) {
    if (udf::any_null(in)) return nullptr;
    char digits[16];
    return udf::result_value<ISC_LONG>(intern_isbn10(in, n, digits));
}

// Digits followed by the check digit, in a result of n + 1 bytes.
char* gtin_text(const char* in, int n) {
    if (udf::any_null(in)) return nullptr;
    char digits[kTwoOfFiveText];
    const int check = intern_gtincheck(in, n, digits);
    return text_result(static_cast<std::size_t>(n) + 1, "", digits, "", check);
}

}  // namespace

UDF_EXPORT int intern_gtincheck(const char* input, int n, char* digits) {
    const std::size_t k = take_digits(input, n, digits);
    unsigned sum = 0;  // kept modulo 10
    for (std::size_t i = 0; i < k; ++i) {
        const unsigned weight = (k - 1 - i) % 2 == 0 ? 3 : 1;  // rightmost digit weighs 3
        sum = (sum + weight * static_cast<unsigned>(digits[i] - '0')) % 10;
    }
    return static_cast<int>((10 - sum) % 10);
}

UDF_EXPORT int intern_isbn10(const char* input, int n, char* digits) {
    const std::size_t k = take_digits(input, n, digits);
    unsigned sum = 0;  // kept modulo 11
    for (std::size_t i = 0; i < k; ++i) {
        const unsigned weight = static_cast<unsigned>((k - i + 1) % 11);  // rightmost digit weighs 2
        sum = (sum + weight * static_cast<unsigned>(digits[i] - '0')) % 11;
    }
    return static_cast<int>((11 - sum) % 11);
}

UDF_EXPORT char* intern_code39(const char* input, char* taken, char* check) {
    unsigned sum = 0;  // kept modulo 43
    for (; *input; ++input) {
        unsigned value;
        if (is_digit(*input)) {
            value = static_cast<unsigned>(*input - '0');
        } else if (const char* p = std::strchr(kCode39, *input)) {
            value = static_cast<unsigned>(p - kCode39) + 10;
        } else {
            continue;
        }
        sum = (sum + value) % 43;
        if (taken) *taken++ = *input;
    }
    if (taken) *taken = '\0';
    check[0] = sum < 10 ? static_cast<char>('0' + sum) : kCode39[sum - 10];
    check[1] = '\0';
    return check;
}

UDF_EXPORT int intern_upstn(const char* input, char* taken) {
    if (input[0] == '1' && input[1] == 'Z') input += 2;
    unsigned sum = 0;
    int k = 0;
    for (; *input && k < 15; ++input) {
        const char c = *input;
        unsigned value;
        if (is_digit(c)) value = static_cast<unsigned>(c - '0');
        else if (c >= 'A' && c <= 'Z') value = static_cast<unsigned>(kUpsTo[c - 'A'] - '0');
        else continue;
        taken[k++] = c;
        sum += k % 2 ? value : 2 * value;  // 1st, 3rd ... once; 2nd, 4th ... twice
    }
    taken[k] = '\0';
    return static_cast<int>((10 - sum % 10) % 10);
}

// ---- check values as INTEGER ----

UDF_EXPORT ISC_LONG* gtin8check(const char* s) { return gtin_check(s, 8); }
UDF_EXPORT ISC_LONG* upc12check(const char* s) { return gtin_check(s, 12); }
UDF_EXPORT ISC_LONG* gtin13check(const char* s) { return gtin_check(s, 13); }
UDF_EXPORT ISC_LONG* isbn13check(const char* s) { return gtin_check(s, 13); }
UDF_EXPORT ISC_LONG* gtin14check(const char* s) { return gtin_check(s, 14); }
UDF_EXPORT ISC_LONG* nve18check(const char* s) { return gtin_check(s, 18); }
UDF_EXPORT ISC_LONG* twooffivecheck(const char* s) { return gtin_check(s, kTwoOfFiveCheck); }
UDF_EXPORT ISC_LONG* isbn10check(const char* s) { return mod11_check(s, 10); }
UDF_EXPORT ISC_LONG* issn8check(const char* s) { return mod11_check(s, 8); }

UDF_EXPORT ISC_LONG* upstncheck(const char* s) {
    if (udf::any_null(s)) return nullptr;
    char taken[16];
    return udf::result_value<ISC_LONG>(intern_upstn(s, taken));
}

UDF_EXPORT char* code39check(const char* s) {
    if (udf::any_null(s)) return nullptr;
    auto* r = static_cast<char*>(udf::result_alloc(2));
    if (r) intern_code39(s, nullptr, r);
    return r;
}

// ---- numbers with their check value ----

UDF_EXPORT char* gtin8(const char* s) { return gtin_text(s, 8); }
UDF_EXPORT char* upc12(const char* s) { return gtin_text(s, 12); }
UDF_EXPORT char* gtin13(const char* s) { return gtin_text(s, 13); }
UDF_EXPORT char* gtin14(const char* s) { return gtin_text(s, 14); }
UDF_EXPORT char* nve18(const char* s) { return gtin_text(s, 18); }
UDF_EXPORT char* twooffive(const char* s) { return gtin_text(s, kTwoOfFiveText); }

UDF_EXPORT char* isbn13(const char* s) {
    if (udf::any_null(s)) return nullptr;
    char digits[13], laid[16];
    const int check = intern_gtincheck(s, 13, digits);
    group(laid, digits, {3, 1, 5, 3}, '-');
    return text_result(18, "", laid, "-", check);
}

UDF_EXPORT char* isbn10(const char* s) {
    if (udf::any_null(s)) return nullptr;
    char digits[10], laid[12];
    const int check = intern_isbn10(s, 10, digits);
    group(laid, digits, {1, 5, 3}, '-');
    return text_result(15, "", laid, "-", check);
}

UDF_EXPORT char* issn8(const char* s) {
    if (udf::any_null(s)) return nullptr;
    char digits[8], laid[9];
    const int check = intern_isbn10(s, 8, digits);
    group(laid, digits, {4, 3}, '-');
    return text_result(11, "", laid, "", check);
}

UDF_EXPORT char* upstn(const char* s) {
    if (udf::any_null(s)) return nullptr;
    char taken[16], laid[18];
    const int check = intern_upstn(s, taken);
    group(laid, taken, {6, 2, 7}, ' ');
    return text_result(22, "1Z ", laid, "", check);
}

UDF_EXPORT char* code39(const char* s) {
    if (udf::any_null(s)) return nullptr;
    const std::size_t len = std::strlen(s);
    auto* r = static_cast<char*>(udf::result_alloc(len + 2));
    if (!r) return nullptr;
    char check[2];
    intern_code39(s, r, check);
    std::strcat(r, check);
    return r;
}

// Codes are read as bytes (CHARACTER SET NONE): only ASCII digits and letters
// count, so any client text is accepted without transliteration.
UDF_REGISTER_WITH_INTERNALS(
    UDF_INTERNALS("intern_gtincheck", "intern_isbn10", "intern_code39", "intern_upstn"),
    UDF_FUNCTION(gtin8check, ret(Type::Integer), {cstring("number", kShort, Charset::None)})
        .doc("The GS1 modulo-10 check digit of the first 7 digits of the text (other characters are skipped).")
        .example("gtin8check('9638507')", "4"),
    UDF_FUNCTION(upc12check, ret(Type::Integer), {cstring("number", kShort, Charset::None)})
        .doc("The GS1 modulo-10 check digit of the first 11 digits of the text, as in a UPC-A code.")
        .example("upc12check('036000-29145')", "2"),
    UDF_FUNCTION(gtin13check, ret(Type::Integer), {cstring("number", kShort, Charset::None)})
        .doc("The GS1 modulo-10 check digit of the first 12 digits of the text, as in an EAN/GTIN-13 code; a "
             "shorter number gets the check digit of the digits it has.")
        .example("gtin13check('400638133393')", "1"),
    UDF_FUNCTION(isbn13check, ret(Type::Integer), {cstring("number", kShort, Charset::None)})
        .doc("The check digit of an ISBN-13 from its first 12 digits (GS1 modulo 10; hyphens are skipped).")
        .example("isbn13check('978-0-306-40615')", "7"),
    UDF_FUNCTION(gtin14check, ret(Type::Integer), {cstring("number", kShort, Charset::None)})
        .doc("The GS1 modulo-10 check digit of the first 13 digits of the text, as in a GTIN-14 code.")
        .example("gtin14check('0 0012345 60001')", "2"),
    UDF_FUNCTION(nve18check, ret(Type::Integer), {cstring("number", kShort, Charset::None)})
        .doc("The GS1 modulo-10 check digit of the first 17 digits of the text, as in an NVE/SSCC shipping unit "
             "number.")
        .example("nve18check('10614141123456789')", "7"),
    UDF_FUNCTION(twooffivecheck, ret(Type::Integer), {cstring("number", kShort, Charset::None)})
        .doc("The GS1 modulo-10 check digit of the digits of the text (up to 255), as in an Interleaved 2 of 5 "
             "code.")
        .example("twooffivecheck('1234567')", "0"),
    UDF_FUNCTION(isbn10check, ret(Type::Integer), {cstring("number", kShort, Charset::None)})
        .doc("The modulo-11 check value of an ISBN-10 from its first 9 digits, 0 to 10 (10 is the value written as "
             "X on books).")
        .example("isbn10check('0-8044-2957')", "10")
        .example("isbn10check('123456007')", "0"),
    UDF_FUNCTION(issn8check, ret(Type::Integer), {cstring("number", kShort, Charset::None)})
        .doc("The modulo-11 check value of an ISSN from its first 7 digits, 0 to 10.")
        .example("issn8check('2049-363')", "0"),
    UDF_FUNCTION(upstncheck, ret(Type::Integer), {cstring("number", kShort, Charset::None)})
        .doc("The check digit of a UPS tracking number: a leading 1Z is skipped, then up to 15 digits and capital "
             "letters count (letters by the UPS table).")
        .example("upstncheck('1Z12345E020527168')", "6"),
    UDF_FUNCTION(code39check, ret_cstring(1, Charset::None), {cstring("text", kShort, Charset::None)})
        .doc("The modulo-43 check character of a Code 39 text; only digits, capital letters and - . space $ / + % "
             "count.")
        .example("code39check('WIKIPEDIA')", "$"),
    UDF_FUNCTION(gtin8, ret_cstring(8, Charset::None), {cstring("number", kShort, Charset::None)})
        .doc("The first 7 digits of the text followed by their GS1 check digit.")
        .example("gtin8('9638507')", "96385074"),
    UDF_FUNCTION(upc12, ret_cstring(12, Charset::None), {cstring("number", kShort, Charset::None)})
        .doc("The first 11 digits of the text followed by their GS1 check digit (UPC-A).")
        .example("upc12('03600029145')", "036000291452"),
    UDF_FUNCTION(gtin13, ret_cstring(13, Charset::None), {cstring("number", kShort, Charset::None)})
        .doc("The first 12 digits of the text followed by their GS1 check digit (EAN/GTIN-13); surplus digits are "
             "dropped.")
        .example("gtin13('4006381333931234')", "4006381333931")
        .example("gtin13('123')", "1236"),
    UDF_FUNCTION(gtin14, ret_cstring(14, Charset::None), {cstring("number", kShort, Charset::None)})
        .doc("The first 13 digits of the text followed by their GS1 check digit (GTIN-14).")
        .example("gtin14('1001234567890')", "10012345678902"),
    UDF_FUNCTION(nve18, ret_cstring(18, Charset::None), {cstring("number", kShort, Charset::None)})
        .doc("The first 17 digits of the text followed by their GS1 check digit (NVE/SSCC).")
        .example("nve18('1 0614141 123456789')", "106141411234567897"),
    UDF_FUNCTION(twooffive, ret_cstring(255, Charset::None), {cstring("number", kShort, Charset::None)})
        .doc("The digits of the text (up to 254) followed by their GS1 check digit, for an Interleaved 2 of 5 code.")
        .example("twooffive('12-34')", "12348"),
    UDF_FUNCTION(isbn13, ret_cstring(17, Charset::None), {cstring("number", kShort, Charset::None)})
        .doc("The first 12 digits of the text as an ISBN-13 grouped 3-1-5-3 with hyphens, followed by a hyphen and "
             "the check digit.")
        .example("isbn13('978-3-16-148410')", "978-3-16148-410-0"),
    UDF_FUNCTION(isbn10, ret_cstring(14, Charset::None), {cstring("number", kShort, Charset::None)})
        .doc("The first 9 digits of the text as an ISBN-10 grouped 1-5-3 with hyphens, followed by a hyphen and the "
             "check value (a value of ten is written 10, not X).")
        .example("isbn10('0-306-40615')", "0-30640-615-2")
        .example("isbn10('316148410')", "3-16148-410-10"),
    UDF_FUNCTION(issn8, ret_cstring(10, Charset::None), {cstring("number", kShort, Charset::None)})
        .doc("The first 7 digits of the text as an ISSN: four digits, a hyphen, three digits and the check value "
             "(ten is written 10).")
        .example("issn8('0317847')", "0317-8471"),
    UDF_FUNCTION(upstn, ret_cstring(21, Charset::None), {cstring("number", kShort, Charset::None)})
        .doc("A UPS tracking number laid out as 1Z, then groups of 6, 2 and 7 characters and the check digit.")
        .example("upstn('1Z12345E020527168')", "1Z 12345E 02 05271686"),
    UDF_FUNCTION(code39, ret_cstring(kShort + 1, Charset::None), {cstring("text", kShort, Charset::None)})
        .doc("The Code 39 characters of the text (digits, capital letters, - . space $ / + %; others dropped) "
             "followed by their modulo-43 check character.")
        .example("code39('CODE39')", "CODE39W")
        .example("code39('abc-1')", "-1."))
