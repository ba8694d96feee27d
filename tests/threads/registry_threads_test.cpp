// Every registered function called from many threads at once, the way a
// SuperServer or SuperClassic process calls it for its attachments: 16
// threads released together call the same entry point over and over with the
// sample arguments (ordinary and large ones), one function after the other.
//
// Built with -DUDFLIB_TSAN=ON this runs under ThreadSanitizer, which reports
// any unsynchronised access to shared state (random generators, UUID state,
// caches, static buffers). In every build, every thread must get the answer a
// lone caller gets from a deterministic function (one the registry does not
// mark otherwise): a shared buffer overwritten by another thread shows as a
// wrong result. The others (random numbers, UUIDs, files) are called all the
// same, for crashes and races.
//
//   UDF_THREADS=16 UDF_THREAD_CALLS=40 registry_threads_test
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <latch>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "declarations.h"
#include "support/fake_blob.h"
#include "support/sample_args.h"
#include "support/scratch_dir.h"

namespace {

using namespace udf;

int env_int(const char* name, int fallback) {
    const char* v = std::getenv(name);
    return v && *v ? std::atoi(v) : fallback;
}

std::size_t value_size(reg::Type t) {
    switch (t) {
        case reg::Type::Integer:
        case reg::Type::Date:
        case reg::Type::Time: return 4;
        case reg::Type::SmallInt: return 2;
        case reg::Type::Double:
        case reg::Type::Timestamp: return 8;
        default: return 0;
    }
}

// One call with fresh sample arguments; the answer as bytes (the result
// released as the server releases it).
std::string call(const reg::Function& f, bool large) {
    sample::Args a;
    sample::build(a, f, large);
    reg::CallResult res{};
    f.invoke(a.ptrs.data(), &res);
    const auto* out = reinterpret_cast<const unsigned char*>(&res);
    switch (f.result.form) {
        case reg::Form::ByValue: return std::string(reinterpret_cast<const char*>(out), value_size(f.result.type));
        case reg::Form::Parameter:
            return a.result_blob
                       ? std::to_string(a.result_blob->put_bytes) + ":" + std::to_string(a.result_blob->put_hash)
                       : "";
        case reg::Form::FreeIt:
        case reg::Form::Argument: {
            void* r = res.pointer;
            std::string answer = "NULL";
            if (r) {
                answer = f.result.type == reg::Type::CString
                             ? "=" + std::string(static_cast<const char*>(r))
                             : "=" + std::string(static_cast<const char*>(r), value_size(f.result.type));
            }
            if (f.result.form == reg::Form::FreeIt) std::free(r);  // outside the server ib_util_malloc is malloc
            return answer;
        }
    }
    return "";
}

[[maybe_unused]] const auto* const kScratch = ::testing::AddGlobalTestEnvironment(new fbtest::ScratchDirectory);

std::vector<const reg::Function*> functions() {
    std::vector<const reg::Function*> out;
    for (auto m : {reg::Module::Udflib, reg::Module::Fileudf})
        for (auto& e : decl::functions(m)) out.push_back(e.function);
    return out;
}

class Threads : public ::testing::TestWithParam<const reg::Function*> {};

TEST_P(Threads, ManyAtOnceAnswerAsOne) {
    const reg::Function& f = *GetParam();
    const int threads = env_int("UDF_THREADS", 16);
    const int calls = env_int("UDF_THREAD_CALLS", 40);
    const bool fixed = f.deterministic;
    std::string want[2];
    for (int large = 0; large < 2; ++large) {
        want[large] = call(f, large);
        // A function that answers otherwise alone is missing its mark in the registry.
        if (fixed) {
            ASSERT_EQ(call(f, large), want[large]) << f.name << (large ? " (large)" : "") << " is not deterministic";
        }
    }
    std::atomic<long> wrong[2] = {0, 0};
    std::mutex m;
    std::string example[2];
    std::latch start(threads);
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t)
        pool.emplace_back([&, t] {
            start.arrive_and_wait();
            for (int i = 0; i < calls; ++i) {
                // Every fourth call with the large arguments, at different moments per thread.
                const int large = (i + t) % 4 == 0;
                const std::string got = call(f, large);
                if (fixed && got != want[large]) {
                    ++wrong[large];
                    std::lock_guard<std::mutex> lock(m);
                    if (example[large].empty())
                        example[large] = got.substr(0, 80) + " instead of " + want[large].substr(0, 80);
                }
            }
        });
    for (auto& th : pool) th.join();
    for (int large = 0; large < 2; ++large)
        EXPECT_EQ(wrong[large].load(), 0) << f.name << (large ? " (large)" : "") << ": " << wrong[large]
                                          << " concurrent calls answered otherwise than alone, e.g. " << example[large];
}

INSTANTIATE_TEST_SUITE_P(Registry, Threads, ::testing::ValuesIn(functions()),
                         [](const ::testing::TestParamInfo<const reg::Function*>& i) {
                             return std::string(i.param->name);
                         });

}  // namespace
