// In-process cost of the ages, working days, weekday counts and feasts (one
// call including its result buffer). Every span-driven function is timed over
// 1 day and over 9,000 years: the cost must not grow with the span.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "date_functions/ages.h"
#include "date_functions/easter.h"
#include "date_functions/timediff.h"
#include "udf/frame.h"

namespace {

// Times date functions on a fixed start and an end that the benchmark argument selects. The
// argument is a flag, not a length: 0 puts the end one day after the start and 1 puts it 9,000
// years after, and span_days turns it into days for end(). Templates share one loop among
// functions of the same signature, and each result is freed inside the timed loop.
constexpr ISC_LONG kStartDay = -678575 + 400;  // 0002-02-05
// Day numbers 1 day and 9,000 years (3,287,181 days) after the start.
constexpr ISC_LONG span_days(int64_t arg) { return arg == 0 ? 1 : 3287181; }

ISC_QUAD start() { return {kStartDay, 12 * 3600 * 10000U}; }
// The end is at 09:00 and the start at 12:00, so the day numbers of the short span differ by 1
// while only 21 hours have passed. Times count 1/10,000 seconds: 9 * 3600 * 10,000 = 324,000,000.
ISC_QUAD end(int64_t arg) { return {kStartDay + span_days(arg), 9 * 3600 * 10000U}; }

template <ISC_LONG* (*F)(const ISC_QUAD*, const ISC_QUAD*)>
void BM_age(benchmark::State& state) {
    ISC_QUAD s = start(), e = end(state.range(0));
    for (auto _ : state) {
        ISC_LONG* r = F(&s, &e);
        benchmark::DoNotOptimize(r);
        std::free(r);
    }
}
// A function that walked day by day would take over three million times as many steps for argument
// 1 as for 0, so the pair of timings exposes such a loop.
BENCHMARK(BM_age<ageindays>)->Name("ageindays")->ArgName("span9000y")->Arg(0)->Arg(1);
BENCHMARK(BM_age<ageinmonths>)->Name("ageinmonths")->ArgName("span9000y")->Arg(0)->Arg(1);
BENCHMARK(BM_age<ageinyears>)->Name("ageinyears")->ArgName("span9000y")->Arg(0)->Arg(1);
BENCHMARK(BM_age<ageinhours>)->Name("ageinhours")->ArgName("span9000y")->Arg(0)->Arg(1);

void BM_ageinworkingdays67(benchmark::State& state) {
    ISC_QUAD s = start(), e = end(state.range(0));
    ISC_LONG code = 67;
    for (auto _ : state) {
        ISC_LONG* r = ageinworkingdays(&s, &e, &code);
        benchmark::DoNotOptimize(r);
        std::free(r);
    }
}
BENCHMARK(BM_ageinworkingdays67)->ArgName("span9000y")->Arg(0)->Arg(1);

void BM_countweekdays(benchmark::State& state) {
    ISC_QUAD s = start(), e = end(state.range(0));
    ISC_LONG g = 3;
    for (auto _ : state) {
        ISC_LONG* r = countweekdays(&s, &e, &g);
        benchmark::DoNotOptimize(r);
        std::free(r);
    }
}
BENCHMARK(BM_countweekdays)->ArgName("span9000y")->Arg(0)->Arg(1);

void BM_indminutesbetween(benchmark::State& state) {
    // Just the short span, 21 hours or 1,260 minutes. Over 9,000 years the count would be about
    // 4.7 billion minutes, more than a 32-bit ISC_LONG holds.
    ISC_QUAD s = start(), e = end(0);
    for (auto _ : state) {
        ISC_LONG* r = indminutesbetween(&s, &e);
        benchmark::DoNotOptimize(r);
        std::free(r);
    }
}
BENCHMARK(BM_indminutesbetween);

// The feast functions take only a year, so there is no span to vary and the benchmark has no
// argument.
template <ISC_QUAD* (*F)(const ISC_LONG*)>
void BM_feast(benchmark::State& state) {
    ISC_LONG y = 2009;
    for (auto _ : state) {
        ISC_QUAD* r = F(&y);
        benchmark::DoNotOptimize(r);
        std::free(r);
    }
}
BENCHMARK(BM_feast<osterdatum>)->Name("osterdatum");
BENCHMARK(BM_feast<pfingstmontag>)->Name("pfingstmontag");

}  // namespace
