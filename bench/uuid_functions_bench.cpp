// UUIDs per second in process: the generator's version 1 and version 4 beside
// libuuid's uuid_generate_time and uuid_generate_random (Debian uuid-dev),
// as records and as canonical text, on one thread and on four at once.
#include <benchmark/benchmark.h>
#include <uuid/uuid.h>

#include <cstdlib>
#include <string>

#include "uuid_functions/generator.h"
#include "uuid_functions/uuid.h"

namespace {

// The state file goes to a directory of the run's own.
const bool g_private_tmp = [] {
    // A writable array, because mkdtemp replaces the X's in place.
    static char dir[] = "/tmp/uuidbench.XXXXXX";
    // TMP changes only if the directory was created. This happens during static initialisation,
    // ahead of the first benchmark's call into the generator.
    if (mkdtemp(dir)) setenv("TMP", dir, 1);
    return true;
}();

// The record is reused and nothing is allocated, so the figure is the generator alone. In the
// four-thread run each thread executes this whole function with a record of its own.
void BM_uuid_create_v1(benchmark::State& state) {
    uuid_record u;
    for (auto _ : state) {
        uuid_create_v1(&u, 0);
        benchmark::DoNotOptimize(u);
    }
    state.SetItemsProcessed(state.iterations());
}

// Reference for version 1, with the same loop shape; uuid_t is a 16-byte array that the call fills
// in place.
void BM_libuuid_generate_time(benchmark::State& state) {
    uuid_t u;
    for (auto _ : state) {
        uuid_generate_time(u);
        benchmark::DoNotOptimize(u);
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_uuid_create_v4(benchmark::State& state) {
    uuid_record u;
    for (auto _ : state) {
        uuid_create_v4(&u);
        benchmark::DoNotOptimize(u);
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_libuuid_generate_random(benchmark::State& state) {
    uuid_t u;
    for (auto _ : state) {
        uuid_generate_random(u);
        benchmark::DoNotOptimize(u);
    }
    state.SetItemsProcessed(state.iterations());
}

// The SQL functions' whole work: a record, its text, the result buffer.
void BM_uuid1mac(benchmark::State& state) {
    for (auto _ : state) std::free(uuid1mac());
    state.SetItemsProcessed(state.iterations());
}

void BM_uuid4(benchmark::State& state) {
    for (auto _ : state) std::free(uuid4());
    state.SetItemsProcessed(state.iterations());
}

void BM_libuuid_time_text(benchmark::State& state) {
    uuid_t u;
    for (auto _ : state) {
        uuid_generate_time(u);
        // 32 hex digits, 4 hyphens and the terminator make 37. Allocating inside the loop matches
        // uuid1mac, whose result is freed on each pass.
        auto* s = static_cast<char*>(std::malloc(37));
        uuid_unparse_lower(u, s);
        std::free(s);
    }
    state.SetItemsProcessed(state.iterations());
}

// The random counterpart of the text benchmark above, to be read beside BM_uuid4.
void BM_libuuid_random_text(benchmark::State& state) {
    uuid_t u;
    for (auto _ : state) {
        uuid_generate_random(u);
        auto* s = static_cast<char*>(std::malloc(37));
        uuid_unparse_lower(u, s);
        std::free(s);
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_compressuuid(benchmark::State& state) {
    // A fixed version 1 text, so no generator time enters the figure.
    const char* g = "12345678-9abc-1def-8123-456789abcdef";
    for (auto _ : state) std::free(compressuuid(g));
    state.SetItemsProcessed(state.iterations());
}

void BM_expanduuidcompr(benchmark::State& state) {
    // A literal of 22 characters, so this benchmark does not depend on compressuuid having run.
    const char* c = "*3NsafnSwXUFrjafkGB3Ns";
    for (auto _ : state) std::free(expanduuidcompr(c));
    state.SetItemsProcessed(state.iterations());
}

}  // namespace

BENCHMARK(BM_uuid_create_v1);
// Four threads call the generator at once and their item counts are added up, which shows what
// contention costs compared with the single-thread line.
BENCHMARK(BM_uuid_create_v1)->Threads(4);
BENCHMARK(BM_libuuid_generate_time);
BENCHMARK(BM_libuuid_generate_time)->Threads(4);
BENCHMARK(BM_uuid_create_v4);
BENCHMARK(BM_uuid_create_v4)->Threads(4);
BENCHMARK(BM_libuuid_generate_random);
BENCHMARK(BM_libuuid_generate_random)->Threads(4);
// From here on the benchmarks run on one thread only, each text function next to its libuuid
// reference.
BENCHMARK(BM_uuid1mac);
BENCHMARK(BM_libuuid_time_text);
BENCHMARK(BM_uuid4);
BENCHMARK(BM_libuuid_random_text);
BENCHMARK(BM_compressuuid);
BENCHMARK(BM_expanduuidcompr);
