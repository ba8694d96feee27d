// Sign, equality, parity, factorial, percentage change, minimum, maximum and
// absolute values; the extended precision of fact and prozente bit for bit.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <tuple>
#include <utility>

#include "math_functions/compare.h"
#include "support/results.h"

namespace {

using res::present;
using res::value;
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// The smallest positive double. It shows whether a tiny value is kept apart from zero: f_sign must
// give 1 for it, and equalfloat must not match it with 0.
constexpr double kSub = std::numeric_limits<double>::denorm_min();

TEST(Compare, Sign) {
    struct {
        double x;
        // An empty optional stands for a NULL result, which f_sign gives for NaN because it is
        // neither negative, zero nor positive. Both zeros give 0.
        std::optional<ISC_LONG> want;
    } const cases[] = {{-2.5, -1},   {0, 0},         {-0.0, 0}, {kSub, 1},           {-kSub, -1},
                       {DBL_MAX, 1}, {-DBL_MAX, -1}, {kInf, 1}, {kNaN, std::nullopt}};
    for (auto c : cases) {
        double x = c.x;
        EXPECT_EQ(value(f_sign(&x)), c.want) << c.x;
    }
}

// The result is 100 / base * now - 100, so 50 against 200 gives 0.5 * 50 - 100 = -75. A zero base
// gives NULL, and so does a result beyond the double range, as with DBL_MAX against 1. With
// DBL_MAX against 100 the factor is 1 and subtracting 100 is lost in rounding, leaving DBL_MAX.
TEST(Compare, ProzenteInExtendedPrecision) {
    struct {
        double now, base;
        std::optional<double> want;
    } const cases[] = {
        {110, 100, 10},
        {50, 200, -75},
        // (100 / 3) * 110 - 100 keeps 64 bits of 100 / 3: in doubles it would
        // be 3566.666666666667.
        {110, 3, 3566.6666666666665},
        {1, 1.1, -9.0909090909090988},
        {10, 12, -16.666666666666668},
        {1, 0, std::nullopt},
        {0, 0, std::nullopt},
        {1, -0.0, std::nullopt},  // infinite / not a number
        {DBL_MAX, 1, std::nullopt},
        {DBL_MAX, 100, DBL_MAX},
        {0, 5, -100},
    };
    for (auto c : cases) {
        double n = c.now, b = c.base;
        EXPECT_EQ(value(prozente(&n, &b)), c.want) << c.now << ", " << c.base;
    }
    double n = 110, b = 3;
    // The expression here is evaluated in doubles and ends in ...667 where prozente gives ...6665.
    // The check fails if prozente loses its extended intermediate values.
    EXPECT_NE(present(prozente(&n, &b)), (100 / b) * n - 100);  // the double evaluation differs
}

TEST(Compare, Equality) {
    // Only the first element names the tuple type; the braces after it are converted to that type.
    // The names bound to each copy are variables, so their addresses can be passed on.
    for (auto [a, b, want] : {std::tuple<ISC_LONG, ISC_LONG, ISC_LONG>{3, 3, 1},
                              {3, 4, 0},
                              {INT32_MIN, INT32_MIN, 1},
                              {INT32_MIN, INT32_MAX, 0}}) {
        EXPECT_EQ(present(equalinteger(&a, &b)), want);
    }
    // The comparison is exact, without a tolerance: 0.1 + 0.2 is slightly above 0.3 and counts as
    // different. NaN differs even from itself, while the two zeros are equal.
    for (auto [a, b, want] : {std::tuple<double, double, ISC_LONG>{0.5, 0.5, 1},
                              {0.1 + 0.2, 0.3, 0},
                              {0.0, -0.0, 1},
                              {kNaN, kNaN, 0},
                              {kNaN, 1, 0},
                              {kSub, 0, 0},
                              {DBL_MAX, DBL_MAX, 1}}) {
        EXPECT_EQ(present(equalfloat(&a, &b)), want) << a << " == " << b;
    }
}

// Arguments from 1 to 100 are computed; the cases outside that range give 0, not NULL. That
// includes 0 itself, although the mathematical 0! is 1. Callers may depend on it, so 0 and 101 are
// both pinned here.
TEST(Compare, FactorialInExtendedPrecision) {
    struct {
        ISC_LONG n;
        double want;
    } const cases[] = {{5, 120},
                       {1, 1},
                       {0, 0},
                       {101, 0},
                       {-1, 0},
                       {INT32_MIN, 0},
                       {INT32_MAX, 0},
                       {20, 2432902008176640000.0},
                       // Rounded once from the extended product; a product of
                       // doubles gives 9.3326215443944102e+157 and 3.0488834461171384e+29.
                       {100, 9.3326215443944151e+157},
                       {28, 3.0488834461171387e+29}};
    for (auto c : cases) {
        ISC_LONG n = c.n;
        EXPECT_EQ(present(fact(&n)), c.want) << c.n;
    }
}

// The answer is 1 for even and 0 for odd. The negative odd cases matter because -3 % 2 is -1 in
// C++, so a test for a remainder of 1 would call -3 even.
TEST(Compare, EvenOdd) {
    for (auto [n, want] :
         {std::pair<ISC_LONG, ISC_LONG>{0, 1}, {-3, 0}, {4, 1}, {INT32_MIN, 1}, {INT32_MAX, 0}, {-1, 0}}) {
        EXPECT_EQ(present(evenodd(&n)), want) << n;
    }
}

TEST(Compare, MinMaxAndAbsolute) {
    struct {
        double a, b;
        std::optional<double> min, max;
    } const cases[] = {
        {2.5, -1, -1, 2.5},
        {-1, 2.5, -1, 2.5},
        {3, 3, 3, 3},
        {-DBL_MAX, DBL_MAX, -DBL_MAX, DBL_MAX},
        {kSub, 0, 0, kSub},
        {1, kNaN, 1, 1},  // NaN is below and above nothing: a
        {kNaN, 1, std::nullopt, std::nullopt},
    };
    for (auto c : cases) {
        double a = c.a, b = c.b;
        EXPECT_EQ(value(minnum(&a, &b)), c.min) << c.a << ", " << c.b;
        EXPECT_EQ(value(maxnum(&a, &b)), c.max) << c.a << ", " << c.b;
    }
    // On equal values both give a: the sign of a zero shows it.
    double pz = 0.0, nz = -0.0;
    // An equality check cannot do this, since 0.0 == -0.0. With +0 first the minimum must stay
    // positive, and with -0 first the maximum must stay negative.
    EXPECT_FALSE(std::signbit(present(minnum(&pz, &nz))));
    EXPECT_TRUE(std::signbit(present(maxnum(&nz, &pz))));

    // INT32_MIN comes back unchanged because 2147483648 does not fit in 32 bits. Its neighbour
    // -INT32_MAX is the lowest value that has a positive counterpart.
    for (auto [n, want] : {std::pair<ISC_LONG, ISC_LONG>{-7, 7},
                           {7, 7},
                           {0, 0},
                           {INT32_MIN, INT32_MIN},
                           {INT32_MAX, INT32_MAX},
                           {-INT32_MAX, INT32_MAX}}) {
        EXPECT_EQ(present(integerabs(&n)), want) << n;
    }
    for (auto [x, want] : {std::pair<double, double>{-273.15, 273.15}, {2, 2}, {-DBL_MAX, DBL_MAX}, {-kSub, kSub}}) {
        EXPECT_EQ(present(doubleabs(&x)), want) << x;
    }
    // The largest finite double passes through doubleabs, but the magnitude of an infinity is
    // refused with NULL.
    double inf = -kInf;
    EXPECT_EQ(doubleabs(&inf), nullptr);
}

TEST(Compare, NullArguments) {
    double d = 1;
    ISC_LONG i = 1;
    EXPECT_EQ(f_sign(nullptr), nullptr);
    EXPECT_EQ(prozente(&d, nullptr), nullptr);
    EXPECT_EQ(prozente(nullptr, &d), nullptr);
    EXPECT_EQ(equalinteger(&i, nullptr), nullptr);
    EXPECT_EQ(equalfloat(nullptr, &d), nullptr);
    EXPECT_EQ(fact(nullptr), nullptr);
    EXPECT_EQ(evenodd(nullptr), nullptr);
    EXPECT_EQ(minnum(&d, nullptr), nullptr);
    EXPECT_EQ(maxnum(nullptr, &d), nullptr);
    EXPECT_EQ(integerabs(nullptr), nullptr);
    EXPECT_EQ(doubleabs(nullptr), nullptr);
}

}  // namespace
