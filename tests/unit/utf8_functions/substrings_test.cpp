// UTF-8 substrings by unit position, through the C entry points.
#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <string>

#include "support/results.h"
#include "unit/utf8_functions/utf8_check.h"
#include "utf8_functions/substrings.h"

namespace {

using res::Text;
using res::text;
using u8test::kFffd;
using u8test::times;

// A count above the length gives the whole text, zero or less gives the empty one. "a😀" has 3
// units: the left 2 end in a lone high surrogate, which comes out as U+FFFD, while the right 2 are
// the complete pair.
TEST(Utf8LeftRight, CountUnits) {
    struct Case {
        const char* s;
        ISC_LONG n;
        std::string left, right;
    };
    const Case cases[] = {
        {"äöü", 2, "äö", "öü"}, {"äöü", 5, "äöü", "äöü"},       {"äöü", 0, "", ""},          {"äöü", -3, "", ""},
        {"", 2, "", ""},        {"a😀", 3, "a😀", "a😀"},          {"a😀", 2, "a" + kFffd, "😀"},  // left cuts the pair
        {"😀b", 1, kFffd, "b"},  {"abc", INT_MAX, "abc", "abc"}, {"abc", INT_MIN, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.s) + " " + std::to_string(c.n));
        EXPECT_EQ(text(u_left(c.s, &c.n)), c.left);
        EXPECT_EQ(text(u_right(c.s, &c.n)), c.right);
    }
    const ISC_LONG one = 1;
    EXPECT_EQ(u_left(nullptr, &one), nullptr);
    EXPECT_EQ(u_right("a", nullptr), nullptr);
}

// Positions start at 0. A negative start gives the empty text and is not moved up to 0, and a
// count past the end is cut to what is there. The INT_MAX cases guard the end position: 1 +
// INT_MAX would overflow if start and count were simply added as ints.
TEST(Utf8Mid, StartAndCountInUnits) {
    struct Case {
        const char* s;
        ISC_LONG start, count;
        std::string want;
    };
    const Case cases[] = {
        {"äöüß", 1, 2, "öü"}, {"äöüß", -1, 2, ""},           {"äöüß", 0, 0, ""},        {"äöüß", 2, -1, ""},
        {"äöüß", 4, 1, ""},   {"äöüß", 3, 100, "ß"},         {"a😀b", 1, 2, "😀"},        {"a😀b", 2, 2, kFffd + "b"},
        {"a😀b", 1, 1, kFffd}, {"abc", INT_MAX, INT_MAX, ""}, {"abc", 1, INT_MAX, "bc"}, {"abc", INT_MIN, 5, ""},
        {"", 0, 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.s) + " " + std::to_string(c.start) + " " + std::to_string(c.count));
        EXPECT_EQ(text(u_mid(c.s, &c.start, &c.count)), c.want);
    }
}

// Positions start at 0, and one outside the text changes nothing. An empty text gives NULL,
// whereas "x" without its only unit gives an empty text.
TEST(Utf8Strrm, RemovesOneUnit) {
    struct Case {
        const char* s;
        ISC_LONG pos;
        Text want;
    };
    const Case cases[] = {
        {"abc", 1, "ac"}, {"abc", 5, "abc"},      {"abc", -1, "abc"}, {"abc", 2, "ab"},        {"", 0, std::nullopt},
        {"äöü", 0, "öü"}, {"a😀", 1, "a" + kFffd}, {"x", 0, ""},       {"abc", INT_MAX, "abc"},
    };
    for (const Case& c : cases) EXPECT_EQ(text(u_strrm(c.s, &c.pos)), c.want) << c.s << " " << c.pos;
}

