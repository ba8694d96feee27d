// In-process cost of math functions beside the plain libm / snprintf calls
// they wrap. Each call includes its result buffer (ib_util_malloc, plain
// malloc outside the engine, then free), so every reference allocates and
// frees one result of the same size the same way: the ratio is the
// function's own work around the library call.
// Arguments cycle through 64 values so that nothing is constant-folded.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "udf/frame.h"

#include "math_functions/bits.h"
#include "math_functions/division.h"
#include "math_functions/moneyformats.h"
#include "math_functions/numberwords.h"
#include "math_functions/transcendental.h"
#include "math_functions/trigonometric.h"

namespace {

constexpr int kValues = 64;

struct Inputs {
    double x[kValues], y[kValues];
    Inputs() {
        for (int i = 0; i < kValues; ++i) x[i] = 0.37 + i * 13.71, y[i] = 0.5 + (i % 7) * 0.25;
    }
};
const Inputs in;

template <class T>
T* boxed(T v) {
    T* r = static_cast<T*>(ib_util_malloc(sizeof(T)));
    *r = v;
    return r;
}

void BM_f_power(benchmark::State& state) {
    int i = 0;
    for (auto _ : state) {
        double x = in.x[i], y = in.y[i];
        i = (i + 1) % kValues;
        double* r = f_power(&x, &y);
        benchmark::DoNotOptimize(r);
        std::free(r);
    }
}
BENCHMARK(BM_f_power);

void BM_ref_pow(benchmark::State& state) {
    int i = 0;
    for (auto _ : state) {
        double* r = boxed(std::pow(in.x[i], in.y[i]));
        i = (i + 1) % kValues;
        benchmark::DoNotOptimize(r);
        std::free(r);
    }
}
BENCHMARK(BM_ref_pow);

void BM_sin_deg(benchmark::State& state) {
    int i = 0;
    for (auto _ : state) {
        double x = in.x[i];
        i = (i + 1) % kValues;
        double* r = sin_deg(&x);
        benchmark::DoNotOptimize(r);
        std::free(r);
    }
}
BENCHMARK(BM_sin_deg);

// sin of the degrees converted in doubles.
void BM_ref_sin(benchmark::State& state) {
    int i = 0;
    for (auto _ : state) {
        double* r = boxed(std::sin(in.x[i] / 180 * 3.141592653589793));
        i = (i + 1) % kValues;
        benchmark::DoNotOptimize(r);
        std::free(r);
    }
}
BENCHMARK(BM_ref_sin);

// The same with the conversion in extended precision, as sin_deg does it:
// what remains between this and sin_deg is the wrapper.
void BM_ref_sin_extended(benchmark::State& state) {
    int i = 0;
    for (auto _ : state) {
        double* r = boxed(std::sin(static_cast<double>(in.x[i] / 180.0L * 3.141592653589793)));
        i = (i + 1) % kValues;
        benchmark::DoNotOptimize(r);
        std::free(r);
    }
}
BENCHMARK(BM_ref_sin_extended);

// The same behind the UDF calling shape (a call, the argument by pointer).
__attribute__((noinline)) double* sin_extended_by_pointer(const double* x) {
    return boxed(std::sin(static_cast<double>(*x / 180.0L * 3.141592653589793)));
}

void BM_ref_sin_extended_call(benchmark::State& state) {
    int i = 0;
    for (auto _ : state) {
        double x = in.x[i];
        i = (i + 1) % kValues;
        double* r = sin_extended_by_pointer(&x);
        benchmark::DoNotOptimize(r);
        std::free(r);
    }
}
BENCHMARK(BM_ref_sin_extended_call);

void BM_arsinh(benchmark::State& state) {
    int i = 0;
    for (auto _ : state) {
        double x = in.x[i];
        i = (i + 1) % kValues;
        double* r = arsinh(&x);
        benchmark::DoNotOptimize(r);
        std::free(r);
    }
}
BENCHMARK(BM_arsinh);

// The formula in doubles, and libm's own asinh.
void BM_ref_log_sqrt(benchmark::State& state) {
    int i = 0;
    for (auto _ : state) {
        const double x = in.x[i];
        double* r = boxed(std::log(x + std::sqrt(x * x + 1)));
        i = (i + 1) % kValues;
        benchmark::DoNotOptimize(r);
        std::free(r);
    }
}
BENCHMARK(BM_ref_log_sqrt);

void BM_ref_asinh(benchmark::State& state) {
    int i = 0;
    for (auto _ : state) {
        double* r = boxed(std::asinh(in.x[i]));
        i = (i + 1) % kValues;
        benchmark::DoNotOptimize(r);
        std::free(r);
    }
}
BENCHMARK(BM_ref_asinh);

// The formula in extended precision (sqrtl, logl), as arsinh evaluates it.
void BM_ref_logl_sqrtl(benchmark::State& state) {
    int i = 0;
    for (auto _ : state) {
        const long double x = in.x[i];
        double* r = boxed(static_cast<double>(logl(x + sqrtl(x * x + 1))));
        i = (i + 1) % kValues;
        benchmark::DoNotOptimize(r);
        std::free(r);
    }
}
BENCHMARK(BM_ref_logl_sqrtl);

void BM_numinwords(benchmark::State& state) {
    int i = 0;
    char lang[] = "de";
    ISC_LONG d = 2;
    for (auto _ : state) {
        double x = in.x[i] * 100;
        i = (i + 1) % kValues;
        char* r = numinwords(&x, &d, lang);
        benchmark::DoNotOptimize(r);
        std::free(r);
    }
}
BENCHMARK(BM_numinwords);

// The number written as numinwords first writes it, into a result of the
// same size.
void BM_ref_snprintf_10f(benchmark::State& state) {
    int i = 0;
    for (auto _ : state) {
        char* r = static_cast<char*>(ib_util_malloc(udf::numwords::kResultBuffer));
        std::snprintf(r, 32, "%.10f", in.x[i] * 100);
        i = (i + 1) % kValues;
        benchmark::DoNotOptimize(r);
        std::free(r);
    }
}
BENCHMARK(BM_ref_snprintf_10f);

void BM_fixedpointlang(benchmark::State& state) {
    int i = 0;
    char dec[] = ",", thou[] = ".";
    ISC_LONG d = 2;
    for (auto _ : state) {
        double x = in.x[i] * 1000;
        i = (i + 1) % kValues;
        char* r = fixedpointlang(&x, &d, dec, thou);
        benchmark::DoNotOptimize(r);
        std::free(r);
    }
}
BENCHMARK(BM_fixedpointlang);

void BM_ref_snprintf_2f(benchmark::State& state) {
    int i = 0;
    for (auto _ : state) {
        char* r = static_cast<char*>(ib_util_malloc(257));
        std::snprintf(r, 257, "%.*f", 2, in.x[i] * 1000);
        i = (i + 1) % kValues;
        benchmark::DoNotOptimize(r);
        std::free(r);
    }
}
BENCHMARK(BM_ref_snprintf_2f);

void BM_f_bin_and(benchmark::State& state) {
    ISC_LONG a = 0x5A5A5A5A, b = 0;
    for (auto _ : state) {
        ++b;
        ISC_LONG* r = f_bin_and(&a, &b);
        benchmark::DoNotOptimize(r);
        std::free(r);
    }
}
BENCHMARK(BM_f_bin_and);

void BM_modulo(benchmark::State& state) {
    ISC_LONG n = 0, d = 7;
    for (auto _ : state) {
        ++n;
        ISC_LONG* r = modulo(&n, &d);
        benchmark::DoNotOptimize(r);
        std::free(r);
    }
}
BENCHMARK(BM_modulo);

}  // namespace
