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

extern "C" {
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
}

namespace {

// The injector. Only counted while armed, so gtest's own allocations never fail.
struct Injector {
    bool armed = false;
    long count = 0;        // allocations seen while armed
    long fail_at = 0;      // 1-based allocation that fails; 0: none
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
extern "C" void* ib_util_malloc(long n) {
    return g.fail(true) ? nullptr : __libc_malloc(static_cast<std::size_t>(n));
}

namespace {

using namespace udf;

// One argument list of ordinary values (the kind every function accepts),
// and one of larger ones.
struct Args {
    std::vector<std::string> texts;
    std::vector<std::unique_ptr<fake::FakeBlob>> blobs;
    std::vector<std::unique_ptr<std::uint64_t>> values;
    std::vector<void*> ptrs;
};

void build(Args& a, const reg::Function& f, bool large) {
    const std::size_t n = reg::arg_count(f);
    a.texts.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        const reg::Arg& arg = f.args[i];
        auto value = [&](auto v) {
            a.values.push_back(std::make_unique<std::uint64_t>(0));
            std::memcpy(a.values.back().get(), &v, sizeof v);
            a.ptrs.push_back(a.values.back().get());
        };
        switch (arg.type) {
            case reg::Type::CString: {
                std::string t = large ? std::string(3000, 'x') : "Hello World, abc def 12";
                if (large)
                    for (std::size_t k = 7; k < t.size(); k += 8) t[k] = ' ';
                if (i > 0 && !large) t = i == 1 ? "l" : "o";
                a.texts.push_back(t);
                a.ptrs.push_back(a.texts.back().data());
                break;
            }
            case reg::Type::Integer:
            case reg::Type::Date: value(static_cast<ISC_LONG>(large ? 100 : 2)); break;
            case reg::Type::SmallInt: value(static_cast<ISC_SHORT>(2)); break;
            case reg::Type::Double: value(large ? 12345.678 : 1.5); break;
            case reg::Type::Timestamp: value(ISC_QUAD{55099, 507090000}); break;
            case reg::Type::Time: value(static_cast<ISC_TIME>(507090000)); break;
            case reg::Type::Blob: {
                const bool result = f.result.form == reg::Form::Parameter && static_cast<int>(i) + 1 == f.result.parameter;
                std::string body = large ? std::string(200000, 'a') : "abc def\nghi jkl\n";
                a.blobs.push_back(std::make_unique<fake::FakeBlob>(result ? fake::Segs{} : fake::split(body, 4096)));
                a.blobs.back()->keep = false;
                // The fake records every read; room made now keeps it from allocating during the call.
                a.blobs.back()->get_sizes.reserve(1 << 17);
                a.ptrs.push_back(a.blobs.back()->get());
                break;
            }
            case reg::Type::None: break;
        }
    }
}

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
