// UTF-8 case mapping and comparison, through the C entry points.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "support/results.h"
#include "unit/utf8_functions/utf8_check.h"
#include "utf8_functions/case.h"

namespace {

using res::text;
using res::value;
using u8test::handed_over;
using u8test::times;
using u8test::well_formed;

TEST(Utf8UpperLower, FullCaseMapping) {
    struct Case {
        std::string in, upper, lower;
    };
    const Case cases[] = {
        {"straße", "STRASSE", "straße"},
        {"ÄÖÜ äöü", "ÄÖÜ ÄÖÜ", "äöü äöü"},
        {"ǆ ǅ Ǆ", "Ǆ Ǆ Ǆ", "ǆ ǆ ǆ"},
        {"Щука Ёж", "ЩУКА ЁЖ", "щука ёж"},
        {"ΐ", "\u0399\u0308\u0301", "ΐ"},  // one unit grows to three
        {"ﬃ", "FFI", "ﬃ"},
        {"İ", "İ", "i\u0307"},  // root locale, not Turkish
        {"𐐨𐐀", "𐐀𐐀", "𐐨𐐨"},     // Deseret, outside the BMP
        {"", "", ""},
        {"123 !?", "123 !?", "123 !?"},
        {times("aß", 300), times("ASS", 300), times("aß", 300)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(text(u_upper(c.in.c_str())), c.upper);
        EXPECT_EQ(text(u_lower(c.in.c_str())), c.lower);
        EXPECT_EQ(text(u_low_up(c.in.c_str(), 1)), c.upper);
        EXPECT_EQ(text(u_low_up(c.in.c_str(), 0)), c.lower);
    }
    EXPECT_EQ(u_upper(nullptr), nullptr);
    EXPECT_EQ(u_lower(nullptr), nullptr);
}

// A mapping that grows beyond the 8,191 characters of the declaration is
// handed over as 8,191 characters and a '~', which the server refuses
// instead of passing on a shortened text; so is one whose excess is blank.
TEST(Utf8UpperLower, GrowthBeyondTheDeclarationStaysOverLong) {
    const std::string in = times("ΐ", 8191);  // upper case: 24,573 characters, 49,146 bytes
    EXPECT_EQ(text(u_upper(in.c_str())), handed_over(times("\u0399\u0308\u0301", 8191)));
    const std::string blanks = "ß" + std::string(8190, ' ');  // 'SS': 8,192 characters
    EXPECT_EQ(text(u_upper(blanks.c_str())), "SS" + std::string(8189, ' ') + "~");
    // At the limit without growth: the whole text.
    const std::string fits = times("ж", 8191);
    EXPECT_EQ(text(u_upper(fits.c_str())), times("Ж", 8191));
}

TEST(Utf8Propercase, FirstLetterOrDigitOfEachWord) {
    const std::pair<const char*, const char*> cases[] = {
        {"o'neil mcdonald-smith", "O'Neil Mcdonald-Smith"},
        {"élan vital", "Élan Vital"},
        {"123abc", "123abc"},
        {"ЩУКА щука", "Щука Щука"},
        {"ǆemal", "Ǆemal"},    // the simple upper-case mapping, not title case
        {"straße", "Straße"},  // one unit for one unit
        {"", ""},
        {"a😀b", "A😀B"},  // surrogate units are no letters
    };
    for (auto& [in, want] : cases) EXPECT_EQ(text(u_propercase(in)), want) << in;
    EXPECT_EQ(u_propercase(nullptr), nullptr);
}

TEST(Utf8Rstrcmp, CodePointOrder) {
    auto sign = [](std::optional<ISC_LONG> v) { return v ? (*v > 0) - (*v < 0) : 99; };
    struct Case {
        const char *a, *b;
        int want;
    };
    const Case cases[] = {
        {"a", "b", -1}, {"b", "a", 1}, {"äb", "äb", 0},
        {"", "", 0},    {"", "a", -1}, {"\uFFFD", "😀", -1},  // code point order, where code unit order says otherwise
        {"Z", "a", -1},
    };
    for (const Case& c : cases) EXPECT_EQ(sign(value(u_rstrcmp(c.a, c.b))), c.want) << c.a << " / " << c.b;
    EXPECT_EQ(u_rstrcmp(nullptr, "a"), nullptr);
}

}  // namespace
