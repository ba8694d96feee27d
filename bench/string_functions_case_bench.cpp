// In-process cost of the case and phonetic functions on 30-byte, 3 KB and
// 30 KB Latin-1 texts. Bytes per second make the cost per byte comparable
// across sizes: the functions are linear in their input.
#include <benchmark/benchmark.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>

#include "string_functions/case.h"
#include "string_functions/phonetic.h"

namespace {

// Mixed German/French text with accented letters, digits and punctuation.
std::string text(std::size_t n) {
    static const std::string unit =
        "M\xFCller-L\xFC"
        "denscheidt stra\xDF"
        "e \xE9lan 3RD o'neil, ";
    std::string s;
    while (s.size() < n) s += unit;
    s.resize(n);
    return s;
}

// Text without a single soundex code: soundex has to read all of it.
std::string codeless(std::size_t n) {
    std::string s;
    while (s.size() < n) s += "aeiou hwy, ";
    s.resize(n);
    return s;
}

template <char* (*F)(const char*), std::string (*Input)(std::size_t)>
void run(benchmark::State& state) {
    const std::string s = Input(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        char* r = F(s.c_str());
        benchmark::DoNotOptimize(r);
        std::free(r);  // outside the engine result buffers are malloc memory
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}

// Reference: libc toupper of the C locale into a malloc buffer.
char* libc_upper(const char* s) {
    const std::size_t n = std::strlen(s);
    auto* r = static_cast<char*>(std::malloc(n + 1));
    for (std::size_t i = 0; i < n; ++i) r[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(s[i])));
    r[n] = '\0';
    return r;
}

#define SIZES Arg(30)->Arg(3000)->Arg(30000)
BENCHMARK(run<upper, text>)->Name("upper")->SIZES;
BENCHMARK(run<libc_upper, text>)->Name("libc_toupper_loop")->SIZES;
BENCHMARK(run<propercase, text>)->Name("propercase")->SIZES;
BENCHMARK(run<soundex, text>)->Name("soundex")->SIZES;
BENCHMARK(run<soundex, codeless>)->Name("soundex_codeless")->SIZES;
BENCHMARK(run<gsoundex, text>)->Name("gsoundex")->SIZES;

}  // namespace
