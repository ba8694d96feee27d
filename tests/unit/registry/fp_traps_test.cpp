// Every registered function with numeric arguments, called with zeros, ones
// and small values while the division-by-zero trap is enabled, as on a host
// whose server runs with floating-point traps: a function must test for the
// zero before it divides (or takes a logarithm of 0), not turn the infinity
// into NULL afterwards, since there the division itself raises SIGFPE.
#include <fenv.h>
#include <gtest/gtest.h>

#include <csetjmp>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "declarations.h"
#include "support/sample_args.h"

namespace {

namespace reg = udf::reg;

sigjmp_buf g_trap;

void on_fpe(int) { siglongjmp(g_trap, 1); }

const double kDoubles[] = {0.0, -0.0, 1.0, -1.0, 0.5, 2.0};
const ISC_LONG kInts[] = {0, 1, -1, 2};

bool numeric(reg::Type t) { return t == reg::Type::Double || t == reg::Type::Integer; }

// The argument lists to try: every combination of the values for up to
// three numeric arguments; beyond that each argument in turn with the others
// at 0 and at 1.
std::vector<std::vector<int>> combinations(const std::vector<std::size_t>& nums, const reg::Function& f) {
    auto count = [&](std::size_t i) {
        return f.args[nums[i]].type == reg::Type::Double ? std::size(kDoubles) : std::size(kInts);
    };
    std::vector<std::vector<int>> out;
    if (nums.size() <= 3) {
        std::vector<int> pick(nums.size(), 0);
        while (true) {
            out.push_back(pick);
            std::size_t i = 0;
            while (i < pick.size() && ++pick[i] == static_cast<int>(count(i))) pick[i++] = 0;
            if (i == pick.size()) break;
        }
        return out;
    }
    for (int rest : {0, 2})  // index 0 is 0, index 2 is 1 in both tables
        for (std::size_t i = 0; i < nums.size(); ++i)
            for (std::size_t v = 0; v < count(i); ++v) {
                std::vector<int> pick(nums.size(), rest);
                pick[i] = static_cast<int>(v);
                out.push_back(pick);
            }
    return out;
}

TEST(FloatingPointTraps, NoFunctionDividesByZero) {
    struct sigaction sa {
    }, old{};
    sa.sa_handler = on_fpe;
    sigemptyset(&sa.sa_mask);
    ASSERT_EQ(sigaction(SIGFPE, &sa, &old), 0);
    std::set<std::string> trapped;
    int calls = 0;
    for (auto m : {reg::Module::Udflib, reg::Module::Fileudf}) {
        for (const auto& e : udf::decl::functions(m)) {
            const reg::Function& f = *e.function;
            std::vector<std::size_t> nums;
            for (std::size_t i = 0; i < reg::arg_count(f); ++i)
                if (numeric(f.args[i].type)) nums.push_back(i);
            if (nums.empty() || m == reg::Module::Fileudf) continue;
            for (const auto& pick : combinations(nums, f)) {
                sample::Args a;
                sample::build(a, f, false);
                std::vector<double> d(nums.size());
                std::vector<ISC_LONG> n(nums.size());
                for (std::size_t k = 0; k < nums.size(); ++k) {
                    if (f.args[nums[k]].type == reg::Type::Double) {
                        d[k] = kDoubles[pick[k]];
                        a.ptrs[nums[k]] = &d[k];
                    } else {
                        n[k] = kInts[pick[k]];
                        a.ptrs[nums[k]] = &n[k];
                    }
                }
                reg::CallResult r{};
                feclearexcept(FE_ALL_EXCEPT);
                feenableexcept(FE_DIVBYZERO);
                if (sigsetjmp(g_trap, 1) == 0) {
                    f.invoke(a.ptrs.data(), &r);
                    fedisableexcept(FE_ALL_EXCEPT);
                    ++calls;
                    if (f.result.form == reg::Form::FreeIt) std::free(r.pointer);
                } else {
                    // The handler ran with the traps off; the call's memory is lost.
                    fedisableexcept(FE_ALL_EXCEPT);
                    trapped.insert(f.name);
                }
            }
        }
    }
    sigaction(SIGFPE, &old, nullptr);
    feclearexcept(FE_ALL_EXCEPT);
    std::string names;
    for (const auto& t : trapped) names += " " + t;
    EXPECT_TRUE(trapped.empty()) << "divided by zero:" << names;
    EXPECT_GT(calls, 0);
}

}  // namespace
