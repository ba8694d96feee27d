// The UDR binding: each registry entry calls its C function through its
// invoker, and the UDR modules export the plugin entry point alone (their
// ib_util_malloc and the function code stay inside).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>

#include "declarations.h"

namespace {

using namespace udf;

const reg::Function* find(const char* name) {
    for (auto m : {reg::Module::Udflib, reg::Module::Fileudf})
        for (auto& e : decl::functions(m))
            if (!std::strcmp(e.function->name, name)) return e.function;
    return nullptr;
}

TEST(UdrInvoker, EveryEntryHasOne) {
    for (auto m : {reg::Module::Udflib, reg::Module::Fileudf})
        for (auto& e : decl::functions(m)) EXPECT_NE(e.function->invoke, nullptr) << e.function->name;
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
