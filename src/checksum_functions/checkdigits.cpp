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
        if (is_digit(c))
            value = static_cast<unsigned>(c - '0');
        else if (c >= 'A' && c <= 'Z')
            value = static_cast<unsigned>(kUpsTo[c - 'A'] - '0');
        else
            continue;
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
UDF_REGISTER_WITH_INTERNALS(UDF_INTERNALS("intern_gtincheck", "intern_isbn10", "intern_code39", "intern_upstn"),
    UDF_FUNCTION(gtin8check, ret(Type::Integer), {cstring(kShort, Charset::None)}),
    UDF_FUNCTION(upc12check, ret(Type::Integer), {cstring(kShort, Charset::None)}),
    UDF_FUNCTION(gtin13check, ret(Type::Integer), {cstring(kShort, Charset::None)}),
    UDF_FUNCTION(isbn13check, ret(Type::Integer), {cstring(kShort, Charset::None)}),
    UDF_FUNCTION(gtin14check, ret(Type::Integer), {cstring(kShort, Charset::None)}),
    UDF_FUNCTION(nve18check, ret(Type::Integer), {cstring(kShort, Charset::None)}),
    UDF_FUNCTION(twooffivecheck, ret(Type::Integer), {cstring(kShort, Charset::None)}),
    UDF_FUNCTION(isbn10check, ret(Type::Integer), {cstring(kShort, Charset::None)}),
    UDF_FUNCTION(issn8check, ret(Type::Integer), {cstring(kShort, Charset::None)}),
    UDF_FUNCTION(upstncheck, ret(Type::Integer), {cstring(kShort, Charset::None)}),
    UDF_FUNCTION(code39check, ret_cstring(1, Charset::None), {cstring(kShort, Charset::None)}),
    UDF_FUNCTION(gtin8, ret_cstring(8, Charset::None), {cstring(kShort, Charset::None)}),
    UDF_FUNCTION(upc12, ret_cstring(12, Charset::None), {cstring(kShort, Charset::None)}),
    UDF_FUNCTION(gtin13, ret_cstring(13, Charset::None), {cstring(kShort, Charset::None)}),
    UDF_FUNCTION(gtin14, ret_cstring(14, Charset::None), {cstring(kShort, Charset::None)}),
    UDF_FUNCTION(nve18, ret_cstring(18, Charset::None), {cstring(kShort, Charset::None)}),
    UDF_FUNCTION(twooffive, ret_cstring(255, Charset::None), {cstring(kShort, Charset::None)}),
    UDF_FUNCTION(isbn13, ret_cstring(17, Charset::None), {cstring(kShort, Charset::None)}),
    UDF_FUNCTION(isbn10, ret_cstring(14, Charset::None), {cstring(kShort, Charset::None)}),
    UDF_FUNCTION(issn8, ret_cstring(10, Charset::None), {cstring(kShort, Charset::None)}),
    UDF_FUNCTION(upstn, ret_cstring(21, Charset::None), {cstring(kShort, Charset::None)}),
    UDF_FUNCTION(code39, ret_cstring(kShort + 1, Charset::None), {cstring(kShort, Charset::None)}))