// Unlike in u_mid and u_strrm, positions start at 1: 3 and 2 on "abcdef" take out "cd". A position
// of 0 or less works at the front, one past the end appends, and a negative count removes nothing.
TEST(Utf8Strstuff, RemovesAndInserts) {
    struct Case {
        const char* s;
        ISC_LONG pos, count;
        const char* ins;
        std::string want;
    };
    const Case cases[] = {
        {"abcdef", 3, 2, "XY", "abXYef"},
        {"abcdef", 3, 0, "XY", "abXYcdef"},
        {"abcdef", 0, 0, "XY", "XYabcdef"},
        {"abcdef", 99, 2, "XY", "abcdefXY"},
        {"abcdef", 3, 99, "", "ab"},
        {"abcdef", 3, -5, "XY", "abXYcdef"},
        {"äöü", 2, 1, "ß", "äßü"},
        {"abc", INT_MIN, INT_MAX, "Z", "Z"},
        {"abc", INT_MAX, INT_MAX, "Z", "abcZ"},
        {"abc", 1, INT_MIN, "", "abc"},
        {"a😀b", 2, 1, "", "a" + kFffd + "b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.s) + " " + std::to_string(c.pos) + " " + std::to_string(c.count));
        EXPECT_EQ(text(u_strstuff(c.s, &c.pos, &c.count, c.ins)), c.want);
    }
}

// Stuffed beyond 8,191 characters: handed over as 8,191 and a '~' for the
// server to refuse, also when the excess is blank or the text four-byte.
TEST(Utf8Strstuff, BeyondTheDeclarationIsHandedOverForTheServerToRefuse) {
    const std::string pairs = times("😀", 8190), blanks(8000, ' '), more(1000, ' ');
    const ISC_LONG two = 2, one = 1, zero = 0;
    // Units 2 and 3 are the low half of the first emoji and the high half of the second, so a
    // broken half stays on each side of the inserted text. 1 + 7 + 1 characters plus 8,182 of the
    // remaining 8,188 emojis make up the 8,191.
    EXPECT_EQ(text(u_strstuff(pairs.c_str(), &two, &two, "abc def")), kFffd + "abc def" + kFffd + times("😀", 8182) + "~");
    // 9,000 blanks in all. The '~' keeps the excess from passing as trailing blanks.
    EXPECT_EQ(text(u_strstuff(blanks.c_str(), &one, &zero, more.c_str())), std::string(8191, ' ') + "~");
}

// Reversed by character: a pair keeps its two units in order.
TEST(Utf8Reverse, KeepsSupplementaryCharactersWhole) {
    const std::pair<const char*, const char*> cases[] = {
        {"aäb", "bäa"}, {"a😀b", "b😀a"}, {"😀😁", "😁😀"}, {"", ""}, {"Щука", "акуЩ"}, {"𝄞x", "x𝄞"},
    };
    for (auto& [in, want] : cases) EXPECT_EQ(text(u_reverse(in)), want) << in;
    const std::string long_text = times("ab😀ж", 1000);
    // Reversing twice has to restore the text. The inner result is a temporary that lives until
    // the end of the full expression, so its c_str() stays valid during the outer call.
    EXPECT_EQ(text(u_reverse(text(u_reverse(long_text.c_str()))->c_str())), long_text);
}

// Only the first unit of c counts, so ",x" squeezes commas and leaves x alone. A run shrinks to
// one unit and does not vanish, also at the ends: ",,a,," becomes ",a,". An empty c gives NULL, an
// empty s an empty text.
TEST(Utf8Repeattrim, SqueezesRunsOfTheFirstUnit) {
    struct Case {
        const char *s, *c;
        Text want;
    };
    const Case cases[] = {
        {"a,,,b,,c", ",", "a,b,c"},
        {",,a,,", ",x", ",a,"},
        {"ääääb", "ä", "äb"},
        {"abc", "", std::nullopt},
        {"", ",", ""},
        {"😀😀", "😀", "😀😀"},  // only the high surrogate is squeezed, never twice in a row
        {"aaa", "a", "a"},
    };
    for (const Case& c : cases) EXPECT_EQ(text(u_repeattrim(c.s, c.c)), c.want) << c.s;
    // Unlike repeattrim, a NULL character is a NULL result.
    EXPECT_EQ(u_repeattrim("a,,b", nullptr), nullptr);
}

}  // namespace
