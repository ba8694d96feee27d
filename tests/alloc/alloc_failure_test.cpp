// Allocation failure, injected at every allocation a call reaches: for every
// registered function, ib_util_malloc (the result buffer) and malloc /
// calloc / realloc (working memory, also behind operator new) fail at the
// n-th call, for n = 1 .. the number of allocations the call makes. The call
// must come back (no crash, no exception through the C entry point), leak
// nothing, and give NULL when its result buffer could not be had.
//
// This binary replaces malloc for the whole process (glibc's __libc_malloc
// underneath), so it is built without the sanitizers; the fuzzer and the
// sanitizer build cover out-of-bounds access.
#include <gtest/gtest.h>
#include <malloc.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "declarations.h"
#include "support/fake_blob.h"
#include "support/sample_args.h"
#include "support/scratch_dir.h"

extern "C" {
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
}

namespace {

// The injector. Only counted while armed, so gtest's own allocations never fail.
struct Injector {
    bool armed = false;
    long count = 0;              // allocations seen while armed
    long fail_at = 0;            // 1-based allocation that fails; 0: none
    bool failed_result = false;  // the failing one was ib_util_malloc

    bool fail(bool result_buffer) {
        if (!armed) return false;
        if (++count != fail_at) return false;
        if (result_buffer) failed_result = true;
        return true;
    }
} g;

}  // namespace

extern "C" void* malloc(std::size_t n) { return g.fail(false) ? nullptr : __libc_malloc(n); }
extern "C" void* calloc(std::size_t a, std::size_t b) { return g.fail(false) ? nullptr : __libc_calloc(a, b); }
extern "C" void* realloc(void* p, std::size_t n) { return g.fail(false) ? nullptr : __libc_realloc(p, n); }
// Outside the server ib_util_malloc is malloc; this definition takes the
// place of libib_util's for the library objects linked into this binary.
extern "C" void* ib_util_malloc(long n) { return g.fail(true) ? nullptr : __libc_malloc(static_cast<std::size_t>(n)); }

namespace {

using namespace udf;

using sample::Args;
using sample::build;

[[maybe_unused]] const auto* const kScratch = ::testing::AddGlobalTestEnvironment(new fbtest::ScratchDirectory);

// Calls f once, with the injector armed only around the call itself;
// returns the result pointer of a FreeIt function (else null).
void* call(const reg::Function& f, bool large, bool arm) {
    Args a;
    build(a, f, large);
    reg::CallResult out{};
    g.armed = arm;
    f.invoke(a.ptrs.data(), &out);
    g.armed = false;
    void* r = nullptr;
    if (f.result.form == reg::Form::FreeIt) r = out.pointer;
    return r;
}

std::size_t in_use() { return mallinfo2().uordblks; }

struct Case {
    const reg::Function* f;
    bool large;
};

std::vector<Case> cases() {
    std::vector<Case> out;
    for (auto m : {reg::Module::Udflib, reg::Module::Fileudf})
        for (auto& e : decl::functions(m))
            for (bool large : {false, true}) out.push_back({e.function, large});
    return out;
}

class AllocFailure : public ::testing::TestWithParam<Case> {};

TEST_P(AllocFailure, EveryAllocationMayFail) {
    const reg::Function& f = *GetParam().f;
    const bool large = GetParam().large;
    std::free(call(f, large, false));  // warm-up: first-use caches are not leaks
    g = Injector{};
    std::free(call(f, large, true));
    const long reached = g.count;
    for (long n = 1; n <= reached; ++n) {
        g = Injector{};
        g.fail_at = n;
        const std::size_t before = in_use();
        void* r = call(f, large, true);
        if (g.failed_result && f.result.form == reg::Form::FreeIt) {
            EXPECT_EQ(r, nullptr) << f.name << ": result buffer (allocation " << n << " of " << reached
                                  << ") failed, yet a result came back";
        }
        std::free(r);
        EXPECT_LE(in_use(), before) << f.name << ": allocation " << n << " of " << reached << " failed and "
                                    << in_use() - before << " bytes stayed allocated";
    }
    RecordProperty("allocations", static_cast<int>(reached));
}

INSTANTIATE_TEST_SUITE_P(Registry, AllocFailure, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<Case>& i) {
                             return std::string(i.param.f->name) + (i.param.large ? "_large" : "_small");
                         });

}  // namespace
