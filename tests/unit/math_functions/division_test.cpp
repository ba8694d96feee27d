// The division functions through the C entry points: r_z and r_dividezero,
// by-value results that read their arguments without a NULL test, and the
// guarded integer division.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

#include "math_functions/division.h"
#include "support/results.h"

namespace {

TEST(ByValue, RzReturnsItsArgument) {
    for (double x : {0.0, -0.0, 2.5, -273.15, 1e308, std::numeric_limits<double>::denorm_min()}) {
        const double r = r_z(&x);
        EXPECT_EQ(r, x);
        EXPECT_EQ(std::signbit(r), std::signbit(x)) << x;
    }
}

TEST(ByValue, DividezeroAnswersZForAZeroDivisor) {
    struct {
        double a, b, z, want;
    } const cases[] = {
        {1, 0, 99, 99}, {1, 4, 99, 0.25}, {1, -0.0, 99, 99},  // -0 equals 0
        {0, 0, -1, -1}, {-7, 2, 0, -3.5}, {0, 5, 99, 0},     {1, 3, 0, 1.0 / 3}, {6, 1e-300, 0, 6e300},
    };
    for (auto& c : cases) EXPECT_EQ(r_dividezero(&c.a, &c.b, &c.z), c.want) << c.a << " / " << c.b;
}

// What the server refuses as a result (see the SQL test) is still computed
// as IEEE division: no trap, no undefined behaviour.
TEST(ByValue, DividezeroOverflowAndNaNAreIeeeResults) {
    const double big = 1e308, tenth = 0.1, z = 0, nan = std::numeric_limits<double>::quiet_NaN(), one = 1;
    EXPECT_TRUE(std::isinf(r_dividezero(&big, &tenth, &z)));
    EXPECT_TRUE(std::isnan(r_dividezero(&one, &nan, &z)));  // NaN is not 0: divided by
    EXPECT_TRUE(std::isnan(r_dividezero(&nan, &one, &z)));
}

}  // namespace

// Integer division truncating toward zero, guarded against 0 and against the
// one quotient that traps (INT32_MIN / -1).
namespace {

struct IntDivision {
    ISC_LONG n, d;
    std::optional<ISC_LONG> quotient, remainder, divisible;
};

TEST(IntegerDivision, QuotientRemainderAndDivisibility) {
    constexpr ISC_LONG kMin = INT32_MIN, kMax = INT32_MAX;
    const IntDivision cases[] = {
        {-7, 3, -2, -1, 0},      {7, -3, -2, 1, 0},         {-7, 2, -3, -1, 0},       {12, 4, 3, 0, 1},
        {5, 0, 0, 0, 0},         {0, 0, 0, 0, 0},           {0, 5, 0, 0, 1},          {kMin, -1, std::nullopt, 0, 1},
        {kMin, 1, kMin, 0, 1},   {kMin, kMin, 1, 0, 1},     {kMax, kMin, 0, kMax, 0}, {kMin, kMax, -1, -1, 0},
        {kMax, -1, -kMax, 0, 1}, {kMin, 2, kMin / 2, 0, 1}, {-1, kMin, 0, -1, 0},
    };
    for (auto c : cases) {
        EXPECT_EQ(res::value(r_div(&c.n, &c.d)), c.quotient) << c.n << " / " << c.d;
        EXPECT_EQ(res::value(modulo(&c.n, &c.d)), c.remainder) << c.n << " % " << c.d;
        EXPECT_EQ(res::value(isdivisibleby(&c.n, &c.d)), c.divisible) << c.n << " | " << c.d;
    }
}

TEST(IntegerDivision, NullArguments) {
    ISC_LONG one = 1;
    for (auto f : {r_div, modulo, isdivisibleby}) {
        EXPECT_EQ(f(nullptr, &one), nullptr);
        EXPECT_EQ(f(&one, nullptr), nullptr);
    }
}

}  // namespace
