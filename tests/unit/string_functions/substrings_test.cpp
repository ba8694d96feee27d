// Substrings, positions, repetition, length and character constants, through
// the C entry points.
#include <gtest/gtest.h>
#include <malloc.h>

#include <climits>
#include <cstdlib>
#include <optional>
#include <string>

#include "string_functions/substrings.h"
#include "support/results.h"
#include "udf/frame.h"

namespace {

using res::Text;
using res::text;
using res::value;
using Int = std::optional<ISC_LONG>;

// Both integers are lvalues of the table because the entry points take their numbers by pointer,
// which also lets a null stand for a missing argument.
struct MidCase {
    const char* s;
    ISC_LONG start, count;
    const char* want;
};

// Start counts from 0 and the count is clamped to what is left: "abcdef" from 4 has only 2 bytes,
// so a count of 10 gives "ef". A negative start gives an empty text, it is not moved up to 0.
// Start 5 with INT_MAX must still give "f", although the sum of the two no longer fits 32 bits.
TEST(Mid, CutsAndClamps) {
    const MidCase cases[] = {
        {"abcdef", 2, 3, "cde"},     {"abcdef", 4, 10, "ef"},    {"abcdef", 6, 2, ""},
        {"abcdef", -1, 2, ""},       {"abcdef", 0, 0, ""},       {"abcdef", 0, -5, ""},
        {"abcdef", 0, 6, "abcdef"},  {"abcdef", 100, 1, ""},     {"", 0, 3, ""},
        {"abcdef", 5, INT_MAX, "f"}, {"abcdef", INT_MAX, 1, ""}, {"abcdef", INT_MIN, 3, ""},
        {"\xE9lan", 0, 2, "\xE9l"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(std::string(c.s) + " " + std::to_string(c.start) + " " + std::to_string(c.count));
        EXPECT_EQ(text(mid(c.s, &c.start, &c.count)), c.want);
        EXPECT_EQ(text(strcopy(c.s, &c.start, &c.count)), c.want);
    }
}

// Here "cde" needs start 3, where mid needs 2. Start 0 is outside the text and gives an empty
// result. INT_MIN is in the table because subtracting 1 from it to get a zero-based start would
// overflow.
TEST(Mid, OneBasedStart) {
    const MidCase cases[] = {
        {"abcdef", 1, 2, "ab"}, {"abcdef", 0, 2, ""},       {"abcdef", 3, 3, "cde"},
        {"abcdef", 7, 1, ""},   {"abcdef", INT_MIN, 2, ""}, {"abcdef", INT_MAX, 2, ""},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.start));
        EXPECT_EQ(text(mid1(c.s, &c.start, &c.count)), c.want);
    }
}

// A count far beyond the string must not allocate for the count.
TEST(Mid, HugeCountAllocatesOnlyTheResult) {
    const ISC_LONG start = 1, count = INT_MAX, n = INT_MAX;
    // Results are heap blocks that the caller releases with free. From start 1, mid yields "bc"
    // and mid1 yields "abc".
    for (char* r : {mid("abc", &start, &count), mid1("abc", &start, &count), right("abc", &n), left("abc", &n)}) {
        // This must come before the size check, since malloc_usable_size gives 0 for a null
        // pointer and the comparison would then pass.
        ASSERT_NE(r, nullptr);
        // The longest result needs 4 bytes with its terminator. The allocator may round a block
        // up, so the bound leaves room for that while still ruling out a block sized by the count.
        EXPECT_LT(malloc_usable_size(r), 64u);
        std::free(r);
    }
}

struct EndCase {
    const char* s;
    ISC_LONG n;
    const char *left, *right;
};

// With n = 2 on "abc" the right end starts at 3 - 2 = 1 and gives "bc". An n above the length
// gives the whole text, zero or less gives an empty one.
TEST(LeftRight, TakeFromEachEnd) {
    const EndCase cases[] = {
        {"abc", 5, "abc", "abc"}, {"abc", 2, "ab", "bc"}, {"abc", 0, "", ""},       {"abc", -2, "", ""},
        {"abc", 3, "abc", "abc"}, {"", 4, "", ""},        {"abc", INT_MIN, "", ""}, {"abc", INT_MAX, "abc", "abc"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.n);
        EXPECT_EQ(text(left(c.s, &c.n)), c.left);
        EXPECT_EQ(text(right(c.s, &c.n)), c.right);
    }
}

