// r_z and r_dividezero, through the C entry points: by-value results that
// read their arguments without a NULL test.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "math_functions/division.h"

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
        {1, 0, 99, 99},       {1, 4, 99, 0.25},   {1, -0.0, 99, 99},  // -0 equals 0
        {0, 0, -1, -1},       {-7, 2, 0, -3.5},   {0, 5, 99, 0},
        {1, 3, 0, 1.0 / 3},   {6, 1e-300, 0, 6e300},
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
