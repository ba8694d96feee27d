// Random numbers: the formulas at the generator's extremes, the ranges with
// 64-bit spans, the values the functions draw from the shared generator, and
// seeding once per flag.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <ctime>

#include "math_functions/random.h"
#include "support/results.h"

namespace {

using namespace udf::rng;
using res::present;
constexpr ISC_LONG kMin = INT32_MIN, kMax = INT32_MAX;

TEST(Random, FormulasAtTheGeneratorsExtremes) {
    EXPECT_EQ(unit_value(0), 0.0);
    EXPECT_EQ(unit_value(kRandMax), 1.0);
    struct {
        ISC_LONG lo;
        std::int64_t span;
        ISC_LONG at0, atmax;
    } const cases[] = {
        {0, 10, 0, 9},
        {1, 6, 1, 6},
        {3, 1, 3, 3},
        {0, 1, 0, 0},
        {5, 0, 5, 5},
        {5, -3, 5, 3},                                          // intrandom(5, 1): 3 to 5
        {kMin, std::int64_t{1} << 32, kMin, kMax - 1},          // intrandom(INT_MIN, INT_MAX): the whole range
        {0, std::int64_t{1} << 31, 0, kMax},                    // getrandom(INT_MAX)
        {0, kMin + std::int64_t{1}, 0, kMin + 2},               // getrandom(INT_MIN): n + 1 in 64 bits
        {kMax, std::int64_t{kMin} - kMax + 1, kMax, kMin + 3},  // within hi + 2 .. lo
        {0, 0, 0, 0},                                           // getrandom(-1)
    };
    for (auto c : cases) {
        EXPECT_EQ(int_value(c.lo, c.span, 0), c.at0) << c.lo << " span " << c.span;
        EXPECT_EQ(int_value(c.lo, c.span, kRandMax), c.atmax) << c.lo << " span " << c.span;
    }
    EXPECT_EQ(real_value(1, 6, 0), 1.0);
    EXPECT_LT(real_value(1, 6, kRandMax), 7.0);
    EXPECT_EQ(real_value(1, 6, kRandMax), 1 + 6 * (1 - 0x1p-31));
    EXPECT_EQ(real_value(kMin, std::int64_t{1} << 32, kRandMax), kMax - 1.0);
    EXPECT_EQ(real_value(7, 0, kRandMax), 7.0);
    // Near 2^30 the last 2^-31 of a span of 1 is below half a unit of the
    // double: the sum would round up to hi + 1, and is kept just below it.
    const double top = real_value(1 << 30, 1, kRandMax);
    EXPECT_LT(top, (1 << 30) + 1.0);
    EXPECT_GE(top, (1 << 30) + 1.0 - 0x1p-22);
    EXPECT_LT(real_value(kMax, 1, kRandMax), 2147483648.0);
}

// After a function's first call (which seeds), srand pins the sequence: each
// function then returns the formula of exactly the next rand() value.
TEST(Random, FunctionsDrawOneValueFromTheSharedGenerator) {
    ISC_LONG lo = 1, hi = 6, n = 9;
    std::free(f_rand());
    std::free(doublerandom(&lo, &hi));
    std::free(getrandom(&n));
    std::free(intrandom(&lo, &hi));
    std::srand(20090925);
    int draws[8];
    for (int& d : draws) d = std::rand();
    std::srand(20090925);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(present(f_rand()), unit_value(draws[4 * i]));
        EXPECT_EQ(present(doublerandom(&lo, &hi)), real_value(1, 6, draws[4 * i + 1]));
        EXPECT_EQ(present(getrandom(&n)), int_value(0, 10, draws[4 * i + 2]));
        EXPECT_EQ(present(intrandom(&lo, &hi)), int_value(1, 6, draws[4 * i + 3]));
    }
}

TEST(Random, RangesOverManyDraws) {
    ISC_LONG zero = 0, nine = 9, one = 1, six = 6, five = 5, three = 3, min = kMin, max = kMax;
    bool low_half = false, high_half = false;
    for (int i = 0; i < 20000; ++i) {
        EXPECT_EQ(present(getrandom(&zero)), 0);
        const ISC_LONG g = present(getrandom(&nine));
        EXPECT_TRUE(g >= 0 && g <= 9) << g;
        const ISC_LONG k = present(intrandom(&one, &six));
        EXPECT_TRUE(k >= 1 && k <= 6) << k;
        const ISC_LONG down = present(intrandom(&five, &one));
        EXPECT_TRUE(down >= 3 && down <= 5) << down;
        EXPECT_EQ(present(intrandom(&three, &three)), 3);
        const double d = present(doublerandom(&one, &six));
        EXPECT_TRUE(d >= 1 && d < 7) << d;
        const double u = present(f_rand());
        EXPECT_TRUE(u >= 0 && u <= 1) << u;
        const ISC_LONG w = present(intrandom(&min, &max));
        (w < 0 ? low_half : high_half) = true;
    }
    EXPECT_TRUE(low_half && high_half);  // not always lo
}

TEST(Random, SeedsOncePerFlag) {
    std::atomic<std::time_t> flag{0};
    const std::time_t before = std::time(nullptr);
    seed_once(flag);
    const std::time_t seeded = flag.load();
    EXPECT_GE(seeded, before);
    EXPECT_LE(seeded, std::time(nullptr));
    const int first = std::rand();
    std::srand(static_cast<unsigned>(seeded + getpid()));
    EXPECT_EQ(std::rand(), first);  // seeded with that time plus the process id
    // Set: no second seeding.
    std::srand(42);
    const int expect = (std::srand(42), std::rand(), std::rand());
    std::srand(42);
    std::rand();
    seed_once(flag);
    EXPECT_EQ(std::rand(), expect);
    EXPECT_EQ(flag.load(), seeded);
}

TEST(Random, NullArgumentsDrawNothing) {
    ISC_LONG one = 1;
    std::free(getrandom(&one));
    std::free(intrandom(&one, &one));
    std::free(doublerandom(&one, &one));
    std::srand(7);
    const int expect = std::rand();
    std::srand(7);
    EXPECT_EQ(getrandom(nullptr), nullptr);
    EXPECT_EQ(intrandom(&one, nullptr), nullptr);
    EXPECT_EQ(intrandom(nullptr, &one), nullptr);
    EXPECT_EQ(doublerandom(nullptr, &one), nullptr);
    EXPECT_EQ(doublerandom(&one, nullptr), nullptr);
    EXPECT_EQ(std::rand(), expect);
}

}  // namespace