// Zero means "not found" in pos1 but "found at the very start" in the other two, so the three
// columns cannot be derived from one another without looking at the miss case.
struct FindCase {
    const char* pattern;
    const char* s;
    Int pos1, pos0, pos0null;  // strpos, strsub/substr, strsubnull/substrnull
};

// An empty pattern matches at the start, even in an empty text. "cd" occurs in "abcdcd" at 2 and
// 4, and the first one counts.
TEST(Positions, FirstOccurrence) {
    const FindCase cases[] = {
        {"cd", "abcdcd", 3, 2, 2},
        {"xy", "abcdcd", 0, -1, std::nullopt},
        {"", "abc", 1, 0, 0},
        {"", "", 1, 0, 0},
        {"abc", "ab", 0, -1, std::nullopt},
        {"a", "a", 1, 0, 0},
        {"\xE9", "caf\xE9", 4, 3, 3},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(std::string(c.pattern) + " in " + c.s);
        EXPECT_EQ(value(strpos(c.pattern, c.s)), c.pos1);
        EXPECT_EQ(value(strsub(c.pattern, c.s)), c.pos0);
        // substr and substrnull take the text first and the pattern second, the reverse of strpos,
        // strsub and strsubnull.
        EXPECT_EQ(value(substr(c.s, c.pattern)), c.pos0);
        EXPECT_EQ(value(strsubnull(c.pattern, c.s)), c.pos0null);
        EXPECT_EQ(value(substrnull(c.s, c.pattern)), c.pos0null);
    }
}

TEST(Positions, LongText) {
    // Each of the 30000 leading letters is a false start, being followed by another 'a'. The match
    // begins at offset 30000, which is 30001 counted from 1.
    std::string s(30000, 'a');
    s += "ab";
    EXPECT_EQ(value(strpos("ab", s.c_str())), 30001);
    EXPECT_EQ(value(stringlength(s.c_str())), 30002);
    EXPECT_EQ(value(stringlength("")), 0);
}

// strrepeat copies the whole of s, strofchar only its first character, so the same n can fit one
// function and be too long for the other.
struct RepeatCase {
    const char* s;
    ISC_LONG n;
    Text strrepeat, strofchar;
};

// The limit is 32765 bytes of result, and one byte more gives null, not a shortened text. It
// applies to the product and not to n: "abc" fits 10921 times (32763) but not 10922 times (32766).
// An empty s stays empty even for INT_MAX. The 1 << 30 case matters because 2 * 2^30 is 2^31,
// which overflows a signed 32-bit product.
TEST(Repeat, CopiesAndLimits) {
    const RepeatCase cases[] = {
        {"ab", 3, "ababab", "aaa"},
        {"ab", 0, "", ""},
        {"ab", -4, "", ""},
        {"", 5, "", ""},
        {"", INT_MAX, "", ""},
        {"xyz", 4, "xyzxyzxyzxyz", "xxxx"},
        {"ab", INT_MAX, std::nullopt, std::nullopt},  // beyond any CSTRING
        {"ab", 1 << 30, std::nullopt, std::nullopt},
        {"abc", 10922, std::nullopt, std::string(10922, 'a')},  // 32766 bytes of strrepeat
        {"abc", 10921,
         [] {
             std::string t;
             for (int i = 0; i < 10921; ++i) t += "abc";
             return t;
         }(),  // 32763 bytes
         std::string(10921, 'a')},
        {"x", 32765, std::string(32765, 'x'), std::string(32765, 'x')},
        {"x", 32766, std::nullopt, std::nullopt},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(std::string(c.s) + " x " + std::to_string(c.n));
        EXPECT_EQ(text(strrepeat(c.s, &c.n)), c.strrepeat);
        EXPECT_EQ(text(strofchar(c.s, &c.n)), c.strofchar);
    }
    // 4680 is the largest count for a seven-byte text, as 4681 copies would take 32767 bytes.
    std::string want;
    for (int i = 0; i < 4680; ++i) want += "abcdefg";  // 32760 bytes
    const ISC_LONG n = 4680;
    EXPECT_EQ(text(strrepeat("abcdefg", &n)), want);
}

