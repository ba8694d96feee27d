// Decimal rounding: the scaling by powers of ten and commercial rounding to n
// decimals, shared by the math, date, time-of-day and money functions.
//
// Intermediate values are long double (64-bit significand on x86-64) and are
// rounded to double only where noted; scaling by 10^n is n multiplications or
// divisions by ten in succession, which is what makes 1.005 round to 1.01.
#include "shared/rounding.h"

#include <cmath>
#include <cstdint>

#include "udf/registry.h"

namespace udf::rnd {
namespace {

// A scaled magnitude from 2^52 on has no fractional digits left to round.
constexpr long double kNoFraction = 4503599627370496.0L;

// Past 400 decimals every finite double has reached kNoFraction (scaling up)
// or rounds to zero (scaling down); capping the count bounds the loops.
constexpr int kMaxDecimals = 400;

}  // namespace

int capped(int n) { return n > kMaxDecimals ? kMaxDecimals : n < -kMaxDecimals ? -kMaxDecimals : n; }

bool scale_for_rounding(long double& m, int n, bool to_double) {
    for (int i = 0; i < n; ++i) {
        m *= 10;
        if (to_double) m = static_cast<double>(m);
        if (m >= kNoFraction) return false;
    }
    for (int i = 0; i < -n; ++i) {
        m /= 10;
        if (to_double) m = static_cast<double>(m);
    }
    return m < kNoFraction;
}

long double unscale(long double k, int n) { return n >= 0 ? scale_down(k, n) : scale_up(k, -n); }

long double scale_up(long double m, int n) {
    for (int i = 0; i < n; ++i) m *= 10;
    return m;
}

long double scale_down(long double m, int n) {
    for (int i = 0; i < n; ++i) m /= 10;
    return m;
}

}  // namespace udf::rnd

using namespace udf::rnd;

UDF_EXPORT double intern_zahlrunden(double x, int n) {
    if (!std::isfinite(x)) return x;
    n = capped(n);
    const bool negative = x < 0;
    long double m = std::fabs(static_cast<long double>(x));
    if (!scale_for_rounding(m, n, false)) return x;
    // The guard: a fraction of 0.4999999995 or more counts as a half.
    const double t = static_cast<double>((m + 0.5L) * 1e9L + 0.5L);
    const long double big = std::floor(t);
    const double k = std::floor(static_cast<double>(big / 1e9L));
    const long double r = unscale(k, n);
    return static_cast<double>(negative ? -r : r);
}

UDF_REGISTER_INTERNALS("intern_zahlrunden")
