// The libraries export exactly the registered SQL functions and internal routines.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <utility>

#include "declarations.h"

namespace {

using udf::reg::Module;

std::set<std::string> exported_c_symbols(const std::string& lib) {
    std::set<std::string> out;
    const std::string cmd = "nm -D --defined-only --extern-only " + lib;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return out;
    char line[4096];
    while (std::fgets(line, sizeof line, p)) {
        char addr[64], kind[8], name[2048];
        if (std::sscanf(line, "%63s %7s %2047s", addr, kind, name) != 3) continue;
        std::string n = name;
        // C++ symbols (template instantiations of the standard library), the
        // linker's own markers and AddressSanitizer's indicators beside exported
        // data ("__odr_asan.StringUpTab") are not part of the SQL surface.
        if (n.rfind("_Z", 0) == 0 || n == "_init" || n == "_fini" || n == "_edata" || n == "_end" ||
            n == "__bss_start" || n.rfind("__odr_asan", 0) == 0)
            continue;
        out.insert(n);
    }
    pclose(p);
    return out;
}

// The shared libraries a library names as NEEDED, less the sanitizer runtimes
// a sanitizer build adds.
std::set<std::string> needed_libraries(const std::string& lib) {
    std::set<std::string> needed;
    FILE* p = popen(("readelf -d " + lib).c_str(), "r");
    if (!p) return needed;
    char line[1024];
    while (std::fgets(line, sizeof line, p)) {
        const char* tag = std::strstr(line, "(NEEDED)");
        const char* b = tag ? std::strchr(tag, '[') : nullptr;
        const char* e = b ? std::strchr(b, ']') : nullptr;
        if (b && e && std::strncmp(b + 1, "libasan", 7) && std::strncmp(b + 1, "libubsan", 8)) needed.emplace(b + 1, e);
    }
    pclose(p);
    return needed;
}

std::set<std::string> registered(Module m) {
    std::set<std::string> out;
    for (auto& e : udf::decl::functions(m)) out.insert(e.function->name);
    for (auto& n : udf::decl::internals(m)) out.insert(n);
    return out;
}

class Exports : public ::testing::TestWithParam<Module> {};

TEST_P(Exports, RegisteredNamesAreExportedAndNothingElse) {
    const std::string lib = std::string(UDF_DIR) + "/" + udf::decl::module_name(GetParam()) + ".so";
    void* h = dlopen(lib.c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(h, nullptr) << dlerror();
    const auto want = registered(GetParam());
    ASSERT_FALSE(want.empty());
    for (auto& n : want) EXPECT_NE(dlsym(h, n.c_str()), nullptr) << n << " is registered but not exported";
    for (auto& n : exported_c_symbols(lib)) EXPECT_TRUE(want.count(n)) << n << " is exported but not registered";
    dlclose(h);
}

INSTANTIATE_TEST_SUITE_P(Libraries, Exports, ::testing::Values(Module::Udflib, Module::Fileudf),
                         [](const auto& i) { return std::string(udf::decl::module_name(i.param)); });

// fileudf is loaded on its own and needs nothing but ib_util and libc.
TEST(Linking, FileudfNeedsOnlyIbUtilAndLibc) {
    EXPECT_EQ(needed_libraries(std::string(UDF_DIR) + "/fileudf.so"),
              (std::set<std::string>{"libib_util.so", "libc.so.6"}));
}

// udflib takes the date conversions from the client library, result buffers
// from ib_util and the UTF-8 routines from ICU's common library.
TEST(Linking, UdflibNeedsClientLibraryIbUtilAndIcu) {
    const auto needed = needed_libraries(std::string(UDF_DIR) + "/udflib.so");
    for (const char* lib : {"libfbclient.so.2", "libib_util.so"}) EXPECT_TRUE(needed.count(lib)) << lib;
    EXPECT_TRUE(std::any_of(needed.begin(), needed.end(), [](const std::string& n) {
        return n.rfind("libicuuc.so", 0) == 0;
    })) << "udflib does not link ICU's common library";
}

TEST(Declarations, ReservedAndBuiltinNamesAreRenamed) {
    for (const char* n : {"left", "right", "character", "year", "reverse", "pi", "upper", "space", "week"})
        EXPECT_EQ(udf::decl::sql_name(n), std::string("udf_") + n);
    for (const char* n : {"mid", "padleft", "version"}) EXPECT_EQ(udf::decl::sql_name(n), n);
}

// A reserved word is refused as a parameter name and renames a function; a
// non-reserved keyword or built-in name renames a function only.
TEST(Declarations, ReservedWordsRenameFunctionsAndOtherKeywordsOnlyThat) {
    for (const auto& l : udf::reg::kReservedWordLists)
        for (auto w = l.begin; w != l.end; ++w) EXPECT_EQ(udf::decl::taken_since(*w), l.known_since) << *w;
    for (const char* n : {"length", "name", "type", "abs", "replace", "number", "quarter", "format"}) {
        EXPECT_FALSE(udf::reg::is_reserved_word(n)) << n;
        EXPECT_TRUE(udf::decl::needs_rename(n)) << n;
    }
    for (const char* n : {"start", "count", "value", "week", "schema", "window", "ltrim"})
        EXPECT_TRUE(udf::reg::is_reserved_word(n)) << n;
}

// A name a later version takes is renamed for every version, and its first
// version is known; each version keeps the names of the one before.
TEST(Declarations, NamesOfLaterVersionsAreRenamedToo) {
    const std::pair<const char*, int> cases[] = {{"year", 3},  {"if", 3},    {"crypt_hash", 4}, {"quarter", 5},
                                                 {"ltrim", 6}, {"rtrim", 6}, {"btrim", 6},      {"mid", 0}};
    for (auto [name, since] : cases) {
        EXPECT_EQ(udf::decl::taken_since(name), since) << name;
        EXPECT_EQ(udf::decl::needs_rename(name), since != 0) << name;
    }
    for (int v = udf::decl::kFirstFirebird; v < udf::decl::kLastFirebird; ++v) {
        const auto older = udf::decl::taken_names(v), newer = udf::decl::taken_names(v + 1);
        EXPECT_TRUE(std::includes(newer.begin(), newer.end(), older.begin(), older.end())) << v;
        EXPECT_LT(older.size(), newer.size()) << v;
    }
}

// Users look the renamed functions up in the README: every one is listed
// there with the first version that takes its name.
TEST(Declarations, ReadmeListsEveryRenamedFunction) {
    std::ifstream in(std::string(UDFLIB_SOURCE_DIR) + "/README.md");
    std::stringstream text;
    text << in.rdbuf();
    const std::string readme = text.str();
    ASSERT_FALSE(readme.empty());
    for (auto m : {Module::Udflib, Module::Fileudf})
        for (auto& e : udf::decl::functions(m))
            if (udf::decl::needs_rename(e.function->name)) {
                const std::string row = "| `" + std::string(e.function->name) + "` | `" +
                                        udf::decl::sql_name(e.function->name) + "` | Firebird " +
                                        std::to_string(udf::decl::taken_since(e.function->name)) + " |";
                EXPECT_NE(readme.find(row), std::string::npos) << "README.md lacks the row " << row;
            }
}

// A client fetches at most 32,765 bytes of a text column (a longer VARCHAR
// fails at the fetch), so no text result is declared longer: a text
// the function may return is fetchable, a longer one is refused by the engine
// at the call. UTF8 lengths count characters of up to four bytes.
TEST(Declarations, EveryTextResultFitsAFetch) {
    for (auto m : {Module::Udflib, Module::Fileudf})
        for (auto& e : udf::decl::functions(m)) {
            const auto& r = e.function->result;
            if (r.type != udf::reg::Type::CString || r.form == udf::reg::Form::Parameter) continue;
            const std::size_t bytes = static_cast<std::size_t>(r.length) * (r.charset == udf::reg::Charset::Utf8 ? 4 : 1);
            EXPECT_LE(bytes, 32765u) << e.function->name << " returns CSTRING(" << r.length << ")";
        }
}

}  // namespace

namespace {

// An exported name that is also a function of the system libraries takes its
// place for every call by that name inside the library (and in any program
// the objects are linked into). The SQL name getrandom is such a clash; the
// library reaches the kernel's random source by system call instead.
TEST(Exports, NamesDoNotShadowSystemFunctions) {
    const char* libs[] = {"libc.so.6", "libm.so.6", "libstdc++.so.6", "libgcc_s.so.1", "libfbclient.so.2"};
    const std::set<std::string> known = {"getrandom"};
    for (auto m : {Module::Udflib, Module::Fileudf}) {
        for (const auto& e : udf::decl::functions(m)) {
            for (const char* lib : libs) {
                void* h = dlopen(lib, RTLD_LAZY | RTLD_NOLOAD);
                if (!h) h = dlopen(lib, RTLD_LAZY);
                ASSERT_NE(h, nullptr) << lib;
                const bool clash = dlsym(h, e.function->name) != nullptr;
                EXPECT_EQ(clash, known.count(e.function->name) == 1) << e.function->name << " in " << lib;
                dlclose(h);
                if (clash) break;
            }
        }
    }
}

}  // namespace

namespace {

// The reference manual has an entry for every function: its description and
// at least one example (the examples run through the engine as a test).
TEST(Registry, EveryFunctionHasADescriptionAndAnExample) {
    for (auto m : {Module::Udflib, Module::Fileudf}) {
        for (const auto& e : udf::decl::functions(m)) {
            const auto& f = *e.function;
            EXPECT_TRUE(f.description && *f.description) << f.name << " has no description";
            EXPECT_TRUE(f.examples[0].call && f.examples[0].result) << f.name << " has no example";
        }
    }
}

// Every entry calls its own entry point: mid through the registry.
TEST(Registry, InvokeCallsTheEntryPoint) {
    for (const auto& e : udf::decl::functions(Module::Udflib)) {
        if (std::strcmp(e.function->name, "mid") != 0) continue;
        char text[] = "abcdef";
        ISC_LONG start = 2, count = 3;
        void* args[] = {text, &start, &count};
        udf::reg::CallResult r{};
        e.function->invoke(args, &r);
        auto* out = static_cast<char*>(r.pointer);
        ASSERT_NE(out, nullptr);
        EXPECT_STREQ(out, "cde");
        std::free(out);
        return;
    }
    FAIL() << "mid is not registered";
}

}  // namespace
