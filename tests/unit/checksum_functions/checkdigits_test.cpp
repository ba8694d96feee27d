// Check digits and article numbers through the C entry points.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "checksum_functions/checkdigits.h"
#include "support/results.h"

namespace {

using IntFn = ISC_LONG* (*)(const char*);
using TextFn = char* (*)(const char*);

using res::text;
using res::value;

struct IntCase {
    IntFn fn;
    const char* fn_name;
    const char* input;
    int expected;
};

// Published numbers (books, retail goods, GS1 examples), the short and long
// inputs the layout rules cover, and separators of every kind.
const IntCase kChecks[] = {
    {UDF_FN(gtin13check), "400638133393", 1},
    {UDF_FN(gtin13check), "4006381333931234", 1},  // surplus digits ignored
    {UDF_FN(gtin13check), "590123412345", 7},
    {UDF_FN(gtin13check), "", 0},
    {UDF_FN(gtin13check), "abc", 0},  // no digits at all
    {UDF_FN(gtin13check), "123", 6},
    {UDF_FN(isbn13check), "978-0-306-40615", 7},
    {UDF_FN(isbn13check), "978 0 13 110362", 7},  // The C Programming Language, 2nd ed.
    {UDF_FN(isbn13check), "978-0-201-89683", 1},
    {UDF_FN(gtin8check), "9638507", 4},
    {UDF_FN(gtin8check), "7351353", 7},
    {UDF_FN(upc12check), "03600029145", 2},
    {UDF_FN(upc12check), "01234567890", 5},
    {UDF_FN(gtin14check), "1001234567890", 2},
    {UDF_FN(gtin14check), "0-0012345-60001", 2},
    {UDF_FN(nve18check), "10614141123456789", 7},
    {UDF_FN(nve18check), "1 0614141 123456789", 7},
    {UDF_FN(twooffivecheck), "1234567", 0},
    {UDF_FN(twooffivecheck), "12-34", 8},
    {UDF_FN(isbn10check), "0-306-40615", 2},
    {UDF_FN(isbn10check), "0-13-110362", 8},
    {UDF_FN(isbn10check), "0-8044-2957", 10},  // printed with the check character X
    {UDF_FN(isbn10check), "316148410", 10},
    {UDF_FN(isbn10check), "123456007", 0},  // S mod 11 is 0
    {UDF_FN(isbn10check), "1", 9},
    {UDF_FN(isbn10check), "", 0},
    {UDF_FN(issn8check), "0317847", 1},
    {UDF_FN(issn8check), "2049-363", 0},
    {UDF_FN(issn8check), "0378-595", 5},
    {UDF_FN(issn8check), "2434-561", 10},  // printed with the check character X
    {UDF_FN(issn8check), "", 0},
    {UDF_FN(upstncheck), "1Z12345E020527168", 6},
    {UDF_FN(upstncheck), "12345E020527168", 6},  // without the prefix
    {UDF_FN(upstncheck), "1Z 12345E 02 0527168", 6},
    {UDF_FN(upstncheck), "1Z999AA1012345678", 4},
    {UDF_FN(upstncheck), "1Z999AA10123456784999", 4},  // cut after 15 characters
    {UDF_FN(upstncheck), "1z999aa1012345678", 7},      // lower case: no prefix, letters skipped
    {UDF_FN(upstncheck), "", 0},
};

TEST(CheckDigits, CheckValues) {
    for (const auto& c : kChecks) EXPECT_EQ(value(c.fn(c.input)), c.expected) << c.fn_name << "('" << c.input << "')";
}

struct TextCase {
    TextFn fn;
    const char* fn_name;
    const char* input;
    const char* expected;
};

const TextCase kTexts[] = {
    {UDF_FN(gtin13), "4006381333931234", "4006381333931"},
    {UDF_FN(gtin13), "123", "1236"},
    {UDF_FN(gtin13), "", "0"},
    {UDF_FN(gtin13), "5-901234-12345", "5901234123457"},
    {UDF_FN(upc12), "03600029145", "036000291452"},
    {UDF_FN(gtin8), "9638507", "96385074"},
    {UDF_FN(gtin14), "1001234567890", "10012345678902"},
    {UDF_FN(nve18), "1 0614141 123456789", "106141411234567897"},
    {UDF_FN(twooffive), "12-34", "12348"},
    {UDF_FN(isbn13), "978-3-16-148410", "978-3-16148-410-0"},
    {UDF_FN(isbn13), "9780306406157", "978-0-30640-615-7"},  // check digit replaced
    {UDF_FN(isbn13), "978", "978--2"},                       // ends at a group boundary: separator kept
    {UDF_FN(isbn13), "9783", "978-3--3"},
    {UDF_FN(isbn13), "97831", "978-3-1-6"},
    {UDF_FN(isbn13), "", "-0"},
    {UDF_FN(isbn10), "0-306-40615", "0-30640-615-2"},
    {UDF_FN(isbn10), "316148410", "3-16148-410-10"},
    {UDF_FN(isbn10), "0-8044-2957", "0-80442-957-10"},
    {UDF_FN(isbn10), "1", "1--9"},
    {UDF_FN(isbn10), "123456", "1-23456--0"},
    {UDF_FN(isbn10), "1234", "1-234-3"},
    {UDF_FN(isbn10), "03064061529999", "0-30640-615-2"},
    {UDF_FN(issn8), "0317847", "0317-8471"},
    {UDF_FN(issn8), "2434-561", "2434-56110"},
    {UDF_FN(issn8), "0317", "0317-4"},
    {UDF_FN(issn8), "", "0"},
    {UDF_FN(upstn), "1Z12345E020527168", "1Z 12345E 02 05271686"},
    {UDF_FN(upstn), "12345678", "1Z 123456 78 4"},
    {UDF_FN(upstn), "123456", "1Z 123456 7"},
    {UDF_FN(upstn), "", "1Z 0"},
    {UDF_FN(upstn), "1Z", "1Z 0"},
    {UDF_FN(upstn), "1Z999AA1012345678", "1Z 999AA1 01 23456784"},
    {UDF_FN(code39), "CODE39", "CODE39W"},
    {UDF_FN(code39), "abc-1", "-1."},
    {UDF_FN(code39), "ZG", "ZG8"},
    {UDF_FN(code39), "HELLO WORLD", "HELLO WORLD."},  // the blank is a Code 39 character
    {UDF_FN(code39), "$/+%", "$/+%X"},
    {UDF_FN(code39), "", "0"},
    {UDF_FN(code39), "\xC4\xE9*#", "0"},
    {UDF_FN(code39check), "CODE39", "W"},
    {UDF_FN(code39check), "WIKIPEDIA", "$"},
    {UDF_FN(code39check), "", "0"},
};

TEST(CheckDigits, TextResults) {
    for (const auto& c : kTexts) EXPECT_EQ(text(c.fn(c.input)), c.expected) << c.fn_name << "('" << c.input << "')";
}

TEST(CheckDigits, NullGivesNull) {
    for (IntFn f : {gtin8check, upc12check, gtin13check, isbn13check, gtin14check, nve18check, twooffivecheck,
                    isbn10check, issn8check, upstncheck})
        EXPECT_EQ(f(nullptr), nullptr);
    for (TextFn f : {code39check, gtin8, upc12, gtin13, gtin14, nve18, twooffive, isbn13, isbn10, issn8, upstn, code39})
        EXPECT_EQ(f(nullptr), nullptr);
}

// Interleaved 2 of 5 has no fixed length: the text result holds 254 digits and
// the check value 255, longer numbers are cut there (never written past).
TEST(CheckDigits, TwoOfFiveIsCutAtItsBuffers) {
    std::string digits;
    for (int i = 0; i < 300; ++i) digits += char('0' + (i * 7 + 3) % 10);
    char buf[301];
    const int check254 = intern_gtincheck(digits.substr(0, 254).c_str(), 0, buf);
    const int check255 = intern_gtincheck(digits.substr(0, 255).c_str(), 0, buf);
    EXPECT_EQ(text(twooffive(digits.c_str())), digits.substr(0, 254) + char('0' + check254));
    EXPECT_EQ(value(twooffivecheck(digits.c_str())), check255);
    EXPECT_EQ(value(twooffivecheck(digits.substr(0, 255).c_str())), check255);
    ASSERT_NE(check254, intern_gtincheck(digits.c_str(), 0, buf)) << "pick digits that tell the cut apart";
}

TEST(CheckDigits, InternalRoutinesReportTheTakenCharacters) {
    char buf[64];
    EXPECT_EQ(intern_gtincheck("4006-3813-3393-1xyz", 13, buf), 1);
    EXPECT_STREQ(buf, "400638133393");
    EXPECT_EQ(intern_gtincheck("12 34 56 78 90 12 34", 0, buf), 3);  // 0: every digit
    EXPECT_STREQ(buf, "12345678901234");
    EXPECT_EQ(intern_isbn10("ISBN 3-16-148410-X", 10, buf), 10);
    EXPECT_STREQ(buf, "316148410");
    char check[2];
    EXPECT_STREQ(intern_code39("a+B c", buf, check), "4");  // + 41, B 11, blank 38: 90 mod 43 = 4
    EXPECT_STREQ(buf, "+B ");
    EXPECT_EQ(intern_upstn("1Z1Z", buf), 5);  // only the first "1Z" is a prefix: 1 + 2 * 7
    EXPECT_STREQ(buf, "1Z");
}

// code39 keeps every Code 39 character of an input as long as the declaration
// allows; the result is input length + 2 bytes.
TEST(CheckDigits, Code39OfAFullLengthInput) {
    const std::string in(255, 'Z');  // 255 * 35 = 8925, mod 43 = 24: 'O'
    EXPECT_EQ(text(code39(in.c_str())), in + "O");
}

}  // namespace
