// NULL replacement, aif, the constants and the version text, through the C
// entry points.
#include <gtest/gtest.h>
#include <malloc.h>

#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>

#include "misc_functions/constants.h"
#include "misc_functions/nullhelpers.h"
#include "misc_functions/version.h"
#include "support/results.h"
#include "udf/frame.h"

namespace {

using res::present;
using res::text;

// An empty text counts as present, so snvl("", "b") keeps "". With every argument missing the
// result is still a value, 0 or the empty text, and not NULL.
TEST(Nvl, FirstPresentValueElseZero) {
    const double a = 1.5, b = -2.25;
    EXPECT_EQ(present(dnvl(&a, &b)), 1.5);
    EXPECT_EQ(present(dnvl(nullptr, &b)), -2.25);
    EXPECT_EQ(present(dnvl(&a, nullptr)), 1.5);
    EXPECT_EQ(present(dnvl(nullptr, nullptr)), 0.0);
    const ISC_LONG x = 7, y = 5;
    EXPECT_EQ(present(invl(&x, &y)), 7);
    EXPECT_EQ(present(invl(nullptr, &y)), 5);
    EXPECT_EQ(present(invl(nullptr, nullptr)), 0);
    EXPECT_EQ(text(snvl("a", "b")), "a");
    EXPECT_EQ(text(snvl(nullptr, "b")), "b");
    EXPECT_EQ(text(snvl("", "b")), "");
    EXPECT_EQ(text(snvl(nullptr, nullptr)), "");
}

// An infinite or NaN value chosen is NULL: the server refuses it as a result.
TEST(Nvl, NonFiniteValueIsNull) {
    // The finite check applies to the value chosen, after the choice. An infinite first value does
    // not fall through to b, and an infinity in the branch not taken does no harm, as the last
    // case shows.
    const double inf = INFINITY, nan = NAN, b = 2.5;
    EXPECT_EQ(dnvl(&inf, &b), nullptr);
    EXPECT_EQ(dnvl(nullptr, &nan), nullptr);
    EXPECT_EQ(dnvl2("x", &nan, &b), nullptr);
    EXPECT_EQ(dnvl2(nullptr, &b, &inf), nullptr);
    EXPECT_EQ(present(dnvl2(nullptr, &inf, &b)), 2.5);
}

// The 2-forms choose by x alone: a missing chosen value is 0, not the other one.
TEST(Nvl2, ChoosesByFirstArgument) {
    // The first argument serves as a presence flag: its content is irrelevant, and "" selects the
    // same branch as "x".
    const double a = 1.5, b = 2.5;
    EXPECT_EQ(present(dnvl2("x", &a, &b)), 1.5);
    EXPECT_EQ(present(dnvl2("", &a, &b)), 1.5);
    EXPECT_EQ(present(dnvl2(nullptr, &a, &b)), 2.5);
    EXPECT_EQ(present(dnvl2("x", nullptr, &b)), 0.0);
    EXPECT_EQ(present(dnvl2(nullptr, &a, nullptr)), 0.0);
    const ISC_LONG i = 10, j = 20;
    EXPECT_EQ(present(invl2("x", &i, &j)), 10);
    EXPECT_EQ(present(invl2(nullptr, &i, &j)), 20);
    EXPECT_EQ(present(invl2("x", nullptr, &j)), 0);
    EXPECT_EQ(present(invl2(nullptr, &i, nullptr)), 0);
    EXPECT_EQ(text(snvl2("x", "y", "n")), "y");
    EXPECT_EQ(text(snvl2(nullptr, "y", "n")), "n");
    EXPECT_EQ(text(snvl2("x", nullptr, "n")), "");
    EXPECT_EQ(text(snvl2(nullptr, "y", nullptr)), "");
}

// One comparison, a op b, and whether it should select the then text.
struct AifCase {
    const char *a, *op, *b;
    bool then;
};

TEST(Aif, ComparesUnderTheOperator) {
    // A leading n compares the operands as single precision numbers; without it they compare as
    // texts. Floats near 0.1 are about 7.5e-9 apart, so 0.100000001 falls on the same float as 0.1
    // and 0.1000001 does not. NaN follows the usual rule that it is unequal even to itself, so n<>
    // holds and the other operators tried do not. An operator outside the known set, including one
    // with a stray blank, selects the else text and is not an error.
    const AifCase cases[] = {
        {"10", "n>", "9", true},
        {"10", ">", "9", false},  // texts: "1" sorts before "9"
        {"10", "=", "10.0", false},
        {"10", "n=", "10.0", true},
        {"0.1", "n=", "0.100000001", true},  // equal in single precision
        {"0.1", "n=", "0.1000001", false},
        {"nan", "n<>", "nan", true},
        {"nan", "n=", "nan", false},
        {"nan", "n<", "1", false},
        {"nan", "n>=", "nan", false},
        {"abc", "n<", "1", true},  // no number reads as 0
        {"abc", "n=", "xyz", true},
        {" 5x", "n=", "5", true},  // leading blanks, longest prefix
        {"1", "n<=", "1", true},
        {"2", "n>=", "1", true},
        {"1", "n>", "1", false},
        {"1e3", "n=", "1000", true},
        {"-1", "n<", "0", true},
        {"1e300", "n=", "1e301", true},
        {"1e300", "n>", "1e301", false},  // both +inf in single precision
        {"-1e39", "n<", "-1e300", false},
        {"-1e39", "n<", "0", true},
        {"3.5e38", "n>", "3.4e38", true},
        // Just above FLT_MAX rounds to FLT_MAX; from half a unit above, to infinity.
        {"3.4028235e38", "n=", "3.4028234e38", true},
        {"-3.4028235e38", "n=", "-3.4028234e38", true},
        {"3.4028235677973366e38", "n>", "3.4028234e38", true},
        {"3.4028235677973362e38", "n=", "3.4028234e38", true},
        {"abc", "=", "abc", true},
        {"abc", "<>", "abd", true},
        {"abc", "<", "abd", true},
        {"abd", ">", "abc", true},
        {"abc", "<=", "abc", true},
        {"abc", ">=", "abd", false},
        {"\xE9", ">", "z", true},  // bytes compare unsigned
        {"", "<", "a", true},
        {"a", "!=", "b", false},
        {"a", " =", "a", false},
        {"a", "==", "a", false},
        {"1", "n", "1", false},
        {"1", "n==", "1", false},
        {"1", "", "1", false},
    };
    for (auto& c : cases) {
        // The operands appear in any failure message, since the loop runs every row through the
        // same line.
        SCOPED_TRACE(std::string(c.a) + " " + c.op + " " + c.b);
        EXPECT_EQ(text(aif(c.a, c.op, c.b, "yes", "no")), c.then ? "yes" : "no");
    }
}

TEST(Aif, ResultHoldsTheLongerTextAndNullsGiveNull) {
    // The buffer is sized for the longer of the two texts, not for the one chosen: here "no" is
    // returned, but the then text needs 23 characters and a terminator, 24 bytes.
    char* r = aif("a", "=", "b", "a much longer then text", "no");
    ASSERT_NE(r, nullptr);
    EXPECT_STREQ(r, "no");
    // malloc_usable_size may report more than was requested, so this is a lower bound and not an
    // equality.
    EXPECT_GE(malloc_usable_size(r), 24u);
    std::free(r);
    const char* args[5] = {"1", "=", "1", "t", "e"};
    // The array is rebuilt on each pass so that exactly one argument is missing. The comparison 1
    // = 1 selects the then text, yet a missing else text gives NULL too: the arguments count even
    // when they are not chosen.
    for (int i = 0; i < 5; ++i) {
        const char* a[5] = {args[0], args[1], args[2], args[3], args[4]};
        a[i] = nullptr;
        EXPECT_EQ(aif(a[0], a[1], a[2], a[3], a[4]), nullptr) << i;
    }
}

TEST(Constants, ExactValues) {
    // These functions return plain numbers and not allocated results, so nothing is unwrapped or
    // freed. The comparisons are exact, which requires the very double each literal denotes.
    EXPECT_EQ(pi(), M_PI);
    EXPECT_EQ(euler(), M_E);
    EXPECT_EQ(c(), 299792458);
    EXPECT_EQ(g(), 9.80665);
    EXPECT_EQ(k(), -273.15);
}

TEST(Version, TextInA255ByteBuffer) {
    char* r = version();
    // Stops the test here on NULL, since the lines below read the buffer.
    ASSERT_NE(r, nullptr);
    EXPECT_STREQ(r, "velko 20090925");
    // The text takes 15 bytes with its terminator, but the buffer must offer the full 255 whatever
    // the text's length.
    EXPECT_GE(malloc_usable_size(r), 255u);
    std::free(r);
}

}  // namespace
