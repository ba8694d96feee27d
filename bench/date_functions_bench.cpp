// In-process cost of the date functions (one call including its result
// buffer). Outside the engine a result buffer is plain malloc, freed here.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <ctime>

#include "date_functions/arithmetic.h"
#include "date_functions/calendar.h"
#include "date_functions/construction.h"
#include "date_functions/dateparts.h"
#include "shared/calendar.h"
#include "udf/frame.h"

namespace {

// Times date functions on one fixed timestamp, 2009-09-25 14:05:09, which this helper encodes
// through the client library before the timed loops start. The loops pass pointers to local values
// and free each returned buffer, so allocation and release are part of the time. The bare
// isc_decode_date and isc_encode_date loops write into local variables instead, so the distance to
// them includes the result buffer.
ISC_QUAD sample_timestamp() {
    struct tm t {};
    t.tm_year = 109, t.tm_mon = 8, t.tm_mday = 25, t.tm_hour = 14, t.tm_min = 5, t.tm_sec = 9;
    ISC_QUAD q;
    isc_encode_date(&t, &q);
    return q;
}

void BM_kalenderwoche(benchmark::State& state) {
    ISC_QUAD q = sample_timestamp();
    for (auto _ : state) {
        ISC_LONG* r = kalenderwoche(&q);
        benchmark::DoNotOptimize(r);
        std::free(r);
    }
}
BENCHMARK(BM_kalenderwoche);

// The move costs the same for any number of days.
void BM_addday(benchmark::State& state) {
    ISC_QUAD q = sample_timestamp();
    ISC_LONG n = static_cast<ISC_LONG>(state.range(0));
    for (auto _ : state) {
        ISC_QUAD* r = addday(&q, &n);
        benchmark::DoNotOptimize(r);
        std::free(r);
    }
}
// A day, then 20,000 days (almost 55 years) forwards and backwards, so that a cost growing with
// the distance or differing by direction would show.
BENCHMARK(BM_addday)->Arg(1)->Arg(20000)->Arg(-20000);

void BM_addmonth(benchmark::State& state) {
    ISC_QUAD q = sample_timestamp();
    ISC_LONG n = static_cast<ISC_LONG>(state.range(0));
    for (auto _ : state) {
        ISC_QUAD* r = addmonth(&q, &n);
        benchmark::DoNotOptimize(r);
        std::free(r);
    }
}
// 1,000 months are 83 years and 4 months, which leads from September 2009 to January 2093. Day 25
// exists in every month, so these moves do not meet a month that is too short.
BENCHMARK(BM_addmonth)->Arg(1)->Arg(1000);

// Date parts and construction, each beside the client-library conversion
// it stands on.
void BM_dayofweek(benchmark::State& state) {
    ISC_QUAD q = sample_timestamp();
    for (auto _ : state) {
        ISC_LONG* r = dayofweek(&q);
        benchmark::DoNotOptimize(r);
        std::free(r);
    }
}
BENCHMARK(BM_dayofweek);

void BM_isc_decode_date(benchmark::State& state) {
    ISC_QUAD q = sample_timestamp();
    for (auto _ : state) {
        // Declared inside the loop and handed to DoNotOptimize, so the decoded fields count as
        // used and the work cannot be dropped.
        struct tm t;
        isc_decode_date(&q, &t);
        benchmark::DoNotOptimize(t);
    }
}
BENCHMARK(BM_isc_decode_date);

void BM_encodetimestamp(benchmark::State& state) {
    // The same moment as sample_timestamp(), but with the full year and months counted from 1,
    // where struct tm holds 109 and 8.
    ISC_LONG y = 2009, mo = 9, d = 25, h = 14, mi = 5, s = 9;
    for (auto _ : state) {
        ISC_QUAD* r = encodetimestamp(&y, &mo, &d, &h, &mi, &s);
        benchmark::DoNotOptimize(r);
        std::free(r);
    }
}
BENCHMARK(BM_encodetimestamp);

void BM_isc_encode_date(benchmark::State& state) {
    struct tm t {};
    // struct tm counts years from 1900 and months from 0, so 109 and 8 mean September 2009. It is
    // filled before the loop, which then times the encoding alone.
    t.tm_year = 109, t.tm_mon = 8, t.tm_mday = 25, t.tm_hour = 14, t.tm_min = 5, t.tm_sec = 9;
    for (auto _ : state) {
        ISC_QUAD q;
        isc_encode_date(&t, &q);
        benchmark::DoNotOptimize(q);
    }
}
BENCHMARK(BM_isc_encode_date);

void BM_datetodouble(benchmark::State& state) {
    ISC_QUAD q = sample_timestamp();
    for (auto _ : state) {
        double* r = datetodouble(&q);
        benchmark::DoNotOptimize(r);
        std::free(r);
    }
}
BENCHMARK(BM_datetodouble);

}  // namespace