// The boundary is the same 32765 bytes as for the repeating functions.
TEST(Repeat, Space) {
    const std::pair<ISC_LONG, Text> cases[] = {{3, "   "},
                                               {0, ""},
                                               {-1, ""},
                                               {INT_MIN, ""},
                                               {32765, std::string(32765, ' ')},
                                               {32766, std::nullopt},
                                               {32767, std::nullopt},
                                               {INT_MAX, std::nullopt}};
    for (auto& [n, want] : cases) EXPECT_EQ(text(space(&n)), want) << n;
}

TEST(Constants, SingleCharacters) {
    EXPECT_EQ(text(sqm()), "'");
    EXPECT_EQ(text(dqm()), "\"");
    // One byte, as in the Latin-1 family, not the two-byte UTF-8 form.
    EXPECT_EQ(text(nbsp()), "\xA0");
    EXPECT_EQ(text(tab()), "\t");
    EXPECT_EQ(text(lf()), "\n");
    EXPECT_EQ(text(crlf()), "\r\n");
}

// The number is reduced modulo 256: 321 - 256 = 65 and -191 + 256 = 65 both give "A". Multiples of
// 256, INT_MIN among them, give the byte 0, which ends the C string at once and so reads as an
// empty text.
TEST(Constants, CharacterTakesLowEightBits) {
    const std::pair<ISC_LONG, const char*> cases[] = {{65, "A"},     {321, "A"},   {256, ""},   {0, ""},
                                                      {255, "\xFF"}, {-1, "\xFF"}, {-191, "A"}, {INT_MIN, ""}};
    for (auto& [n, want] : cases) EXPECT_EQ(text(character(&n)), want) << n;
}

// The comparison is between addresses, so a copy with equal bytes would fail. The result is the
// caller's own buffer and must not be freed as a new block.
TEST(Identity, ReturnsTheArgumentItself) {
    char buf[] = "abc";
    EXPECT_EQ(r_c(buf), buf);
    EXPECT_EQ(r_c(nullptr), nullptr);
}

TEST(Nulls, AnyNullArgumentGivesNull) {
    const ISC_LONG one = 1;
    EXPECT_EQ(mid(nullptr, &one, &one), nullptr);
    EXPECT_EQ(mid("abc", nullptr, &one), nullptr);
    EXPECT_EQ(mid("abc", &one, nullptr), nullptr);
    EXPECT_EQ(strcopy("abc", nullptr, &one), nullptr);
    EXPECT_EQ(mid1("abc", &one, nullptr), nullptr);
    EXPECT_EQ(left(nullptr, &one), nullptr);
    EXPECT_EQ(left("abc", nullptr), nullptr);
    EXPECT_EQ(right(nullptr, &one), nullptr);
    EXPECT_EQ(right("abc", nullptr), nullptr);
    // These five share one signature, so a single loop can put a null in either place, whichever
    // of the two is the pattern.
    for (auto f : {strpos, strsub, strsubnull, substr, substrnull}) {
        EXPECT_EQ(f(nullptr, "abc"), nullptr);
        EXPECT_EQ(f("abc", nullptr), nullptr);
    }
    EXPECT_EQ(strrepeat(nullptr, &one), nullptr);
    EXPECT_EQ(strrepeat("a", nullptr), nullptr);
    EXPECT_EQ(strofchar(nullptr, &one), nullptr);
    EXPECT_EQ(strofchar("a", nullptr), nullptr);
    EXPECT_EQ(space(nullptr), nullptr);
    EXPECT_EQ(stringlength(nullptr), nullptr);
    EXPECT_EQ(character(nullptr), nullptr);
}

}  // namespace
