// Rounding: the cases that depend on extended precision and scaling by ten in
// succession, halves, the 0.5e-9 guard, the 32-bit edges and NULL.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "math_functions/rounding.h"
#include "shared/rounding.h"
#include "support/results.h"

namespace {

using res::present;

struct Decimals {
    double x;
    ISC_LONG n;
    double want;
};

using Fn = double* (*)(const double*, const ISC_LONG*);

void check(Fn f, const char* name, std::initializer_list<Decimals> cases) {
    for (auto c : cases) {
        const double got = present(f(&c.x, &c.n));
        // Exact: the same double the algorithm yields, sign of zero included.
        EXPECT_EQ(got, c.want) << name << "(" << c.x << ", " << c.n << ")";
        EXPECT_EQ(std::signbit(got), std::signbit(c.want)) << name << "(" << c.x << ", " << c.n << ")";
    }
}

TEST(Rounding, ZahlrundenHalvesAwayWithGuard) {
    check(zahlrunden, "zahlrunden",
          {{2.5, 0, 3},
           {-2.5, 0, -3},
           {1.005, 2, 1.01},  // just below the half as a double
           {2.675, 2, 2.68},
           {-2.675, 2, -2.68},
           {0.004, 2, 0},
           {-0.004, 2, -0.0},  // the sign is put back on the rounded magnitude
           {2.4999999995, 0, 3},
           {2.4999999994, 0, 2},
           {1.23456, 0, 1},
           {1.23456, 3, 1.235},
           // Dividing by ten in succession in double precision would miss
           // these by one unit in the last place (0.06999999999999999).
           {0.07, 2, 0.07},
           {-0.11, 2, -0.11},
           {0.14, 2, 0.14},
           {0.285, 2, 0.29},
           {1234.5, -1, 1230},  // negative counts round to tens, hundreds
           {1235, -1, 1240},
           {-1250, -2, -1300},
           {49, -2, 0},
           {123, -500, 0},
           {0, 1000000000, 0},  // huge counts end at once
           {1.5, 1000000000, 1.5},
           {4503599627370497.0, 2, 4503599627370497.0},  // no fraction left: unchanged
           {1e300, 10, 1e300}});
    EXPECT_EQ(intern_zahlrunden(1.005, 2), 1.01);
    EXPECT_EQ(intern_zahlrunden(123.456, 0), 123);
}

TEST(Rounding, SoftroundLeavesValuesBelowOneUnit) {
    check(softround, "softround",
          {{0.004, 2, 0.004},
           {0.7, 0, 0.7},
           {1.7, 0, 2},
           {1.005, 2, 1.0},  // no guard
           {-1.234, 2, -1.23},
           {-0.004, 2, -0.004},
           {2.5, 0, 3},
           {1.25, 1, 1.3},
           {0.17, 2, 0.17},  // as 0.07 for zahlrunden
           {99, -2, 99},     // below one hundred: left as it is
           {150, -2, 200},
           {1.5, 1000000000, 1.5}});
}

TEST(Rounding, RoundtoevenExactHalvesToEven) {
    check(roundtoeven, "roundtoeven",
          {{2.5, 0, 2},
           {3.5, 0, 4},
           {-2.5, 0, -2},
           {0.125, 2, 0.12},
           {0.5, 0, 0},
           {1.45, 1, 1.4},  // 1.45 * 10 is exactly 14.5 as a double
           {2147483649.5, 0, 2147483650},
           {2147483648.5, 0, 2147483648},
           {2.6, 0, 3},
           {0.14, 2, 0.14},  // as 0.07 for zahlrunden
           {-2.4, 0, -2},
           {250, -2, 200},
           {350, -2, 400}});
}

TEST(Rounding, Roundfloat) {
    struct {
        double x, step, want;
    } cases[] = {
        {7.3, 0.5, 7.5}, {-7.3, 0.5, -7.5}, {17, 5, 15},      {12.5, 5, 15},
        {5, 0, 0},       {7.25, 0.5, 7.5},  {-7.25, 0.5, -7}, {1e300, 1e-300, 1e300},
    };
    for (auto c : cases) EXPECT_EQ(present(roundfloat(&c.x, &c.step)), c.want) << c.x << " step " << c.step;
}

TEST(Rounding, WholeNumbers) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct {
        double x;
        ISC_LONG trunc, round;
    } cases[] = {
        {2.5, 2, 3},
        {-2.5, -2, -3},
        {-2.7, -2, -3},
        {0.49999999999999994, 0, 0},  // + 0.5 is exact in extended precision
        {2147483647.4, 2147483647, 2147483647},
        {2147483647.5, 2147483647, INT32_MIN},
        {-2147483648.4, INT32_MIN, INT32_MIN},
        {-2147483648.6, INT32_MIN, INT32_MIN},
        {3e9, INT32_MIN, INT32_MIN},
        {nan, INT32_MIN, INT32_MIN},
    };
    for (auto c : cases) {
        EXPECT_EQ(present(f_truncate(&c.x)), c.trunc) << c.x;
        EXPECT_EQ(present(f_round(&c.x)), c.round) << c.x;
    }
    struct {
        double x, floor, ceil, frac;
    } parts[] = {
        {2.75, 2, 3, 0.75},
        {-2.75, -3, -2, -0.75},
        {0, 0, 0, 0},
        {5, 5, 5, 0},
    };
    for (auto c : parts) {
        EXPECT_EQ(present(f_floor(&c.x)), c.floor) << c.x;
        EXPECT_EQ(present(f_ceiling(&c.x)), c.ceil) << c.x;
        EXPECT_EQ(present(f_frac(&c.x)), c.frac) << c.x;
    }
}

TEST(Rounding, NullArgumentsGiveNull) {
    double x = 1.5;
    ISC_LONG n = 1;
    EXPECT_EQ(f_truncate(nullptr), nullptr);
    EXPECT_EQ(f_round(nullptr), nullptr);
    EXPECT_EQ(f_floor(nullptr), nullptr);
    EXPECT_EQ(f_ceiling(nullptr), nullptr);
    EXPECT_EQ(f_frac(nullptr), nullptr);
    EXPECT_EQ(roundfloat(nullptr, &x), nullptr);
    EXPECT_EQ(roundfloat(&x, nullptr), nullptr);
    for (Fn f : {zahlrunden, softround, roundtoeven}) {
        EXPECT_EQ(f(nullptr, &n), nullptr);
        EXPECT_EQ(f(&x, nullptr), nullptr);
    }
}

}  // namespace
