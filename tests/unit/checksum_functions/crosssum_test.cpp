// Cross sums through the C entry points.
#include <gtest/gtest.h>

#include <optional>

#include "checksum_functions/crosssum.h"
#include "support/results.h"
#include "udf/frame.h"

namespace {

// An empty optional equals no number, so a null result fails the comparison in the table instead
// of passing as 0.
std::optional<ISC_LONG> call(ISC_LONG* (*f)(const ISC_LONG*), const ISC_LONG* n) { return res::value(f(n)); }

struct Case {
    ISC_LONG n;
    // Weights and signs run from the units digit: 12345 gives 5*1 + 4*2 + 3*3 + 2*4 + 1*5 = 35 and
    // 5 - 4 + 3 - 2 + 1 = 3; iterated repeats the sum down to one digit, 15 to 6.
    int sum, iterated, weighted, diff;
};

const Case kCases[] = {
    {12345, 15, 6, 35, 3},
    {1210, 4, 4, 12, 0},
    {10, 1, 1, 2, -1},
    {9, 9, 9, 9, 9},
    {99, 18, 9, 27, 0},
    {1000000000, 1, 1, 10, -1},
    {2147483647, 46, 1, 219, 12},
    {1, 1, 1, 1, 1},
    {0, 0, 0, 0, 0},
    {-5, 0, 0, 0, 0},  // no digits below 1
    {-12345, 0, 0, 0, 0},
    {-2147483647 - 1, 0, 0, 0, 0},
};

TEST(CrossSum, Table) {
    for (const auto& c : kCases) {
        EXPECT_EQ(call(crosssum, &c.n), c.sum) << c.n;
        EXPECT_EQ(call(iteratecrosssum, &c.n), c.iterated) << c.n;
        EXPECT_EQ(call(weightcrosssum, &c.n), c.weighted) << c.n;
        EXPECT_EQ(call(crossdiff, &c.n), c.diff) << c.n;
    }
}

TEST(CrossSum, NullGivesNull) {
    // The braced list deduces one pointer type, so all four functions must keep the same
    // signature.
    for (auto f : {crosssum, iteratecrosssum, weightcrosssum, crossdiff}) EXPECT_EQ(f(nullptr), nullptr);
}

}  // namespace
