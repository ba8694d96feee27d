// In-process cost of the weekday and month names and the date formatting (one
// call including its result buffer; outside the engine a result buffer is
// plain malloc, freed here). datetostrlang runs in each of the 29 languages
// with a format holding every name directive, beside datetostr of the same
// format.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "date_functions/formatting.h"
#include "date_functions/names.h"
#include "shared/language.h"
#include "udf/frame.h"

namespace {

ISC_QUAD sample_timestamp() {
    struct tm t {};
    t.tm_year = 109, t.tm_mon = 8, t.tm_mday = 25, t.tm_hour = 14, t.tm_min = 5, t.tm_sec = 9;
    ISC_QUAD q;
    isc_encode_date(&t, &q);
    return q;
}

constexpr const char* kNameFormat = "%A, %d. %B %Y (%a %b)";

template <class F>
void run(benchmark::State& state, F f) {
    for (auto _ : state) {
        char* r = f();
        benchmark::DoNotOptimize(r);
        std::free(r);
    }
}

void BM_datetostr(benchmark::State& state) {
    ISC_QUAD q = sample_timestamp();
    run(state, [&] { return datetostr(&q, kNameFormat); });
}
BENCHMARK(BM_datetostr);

// Argument: the language index.
void BM_datetostrlang(benchmark::State& state) {
    ISC_QUAD q = sample_timestamp();
    const std::string code(LANG_INDEX + 3 * state.range(0), 2);
    state.SetLabel(code);
    run(state, [&] { return datetostrlang(&q, kNameFormat, code.c_str()); });
}
BENCHMARK(BM_datetostrlang)->DenseRange(0, 28);

void BM_datetostr_numeric(benchmark::State& state) {
    ISC_QUAD q = sample_timestamp();
    run(state, [&] { return datetostr(&q, "%Y-%m-%d %H:%M:%S"); });
}
BENCHMARK(BM_datetostr_numeric);

void BM_gformatd(benchmark::State& state) {
    ISC_QUAD q = sample_timestamp();
    run(state, [&] { return gformatd("dddd, d. mmmm yyyy hh:nn:ss", &q); });
}
BENCHMARK(BM_gformatd);

void BM_cmonthlong(benchmark::State& state) {
    ISC_QUAD q = sample_timestamp();
    run(state, [&] { return cmonthlong(&q); });
}
BENCHMARK(BM_cmonthlong);

void BM_cdowlonglang(benchmark::State& state) {
    ISC_QUAD q = sample_timestamp();
    run(state, [&] { return cdowlonglang(&q, "de"); });
}
BENCHMARK(BM_cdowlonglang);

void BM_cmonthshortlang(benchmark::State& state) {
    ISC_QUAD q = sample_timestamp();
    run(state, [&] { return cmonthshortlang(&q, "fr"); });
}
BENCHMARK(BM_cmonthshortlang);

}  // namespace
