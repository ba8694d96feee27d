// Pseudo-random numbers: f_rand, doublerandom, getrandom, intrandom.
//
// All four draw from the platform's process-wide generator behind rand(),
// which the UUID generator shares. Each function seeds it once, at its own
// first call, with time(NULL) + getpid(), and keeps the time of that call in a
// flag of its own; so the first call of each of them seeds again. Seeding is
// not guarded beyond the flag being atomic: two threads calling a function for
// the first time may both seed, and every call still returns a value in its
// range (glibc's rand() itself is locked).
//
// Spans hi - lo + 1 and n + 1 are computed in 64 bits: intrandom of
// -2147483648 and 2147483647 covers the whole range. A span below zero runs
// downward (intrandom(5, 1) gives 3 to 5); a span of zero always gives lo.
#include "math_functions/random.h"

#include <unistd.h>

#include <cmath>
#include <cstdlib>

#include "udf/registry.h"

namespace udf::rng {

void seed_once(std::atomic<std::time_t>& flag) {
    if (flag.load(std::memory_order_relaxed) != 0) return;
    const std::time_t now = std::time(nullptr);
    flag.store(now, std::memory_order_relaxed);
    std::srand(static_cast<unsigned>(now + getpid()));
}

double unit_value(int r) { return static_cast<double>(static_cast<long double>(r) / kRandMax); }

// Between lo and hi (or hi + 2 and lo for a span below zero), so always
// within 32 bits.
ISC_LONG int_value(ISC_LONG lo, std::int64_t span, int r) {
    return static_cast<ISC_LONG>(lo + static_cast<std::int64_t>(scaled(r, span)));
}

double real_value(ISC_LONG lo, std::int64_t span, int r) {
    const double v = static_cast<double>(scaled(r, span) + lo);
    // Rounding to double can reach lo + span itself when lo is large (the
    // last 2^-31 of the span is below half a unit there): stay below it.
    const double top = static_cast<double>(lo + span);
    return span > 0 && v >= top ? std::nextafter(top, lo) : v;
}

}  // namespace udf::rng

using namespace udf::rng;

UDF_EXPORT double* f_rand() {
    static std::atomic<std::time_t> t{0};
    double* r = udf::result_new<double>();
    if (!r) return nullptr;
    seed_once(t);
    *r = unit_value(std::rand());
    return r;
}

UDF_EXPORT double* doublerandom(const ISC_LONG* lo, const ISC_LONG* hi) {
    static std::atomic<std::time_t> t{0};
    if (udf::any_null(lo, hi)) return nullptr;
    double* r = udf::result_new<double>();
    if (!r) return nullptr;
    seed_once(t);
    *r = real_value(*lo, std::int64_t{*hi} - *lo + 1, std::rand());
    return r;
}

UDF_EXPORT ISC_LONG* getrandom(const ISC_LONG* n) {
    static std::atomic<std::time_t> t{0};
    if (udf::any_null(n)) return nullptr;
    ISC_LONG* r = udf::result_new<ISC_LONG>();
    if (!r) return nullptr;
    seed_once(t);
    *r = int_value(0, std::int64_t{*n} + 1, std::rand());
    return r;
}

UDF_EXPORT ISC_LONG* intrandom(const ISC_LONG* lo, const ISC_LONG* hi) {
    static std::atomic<std::time_t> t{0};
    if (udf::any_null(lo, hi)) return nullptr;
    ISC_LONG* r = udf::result_new<ISC_LONG>();
    if (!r) return nullptr;
    seed_once(t);
    *r = int_value(*lo, std::int64_t{*hi} - *lo + 1, std::rand());
    return r;
}

UDF_REGISTER(UDF_FUNCTION(f_rand, ret(Type::Double), {})
                 .not_deterministic()
                 .doc("A pseudo-random number from 0 to 1, both included (rand() / 2147483647); never NULL. The "
                      "generator is seeded at the function's first call.")
                 .example("(f_rand() BETWEEN 0 AND 1)", "true"),
             UDF_FUNCTION(doublerandom, ret(Type::Double), {integer("lo"), integer("hi")})
                 .not_deterministic()
                 .doc("A pseudo-random real number of at least lo and below hi + 1.")
                 .example("(doublerandom(1, 6) >= 1 AND doublerandom(1, 6) < 7)", "true"),
             UDF_FUNCTION(getrandom, ret(Type::Integer), {integer("hi")})
                 .not_deterministic()
                 .doc("A pseudo-random integer from 0 to hi.")
                 .example("getrandom(0)", "0")
                 .example("(getrandom(9) BETWEEN 0 AND 9)", "true"),
             UDF_FUNCTION(intrandom, ret(Type::Integer), {integer("lo"), integer("hi")})
                 .not_deterministic()
                 .doc("A pseudo-random integer from lo to hi, both included; the span is computed in 64 bits.")
                 .example("intrandom(3, 3)", "3")
                 .example("(intrandom(1, 6) BETWEEN 1 AND 6)", "true"))
