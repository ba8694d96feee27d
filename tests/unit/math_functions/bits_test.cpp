// Bit access and bitwise operators: every bit number and shift count, the sign
// bit, and values at the 32-bit edges (defined behaviour under UBSan).
#include <gtest/gtest.h>

#include <cstdint>

#include "math_functions/bits.h"
#include "support/results.h"

namespace {

using res::present;
// The two ends of the 32-bit range: kMin has only bit 31 set, kMax has bits 0 to 30 set.
constexpr ISC_LONG kMin = INT32_MIN, kMax = INT32_MAX;

// State 1 sets the bit and 0 clears it; the other states tried, 2 and -1, return the value
// unchanged, as do bit numbers outside 0..31. Clearing bit 0 of 15 gives 14, and setting bit 31 of
// 0 gives kMin.
TEST(Bits, SetbitSetsClearsOrLeavesTheValue) {
    struct {
        ISC_LONG value, bit, state, want;
    } const cases[] = {
        {0, 3, 1, 8},  {15, 0, 0, 14},  {0, 31, 1, kMin}, {-1, 31, 0, kMax},   {5, 32, 1, 5}, {5, 1, 2, 5},
        {5, -1, 1, 5}, {5, kMin, 1, 5}, {5, 0, -1, 5},    {kMin, 31, 1, kMin}, {8, 3, 1, 8},  {kMax, 30, 0, 0x3FFFFFFF},
    };
    for (auto c : cases) {
        ISC_LONG v = c.value, b = c.bit, s = c.state;
        EXPECT_EQ(present(r_setbit(&v, &b, &s)), c.want) << c.value << " bit " << c.bit << " state " << c.state;
    }
}

TEST(Bits, GetbitForEveryBitNumber) {
    for (ISC_LONG v : {5, -1, kMin, kMax, 0}) {
        for (ISC_LONG b = -2; b <= 33; ++b) {
            ISC_LONG vv = v, bb = b;
            // The range test comes first, so the shift is evaluated only for counts 0..31, where
            // it is defined. The cast to unsigned brings in zeros from the left, so bit 31 of kMin
            // reads as 1.
            const ISC_LONG want =
                (b < 0 || b > 31) ? -1 : static_cast<ISC_LONG>((static_cast<std::uint32_t>(v) >> b) & 1);
            EXPECT_EQ(present(r_getbit(&vv, &bb)), want) << v << " bit " << b;
        }
    }
    // Bit numbers far outside the loop's -2..33 must give -1 as well, not be reduced modulo 32 as
    // the shift counts are.
    ISC_LONG v = 5, far = kMax, low = kMin;
    EXPECT_EQ(present(r_getbit(&v, &far)), -1);
    EXPECT_EQ(present(r_getbit(&v, &low)), -1);
}

// Only the low five bits of the count matter: 33 acts as 1, so 16 gives 8 and 32, while kMin acts
// as 0 and kMax as 31. The right shift copies the sign bit, so -16 by 2 is -4.
TEST(Bits, ShiftCountsModulo32) {
    struct {
        ISC_LONG value, count, shr, shl;
    } const cases[] = {
        {-16, 2, -4, -64},         {16, 33, 8, 32},
        {1, 31, 0, kMin},          {1, 32, 1, 1},
        {kMin, 31, -1, 0},         {kMin, 1, -1073741824, 0},
        {kMax, 1, 0x3FFFFFFF, -2}, {-1, -1, -1, kMin},
        {1, kMin, 1, 1},           {1, kMax, 0, kMin},
        {-5, 0, -5, -5},           {0x12345678, 4, 0x01234567, 0x23456780},
    };
    for (auto c : cases) {
        ISC_LONG v = c.value, n = c.count;
        EXPECT_EQ(present(f_bin_shr(&v, &n)), c.shr) << c.value << " >> " << c.count;
        EXPECT_EQ(present(f_bin_shl(&v, &n)), c.shl) << c.value << " << " << c.count;
    }
}

TEST(Bits, BitwiseOperators) {
    struct {
        ISC_LONG a, b, x, o, n;
    } const cases[] = {
        {12, 10, 6, 14, 8},
        {kMin, -1, kMax, -1, kMin},
        {kMax, kMin, -1, -1, 0},
        {0, 0, 0, 0, 0},
    };
    for (auto c : cases) {
        ISC_LONG a = c.a, b = c.b;
        EXPECT_EQ(present(f_bin_xor(&a, &b)), c.x);
        EXPECT_EQ(present(f_bin_or(&a, &b)), c.o);
        EXPECT_EQ(present(f_bin_and(&a, &b)), c.n);
    }
    for (ISC_LONG v : {0, -1, kMin, kMax, 12345}) EXPECT_EQ(present(f_bin_not(&v)), ~v) << v;
}

TEST(Bits, NullArguments) {
    ISC_LONG one = 1;
    EXPECT_EQ(r_setbit(&one, &one, nullptr), nullptr);
    EXPECT_EQ(r_setbit(nullptr, &one, &one), nullptr);
    EXPECT_EQ(r_getbit(&one, nullptr), nullptr);
    // These five share one signature, which lets the list deduce a single pointer type; f_bin_not
    // takes one argument and is checked apart.
    for (auto f : {f_bin_shr, f_bin_shl, f_bin_xor, f_bin_or, f_bin_and}) {
        EXPECT_EQ(f(nullptr, &one), nullptr);
        EXPECT_EQ(f(&one, nullptr), nullptr);
    }
    EXPECT_EQ(f_bin_not(nullptr), nullptr);
}

}  // namespace
