// Throughput of md5 beside OpenSSL's MD5 on the same inputs, in one run.
#define OPENSSL_SUPPRESS_DEPRECATED
#include <benchmark/benchmark.h>
#include <openssl/md5.h>

#include <cstdint>
#include <vector>

#include "checksum_functions/encryptmd5.h"
#include "shared/md5.h"

namespace {

// Times md5 and OpenSSL's MD5 over identical generated buffers of three sizes, and encryptmd5 on
// one short string. The buffer is built before the timed loop; because 131 is odd, any 256
// consecutive bytes hold each byte value once, starting 7, 138, 13.
std::vector<unsigned char> input(std::size_t n) {
    std::vector<unsigned char> v(n);
    for (std::size_t i = 0; i < n; ++i) v[i] = static_cast<unsigned char>(i * 131 + 7);
    return v;
}

void BM_md5(benchmark::State& state) {
    const auto in = input(static_cast<std::size_t>(state.range(0)));
    unsigned char d[16];
    for (auto _ : state) {
        md5(in.data(), static_cast<std::uint32_t>(in.size()), d);
        benchmark::DoNotOptimize(d);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}

void BM_openssl_md5(benchmark::State& state) {
    const auto in = input(static_cast<std::size_t>(state.range(0)));
    unsigned char d[16];
    for (auto _ : state) {
        MD5(in.data(), in.size(), d);
        benchmark::DoNotOptimize(d);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}

void BM_encryptmd5_32(benchmark::State& state) {
    // 32 characters before the terminating NUL, hence the 32 in the benchmark's name.
    const char text[] = "The quick brown fox jumps over t";
    for (auto _ : state) {
        char* r = encryptmd5(text);
        benchmark::DoNotOptimize(r);
        std::free(r);
    }
}

}  // namespace

// 64 bytes, 16 KiB and 1 MiB. MD5 pads a 64-byte message to two blocks, so the smallest size
// hashes twice its data, while at 1 MiB the padding hardly counts.
BENCHMARK(BM_md5)->Arg(64)->Arg(16 << 10)->Arg(1 << 20);
BENCHMARK(BM_openssl_md5)->Arg(64)->Arg(16 << 10)->Arg(1 << 20);
BENCHMARK(BM_encryptmd5_32);
