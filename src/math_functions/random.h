// Pseudo-random numbers from the platform's shared generator (rand/srand).
#pragma once

#include <atomic>
#include <cstdint>
#include <ctime>

#include "udf/frame.h"

// r / 2147483647, from 0 to 1; never NULL.
UDF_EXPORT double* f_rand();
// At least lo and below hi + 1.
UDF_EXPORT double* doublerandom(const ISC_LONG* lo, const ISC_LONG* hi);
// From 0 to n.
UDF_EXPORT ISC_LONG* getrandom(const ISC_LONG* n);
// From lo to hi.
UDF_EXPORT ISC_LONG* intrandom(const ISC_LONG* lo, const ISC_LONG* hi);

namespace udf::rng {

// The largest value rand() returns, and the scale 4.656613e-10f, which as a
// float is exactly 2^-31.
inline constexpr int kRandMax = 2147483647;
inline constexpr float kScale = 4.656613e-10f;
static_assert(kScale == 0x1p-31f);

// r * span * 2^-31 in extended precision (exact: r < 2^31, |span| <= 2^32).
inline long double scaled(int r, std::int64_t span) {
    return static_cast<long double>(r) * static_cast<long double>(span) * kScale;
}

// The formulas for one drawn value r (0 .. kRandMax): f_rand's r / kRandMax;
// lo + trunc(r * span * 2^-31); r * span * 2^-31 + lo as a double, for a span
// above zero kept below lo + span.
double unit_value(int r);
ISC_LONG int_value(ISC_LONG lo, std::int64_t span, int r);
double real_value(ISC_LONG lo, std::int64_t span, int r);

// Seeds the generator with the time plus the process id when flag is 0, and
// stores that time in flag; does nothing once flag is set.
void seed_once(std::atomic<std::time_t>& flag);

}  // namespace udf::rng
