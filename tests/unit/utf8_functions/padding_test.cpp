// UTF-8 padding, through the C entry points.
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <string>

#include "support/results.h"
#include "unit/utf8_functions/utf8_check.h"
#include "utf8_functions/padding.h"

namespace {

using res::text;
using u8test::kFffd;
using u8test::times;

TEST(Utf8Pad, FillRepeatedFromItsStart) {
    struct Case {
        const char* s, *fill;
        ISC_LONG width;
        std::string left, right, center;
    };
    const Case cases[] = {
        {"äb", "*", 5, "***äb", "äb***", "**äb*"},
        {"ab", "-", 5, "---ab", "ab---", "--ab-"},
        {"x", "ab", 6, "ababax", "xababa", "abaxab"},
        {"ab", "", 5, "ab", "ab", "ab"},
        {"abcdef", "*", 3, "abcdef", "abcdef", "abcdef"},
        {"ab", "*", 2, "ab", "ab", "ab"},
        {"ab", "*", -4, "ab", "ab", "ab"},
        {"", "äö", 3, "äöä", "äöä", "äöä"},
        {"a", "😀", 4, "😀" + kFffd + "a", "a😀" + kFffd, "😀a" + kFffd},  // a pair cut by the width
        {"a", "ж", 4, "жжжa", "aжжж", "жжaж"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.s) + "|" + c.fill + "|" + std::to_string(c.width));
        EXPECT_EQ(text(u_padleft(c.s, c.fill, &c.width)), c.left);
        EXPECT_EQ(text(u_padright(c.s, c.fill, &c.width)), c.right);
        EXPECT_EQ(text(u_padcenter(c.s, c.fill, &c.width)), c.center);
    }
}

// Widths up to the longest CSTRING pad; beyond it no huge buffer is asked for.
TEST(Utf8Pad, WidthBeyondAnyCStringIsNull) {
    const ISC_LONG big = 32765, bigger = 32766, huge = INT_MAX;
    EXPECT_EQ(text(u_padleft("x", "ab", &big))->size(), 32765u);
    EXPECT_EQ(text(u_padright("x", "ab", &bigger)), std::nullopt);
    EXPECT_EQ(text(u_padcenter("x", "ab", &huge)), std::nullopt);
    // 32,765 three-byte units are more than any CSTRING: cut for the server to refuse.
    const auto r = text(u_padright("x", "ж", &big));
    ASSERT_TRUE(r.has_value());
    EXPECT_GT(r->size(), 32764u);
    EXPECT_LE(r->size(), 32768u);
    EXPECT_TRUE(u8test::well_formed(*r));
}

TEST(Utf8Pad, NullArguments) {
    const ISC_LONG w = 5;
    EXPECT_EQ(u_padleft(nullptr, "*", &w), nullptr);
    EXPECT_EQ(u_padright("a", nullptr, &w), nullptr);
    EXPECT_EQ(u_padcenter("a", "*", nullptr), nullptr);
}

TEST(Utf8Pad, LongTextsPastTheInPlaceBuffer) {
    const std::string s = times("ж", 300);
    const ISC_LONG w = 1000;
    EXPECT_EQ(text(u_padleft(s.c_str(), "ab", &w)), times("ab", 350) + s);
    EXPECT_EQ(text(u_padcenter(s.c_str(), "😀", &w)), times("😀", 175) + s + times("😀", 175));
}

}  // namespace
