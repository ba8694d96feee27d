// Padding, trimming, collapsing, stripping and strrm, through the C entry points.
#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <string>

#include "string_functions/padding.h"
#include "support/results.h"
#include "udf/frame.h"

namespace {

using res::Text;
using res::text;

struct PadCase {
    const char* s;
    const char* fill;
    ISC_LONG width;
    Text right, left, center;
};

TEST(Pad, FillsToWidth) {
    const PadCase cases[] = {
        {"ab", "xyz", 7, "abxyzxy", "yzxyzab", "xyzabxy"},
        {"abc", "-", 2, "abc", "abc", "abc"},
        {"abc", "-", 6, "abc---", "---abc", "--abc-"},
        {"7", "0", 3, "700", "007", "070"},
        {"x", "ab", 6, "xababa", "bababx", "abaxab"},
        {"a", "*", 4, "a***", "***a", "**a*"},
        {"", "ab", 3, "aba", "bab", "aba"},
        {"abc", "-", 3, "abc", "abc", "abc"},
        {"abc", "-", 0, "abc", "abc", "abc"},
        {"abc", "-", -5, "abc", "abc", "abc"},
        {"abc", "-", INT_MIN, "abc", "abc", "abc"},
        {"ab", "", 6, "ab", "ab", "ab"},  // nothing to repeat: unpadded
        {"ab", "0123456789", 5, "ab012", "789ab", "01ab0"},
        {"ab", "-", 32765, "ab" + std::string(32763, '-'), std::string(32763, '-') + "ab",
         std::string(16382, '-') + "ab" + std::string(16381, '-')},
        {"ab", "-", 32766, std::nullopt, std::nullopt, std::nullopt},  // beyond any fetchable text
        {"ab", " ", 32767, std::nullopt, std::nullopt, std::nullopt},
        {"ab", "-", 2000000000, std::nullopt, std::nullopt, std::nullopt},
        {"ab", "", 2000000000, "ab", "ab", "ab"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(std::string(c.s) + " / " + c.fill + " / " + std::to_string(c.width));
        EXPECT_EQ(text(padright(c.s, c.fill, &c.width)), c.right);
        EXPECT_EQ(text(r_padright(c.s, &c.width, c.fill)), c.right);
        EXPECT_EQ(text(padleft(c.s, c.fill, &c.width)), c.left);
        EXPECT_EQ(text(r_padleft(c.s, &c.width, c.fill)), c.left);
        EXPECT_EQ(text(padcenter(c.s, c.fill, &c.width)), c.center);
    }
}

// Long fills wrap around at every length, not only at powers of two.
TEST(Pad, LongFillRepeatsInOrder) {
    const std::string fill = "abcdefghijk";
    const ISC_LONG w = 30001;
    const std::string r = *text(padright("", fill.c_str(), &w));
    const std::string l = *text(padleft("", fill.c_str(), &w));
    ASSERT_EQ(r.size(), 30001u);
    ASSERT_EQ(l.size(), 30001u);
    for (std::size_t i = 0; i < r.size(); ++i) {
        ASSERT_EQ(r[i], fill[i % fill.size()]) << i;
        ASSERT_EQ(l[l.size() - 1 - i], fill[fill.size() - 1 - i % fill.size()]) << i;
    }
}

struct TrimCase {
    const char* s;
    const char *l, *r, *lr;
};

TEST(Trim, WhiteSpaceAtTheEnds) {
    const TrimCase cases[] = {
        {" a b ", "a b ", " a b", "a b"},
        {" \t\n\v\f\r", "", "", ""},
        {"", "", "", ""},
        {"abc", "abc", "abc", "abc"},
        {"\t x\r\n", "x\r\n", "\t x", "x"},
        {"\xA0x\xA0", "\xA0x\xA0", "\xA0x\xA0", "\xA0x\xA0"},  // not white space in the C locale
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.s);
        EXPECT_EQ(text(ltrim(c.s)), c.l);
        EXPECT_EQ(text(rtrim(c.s)), c.r);
        EXPECT_EQ(text(lrtrim(c.s)), c.lr);
    }
}

TEST(RepeatTrim, CollapsesRunsOfTheFirstByte) {
    struct {
        const char* s;
        const char* c;
        const char* want;
    } const cases[] = {
        {"a,,,b,,c", ",", "a,b,c"},
        {"a,,,b,,c", ",;", "a,b,c"},
        {"a,,,b,,c", "", "a,,,b,,c"},
        {"a,,,b,,c", nullptr, "a,,,b,,c"},
        {",,a,,", ",", ",a,"},
        {"aaaa", "a", "a"},
        {"", ",", ""},
        {"a;;b", ",", "a;;b"},
    };
    for (auto& c : cases) EXPECT_EQ(text(repeattrim(c.s, c.c)), c.want) << c.s << " " << (c.c ? c.c : "NULL");
    EXPECT_EQ(repeattrim(nullptr, ","), nullptr);
    EXPECT_EQ(repeattrim(nullptr, nullptr), nullptr);
}

TEST(Strip, RemoveOrKeepSetMembers) {
    struct {
        const char* s;
        const char* set;
        const char *strip, *hold;
    } const cases[] = {
        {"a-b c", "- ", "abc", "- "},
        {"a-b c", "", "a-b c", ""},
        {"", "abc", "", ""},
        {"aabbcc", "cba", "", "aabbcc"},
        {"x\xE9y\xA0", "\xA0\xE9", "xy", "\xE9\xA0"},
        {"abc", "bb", "ac", "b"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.s);
        EXPECT_EQ(text(stripstring(c.s, c.set)), c.strip);
        EXPECT_EQ(text(stripstringhold(c.s, c.set)), c.hold);
    }
    EXPECT_EQ(text(digits("tel. 040/123")), "040123");
    EXPECT_EQ(text(digits("none")), "");
}

TEST(Strrm, RemovesOneByte) {
    const std::pair<ISC_LONG, Text> abc[] = {{1, "ac"}, {0, "bc"},  {2, "ab"},       {3, "ab"},
                                             {5, "ab"}, {-1, "ab"}, {INT_MIN, "ab"}, {INT_MAX, "ab"}};
    for (auto& [i, want] : abc) EXPECT_EQ(text(strrm("abc", &i)), want) << i;
    const ISC_LONG zero = 0;
    EXPECT_EQ(text(strrm("a", &zero)), "");
    EXPECT_EQ(strrm("", &zero), nullptr);
}

TEST(Findchar, MembersOfTheSet) {
    EXPECT_EQ(findchar('b', "abc"), -1);
    EXPECT_EQ(findchar('d', "abc"), 0);
    EXPECT_EQ(findchar('\0', "abc"), 0);
    EXPECT_EQ(findchar('a', ""), 0);
    EXPECT_EQ(findchar('\xE9', "\xE9"), -1);
}

TEST(Nulls, AnyNullArgumentGivesNull) {
    const ISC_LONG w = 5;
    for (auto f : {padright, padleft, padcenter}) {
        EXPECT_EQ(f(nullptr, "-", &w), nullptr);
        EXPECT_EQ(f("a", nullptr, &w), nullptr);
        EXPECT_EQ(f("a", "-", nullptr), nullptr);
    }
    for (auto f : {r_padright, r_padleft}) {
        EXPECT_EQ(f(nullptr, &w, "-"), nullptr);
        EXPECT_EQ(f("a", nullptr, "-"), nullptr);
        EXPECT_EQ(f("a", &w, nullptr), nullptr);
    }
    for (auto f : {ltrim, rtrim, lrtrim, digits}) EXPECT_EQ(f(nullptr), nullptr);
    for (auto f : {stripstring, stripstringhold}) {
        EXPECT_EQ(f(nullptr, "a"), nullptr);
        EXPECT_EQ(f("a", nullptr), nullptr);
    }
    EXPECT_EQ(strrm(nullptr, &w), nullptr);
    EXPECT_EQ(strrm("abc", nullptr), nullptr);
}

}  // namespace
