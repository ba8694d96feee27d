// In-process cost of the conversions (one call including its result buffer;
// outside the engine a result buffer is plain malloc, freed here).
//
// The unit conversions are measured against the bare arithmetic with the
// same result buffer, so the ratio shows what the generated entry point adds.
#include <benchmark/benchmark.h>

#include <climits>
#include <cstdlib>
#include <string>

#include "conv_functions/number_systems.h"
#include "conv_functions/timeofday.h"
#include "conv_functions/units.h"
#include "udf/frame.h"

namespace {

// The reference: a multiplication in double precision into a result buffer.
__attribute__((noinline)) double* bare_multiplication(const double* x) {
    // Keeps the null test of a function that takes its argument by pointer, so the reference pays
    // for that branch too.
    if (!x) return nullptr;
    return udf::result_value(*x * 3.785411);
}

// The reference for conversions with a factor and an offset: 100 gives 1.8 * 100 + 32 = 212.
// noinline keeps a real call in the measurement.
__attribute__((noinline)) double* bare_affine(const double* x) {
    if (!x) return nullptr;
    return udf::result_value(1.8 * *x + 32);
}

// The function is a template argument, so each conversion gets its own instance of the same loop
// and the results can be compared directly.
template <double* (*F)(const double*)>
void BM_double(benchmark::State& state) {
    double x = 123.456;
    for (auto _ : state) {
        // Makes the compiler assume that x may have changed, so it cannot compute the result once
        // and reuse it.
        benchmark::DoNotOptimize(x);
        double* r = F(&x);
        benchmark::DoNotOptimize(r);
        std::free(r);
    }
}
// Name replaces the template spelling in the report; each reference is registered ahead of
// conversions to compare with it.
BENCHMARK(BM_double<bare_multiplication>)->Name("bare_multiplication");
BENCHMARK(BM_double<usgal2l>)->Name("usgal2l");
BENCHMARK(BM_double<l2usgal>)->Name("l2usgal");
BENCHMARK(BM_double<bare_affine>)->Name("bare_affine");
BENCHMARK(BM_double<c2f>)->Name("c2f");
BENCHMARK(BM_double<m2in>)->Name("m2in");

// The longest inputs: 31 binary digits of INT_MAX, 210 characters of
// Roman 198888, 255 hexadecimal characters.
void BM_converttobase_longest(benchmark::State& state) {
    ISC_LONG v = INT_MAX, base = 2;
    for (auto _ : state) {
        char* r = converttobase(&v, &base, "01");
        benchmark::DoNotOptimize(r);
        std::free(r);
    }
}
BENCHMARK(BM_converttobase_longest);

void BM_converttobase_base60(benchmark::State& state) {
    ISC_LONG v = INT_MAX, base = 60;
    for (auto _ : state) {
        // The alphabet has to supply one character per digit value: 10 digits, 26 capitals and the
        // 24 letters a to x make 60.
        char* r = converttobase(&v, &base, "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwx");
        benchmark::DoNotOptimize(r);
        std::free(r);
    }
}
BENCHMARK(BM_converttobase_base60);

void BM_convertfrombase_base60(benchmark::State& state) {
    ISC_LONG base = 60;
    for (auto _ : state) {
        // INT_MAX in base 60, the reverse of the conversion above: the digit values are 2, 45, 42,
        // 3, 14 and 7, and 45 is 'j', 42 is 'g' and 14 is 'E' in this alphabet.
        ISC_LONG* r = convertfrombase("2jg3E7", &base, "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwx");
        benchmark::DoNotOptimize(r);
        std::free(r);
    }
}
BENCHMARK(BM_convertfrombase_base60);

void BM_arabic2roman_longest(benchmark::State& state) {
    ISC_LONG v = 198888;
    for (auto _ : state) {
        char* r = arabic2roman(&v);
        benchmark::DoNotOptimize(r);
        std::free(r);
    }
}
BENCHMARK(BM_arabic2roman_longest);

void BM_arabic2roman_1990(benchmark::State& state) {
    // MCMXC in Roman numerals: only five characters, but with the subtractive pairs CM and XC,
    // which 198888 does not need.
    ISC_LONG v = 1990;
    for (auto _ : state) {
        char* r = arabic2roman(&v);
        benchmark::DoNotOptimize(r);
        std::free(r);
    }
}
BENCHMARK(BM_arabic2roman_1990);

void BM_roman2arabic_longest(benchmark::State& state) {
    // 198 times M for the thousands and 12 characters for 888 make the 210 characters. The string
    // is built before the loop, so only the conversion is timed.
    const std::string s(198, 'M');
    const std::string t = s + "DCCCLXXXVIII";
    for (auto _ : state) {
        ISC_LONG* r = roman2arabic(t.c_str());
        benchmark::DoNotOptimize(r);
        std::free(r);
    }
}
BENCHMARK(BM_roman2arabic_longest);

void BM_hextoint(benchmark::State& state) {
    // The benchmark argument is the number of digits. Eight times 'f' fills 32 bits exactly; 255
    // digits go far beyond them and show the cost of a long string.
    const std::string s(static_cast<std::size_t>(state.range(0)), 'f');
    for (auto _ : state) {
        ISC_LONG* r = hextoint(s.c_str());
        benchmark::DoNotOptimize(r);
        std::free(r);
    }
}
BENCHMARK(BM_hextoint)->Arg(8)->Arg(255);

void BM_inttohex(benchmark::State& state) {
    // -1 has all 32 bits set, so its two's complement pattern takes eight hexadecimal digits, the
    // same as the width asked for.
    ISC_LONG v = -1, w = 8;
    for (auto _ : state) {
        char* r = inttohex(&v, &w);
        benchmark::DoNotOptimize(r);
        std::free(r);
    }
}
BENCHMARK(BM_inttohex);

void BM_dectime2time(benchmark::State& state) {
    double x = 7.33;
    for (auto _ : state) {
        ISC_TIME* r = dectime2time(&x);
        benchmark::DoNotOptimize(r);
        std::free(r);
    }
}
BENCHMARK(BM_dectime2time);

void BM_time2indtime(benchmark::State& state) {
    // A day number and a time in units of 1/10,000 second: 264,000,000 / 10,000 = 26,400 seconds,
    // which is 07:20:00.
    ISC_QUAD q{55000, 264000000};
    for (auto _ : state) {
        double* r = time2indtime(&q);
        benchmark::DoNotOptimize(r);
        std::free(r);
    }
}
BENCHMARK(BM_time2indtime);

}  // namespace
