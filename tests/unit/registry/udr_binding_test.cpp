// The UDR binding: each registry entry calls its C function through its
// invoker, and the UDR modules export the plugin entry point alone (their
// ib_util_malloc and the function code stay inside).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>

#include "declarations.h"
#include "support/sample_args.h"
#include "support/scratch_dir.h"

namespace {

using namespace udf;

const reg::Function* find(const char* name) {
    for (auto m : {reg::Module::Udflib, reg::Module::Fileudf})
        for (auto& e : decl::functions(m))
            if (!std::strcmp(e.function->name, name)) return e.function;
    return nullptr;
}

// What the binding does with a result depends on the declared form alone: it
// frees a FreeIt result, copies an Argument result, finishes the BLOB of a
// RETURNS PARAMETER result. Each entry, called through its invoker with
// ordinary and large sample arguments, returns what its form says: a FreeIt
// result is a buffer of its own (never an argument, nor a pointer into one,
// which the server and the binding would then free), an Argument result one
// of the arguments, a Parameter result the result BLOB.
TEST(UdrInvoker, EveryResultIsWhatItsFormSays) {
    fbtest::ScratchDirectory scratch;  // the file functions take sample texts as file names
    scratch.SetUp();
    auto inside = [](const void* p, const void* begin, std::size_t n) {
        const auto* q = static_cast<const char*>(p);
        const auto* b = static_cast<const char*>(begin);
        return q >= b && q <= b + n;
    };
    int checked = 0;
    for (auto m : {reg::Module::Udflib, reg::Module::Fileudf})
        for (auto& e : decl::functions(m))
            for (bool large : {false, true}) {
                const reg::Function& f = *e.function;
                sample::Args a;
                sample::build(a, f, large);
                reg::CallResult r{};
                f.invoke(a.ptrs.data(), &r);
                const std::string what = std::string(f.name) + (large ? " (large arguments)" : "");
                switch (f.result.form) {
                    case reg::Form::FreeIt:
                        if (!r.pointer) break;
                        for (const std::string& t : a.texts)
                            EXPECT_FALSE(inside(r.pointer, t.data(), t.size())) << what << " returns its argument text";
                        for (const auto& v : a.values)
                            EXPECT_NE(r.pointer, static_cast<void*>(v.get())) << what << " returns its argument";
                        for (const auto& b : a.blobs)
                            EXPECT_NE(r.pointer, static_cast<void*>(b->get())) << what << " returns its BLOB";
                        std::free(r.pointer);
                        break;
                    case reg::Form::Argument:
                        EXPECT_NE(std::find(a.ptrs.begin(), a.ptrs.end(), r.pointer), a.ptrs.end())
                            << what << " returns no argument";
                        break;
                    case reg::Form::Parameter:
                        ASSERT_NE(a.result_blob, nullptr) << what;
                        EXPECT_TRUE(r.pointer == nullptr || r.pointer == static_cast<void*>(a.result_blob->get()))
                            << what << " returns another pointer than its result BLOB";
                        break;
                    case reg::Form::ByValue: break;
                }
                ++checked;
            }
    scratch.TearDown();
    EXPECT_GT(checked, 0);
}

// A result buffer, a by-value result and the argument handed back.
TEST(UdrInvoker, CallsTheEntryWithItsArguments) {
    const reg::Function* mid = find("mid");
    ASSERT_NE(mid, nullptr);
    char text[] = "abcdef";
    ISC_LONG start = 2, count = 3;
    void* args[] = {text, &start, &count};
    reg::CallResult r{};
    mid->invoke(args, &r);
    ASSERT_NE(r.pointer, nullptr);
    EXPECT_STREQ(static_cast<char*>(r.pointer), "cde");
    std::free(r.pointer);

    const reg::Function* rz = find("r_z");
    ASSERT_NE(rz, nullptr);
    double x = 2.5;
    void* one[] = {&x};
    rz->invoke(one, &r);
    EXPECT_EQ(rz->result.form, reg::Form::ByValue);
    EXPECT_EQ(r.real, 2.5);

    const reg::Function* rc = find("r_c");
    ASSERT_NE(rc, nullptr);
    void* same[] = {text};
    rc->invoke(same, &r);
    EXPECT_EQ(r.pointer, static_cast<void*>(text));
}

std::set<std::string> defined_symbols(const std::string& lib) {
    std::set<std::string> out;
    FILE* p = popen(("nm -D --defined-only --extern-only " + lib).c_str(), "r");
    if (!p) return out;
    char line[4096], addr[64], kind[8], name[2048];
    while (std::fgets(line, sizeof line, p))
        if (std::sscanf(line, "%63s %7s %2047s", addr, kind, name) == 3) {
            const std::string n = name;
            if (n != "_init" && n != "_fini" && n != "_edata" && n != "_end" && n != "__bss_start" &&
                n.rfind("__odr_asan", 0) != 0)
                out.insert(n);
        }
    pclose(p);
    return out;
}

TEST(UdrModules, ExportOnlyThePluginEntryPoint) {
    for (auto m : {reg::Module::Udflib, reg::Module::Fileudf}) {
        const std::string lib = std::string(UDR_DIR) + "/lib" + decl::udr_module_name(m) + ".so";
        EXPECT_EQ(defined_symbols(lib), std::set<std::string>{"firebird_udr_plugin"}) << lib;
    }
}

}  // namespace
