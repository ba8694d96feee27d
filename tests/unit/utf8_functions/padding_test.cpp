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
        const char *s, *fill;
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

// Widths up to the longest CSTRING pad (and are handed over cut, below);
// beyond it no huge buffer is asked for.
TEST(Utf8Pad, WidthBeyondAnyCStringIsNull) {
    const ISC_LONG big = 32765, bigger = 32766, huge = INT_MAX;
    EXPECT_EQ(text(u_padleft("x", "ab", &big)), u8test::times("ab", 4095) + "a~");
    EXPECT_EQ(text(u_padright("x", "ab", &bigger)), std::nullopt);
    EXPECT_EQ(text(u_padcenter("x", "ab", &huge)), std::nullopt);
}

// A padded text of more than 8,191 characters reaches the server as 8,191 and
// a '~', whatever the fill: blanks beyond the limit would be dropped without
// an error, and a cut inside a character would be "Malformed string".
TEST(Utf8Pad, BeyondTheDeclarationIsHandedOverForTheServerToRefuse) {
    const ISC_LONG w9000 = 9000, w10923 = 10923, w32765 = 32765, w8191 = 8191;
    EXPECT_EQ(text(u_padright("X", " ", &w9000)), u8test::handed_over("X" + std::string(8999, ' ')));
    EXPECT_EQ(text(u_padcenter("X", " ", &w9000)), std::string(4500, ' ') + "X" + std::string(3690, ' ') + "~");
    EXPECT_EQ(text(u_padleft("x", "€", &w10923)), u8test::times("€", 8191) + "~");
    EXPECT_EQ(text(u_padright("x", "ж", &w32765)), "x" + u8test::times("ж", 8190) + "~");
    // A fill of surrogate pairs counts units: 8,191 of them are 4,096 characters.
    EXPECT_EQ(text(u_padleft("", "😀", &w8191)), u8test::times("😀", 4095) + u8test::kFffd);
    EXPECT_EQ(text(u_padright("X", " ", &w8191)), "X" + std::string(8190, ' '));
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
