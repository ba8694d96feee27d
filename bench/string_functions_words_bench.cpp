// In-process cost of replacestring (every match; exact case and folded case),
// replace and wordcount on 30-byte, 3 KB and 30 KB Latin-1 texts. Bytes per
// second make the cost per byte comparable across sizes: each is linear in
// its input. std::string::find + append is the reference for replacing.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "string_functions/replace.h"
#include "string_functions/words.h"

namespace {

// Prose with accented letters, one "fox" in every 46 bytes.
std::string text(std::size_t n) {
    static const std::string unit = "The quick brown fox jumps over the lazy d\xF6g; \xC9t\xE9 ";
    std::string s;
    while (s.size() < n) s += unit;
    s.resize(n);
    return s;
}

void set_bytes(benchmark::State& state) {
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}

template <int Nocase>
void BM_replacestring(benchmark::State& state) {
    const std::string s = text(static_cast<std::size_t>(state.range(0)));
    const ISC_LONG all = 1, nocase = Nocase;
    const char* find = Nocase ? "FOX" : "fox";
    for (auto _ : state) {
        char* r = intern_replacestring(s.c_str(), find, "wolf", &all, &nocase, udf::kWorkingMemory);
        benchmark::DoNotOptimize(r);
        std::free(r);
    }
    set_bytes(state);
}

void BM_replace(benchmark::State& state) {
    const std::string s = text(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        char* r = replace(s.c_str(), "fox", "wolf");
        benchmark::DoNotOptimize(r);
        std::free(r);  // outside the engine result buffers are malloc memory
    }
    set_bytes(state);
}

void BM_std_string_replace(benchmark::State& state) {
    const std::string s = text(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        std::string out;
        std::size_t pos = 0, m;
        while ((m = s.find("fox", pos)) != std::string::npos) {
            out.append(s, pos, m - pos).append("wolf");
            pos = m + 3;
        }
        out.append(s, pos);
        benchmark::DoNotOptimize(out.data());
    }
    set_bytes(state);
}

void BM_wordcount(benchmark::State& state) {
    const std::string s = text(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        ISC_LONG* r = wordcount(s.c_str());
        benchmark::DoNotOptimize(r);
        std::free(r);
    }
    set_bytes(state);
}

}  // namespace

#define SIZES Arg(30)->Arg(3 * 1024)->Arg(30 * 1024)
BENCHMARK(BM_replacestring<0>)->SIZES;
BENCHMARK(BM_replacestring<1>)->SIZES;
BENCHMARK(BM_replace)->SIZES;
BENCHMARK(BM_std_string_replace)->SIZES;
BENCHMARK(BM_wordcount)->SIZES;
