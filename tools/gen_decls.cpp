// Writes sql/udflib.sql and sql/fileudf.sql (legacy UDFs), sql/udflib_udr.sql
// and sql/fileudf_udr.sql (UDRs at the legacy lengths) and the short UDR
// script sql/udflib_udr_text4000.sql, and the EXECUTE grants of each library
// (sql/udflib_grant.sql, sql/fileudf_grant.sql), from the registry.
//   gen_decls write <sqldir>      regenerate the committed scripts
//   gen_decls check <sqldir>      fail when the committed scripts differ
//   gen_decls udr <module> <file> [--text N] [--utf8 N] [--result N]
//                                 a UDR script with other text lengths: texts
//                                 at most N bytes, UTF-8 texts at most N
//                                 characters, text results at most N bytes
//   gen_decls smoke <module> <file>   write the smoke test for the SQL runner
//   gen_decls examples <module> <file>   write the test of the manual's examples
//   gen_decls manual write|check <dir>   the reference manual (docs/manual)
//   gen_decls renamed             list the functions declared under another name, with
//                                 the first Firebird version that takes the name
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <utility>
#include <vector>

#include "declarations.h"
#include "manual.h"

using namespace udf;

static std::string read_file(const std::string& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

static bool write_file(const std::string& p, const std::string& text) {
    std::ofstream out(p, std::ios::binary);
    out << text;
    return bool(out);
}

int main(int argc, char** argv) {
    const reg::Module modules[] = {reg::Module::Udflib, reg::Module::Fileudf};
    if (argc == 3 && (!std::strcmp(argv[1], "write") || !std::strcmp(argv[1], "check"))) {
        const bool check = !std::strcmp(argv[1], "check");
        // Legacy, UDR at the legacy lengths, the grants and the short UDR scripts.
        std::vector<std::pair<std::string, std::string>> scripts;
        for (auto m : modules) scripts.emplace_back(std::string(decl::module_name(m)) + ".sql", decl::script(m));
        for (auto m : modules)
            scripts.emplace_back(decl::udr_module_name(m) + ".sql", decl::udr_script(m, decl::default_udr_lengths()));
        for (auto m : modules) scripts.emplace_back(decl::grant_script_name(m), decl::grant_script(m));
        for (auto m : modules)
            if (decl::has_short_udr_script(m))
                scripts.emplace_back(decl::short_udr_script_name(m), decl::udr_script(m, decl::short_udr_lengths()));
        int bad = 0;
        for (const auto& [name, want] : scripts) {
            const std::string path = std::string(argv[2]) + "/" + name;
            if (check) {
                if (read_file(path) != want) {
                    std::cerr << path << " differs from the registry; run: gen_decls write " << argv[2] << "\n";
                    ++bad;
                }
            } else if (!write_file(path, want)) {
                std::cerr << "cannot write " << path << "\n";
                ++bad;
            }
        }
        return bad ? 1 : 0;
    }
    if (argc == 4 && (!std::strcmp(argv[1], "smoke") || !std::strcmp(argv[1], "examples"))) {
        const auto m = decl::module_named(argv[2]);
        if (!m) {
            std::cerr << "unknown library: " << argv[2] << " (udflib or fileudf)\n";
            return 2;
        }
        const bool smoke = !std::strcmp(argv[1], "smoke");
        return write_file(argv[3], smoke ? decl::smoke_test(*m) : decl::examples_test(*m)) ? 0 : 1;
    }
    if (argc == 4 && !std::strcmp(argv[1], "manual") &&
        (!std::strcmp(argv[2], "write") || !std::strcmp(argv[2], "check"))) {
        const bool check = !std::strcmp(argv[2], "check");
        int bad = 0;
        for (const auto& [name, text] : manual::pages()) {
            const std::string path = std::string(argv[3]) + "/" + name;
            if (check) {
                if (read_file(path) != text) {
                    std::cerr << path << " differs from the registry; run: gen_decls manual write " << argv[3] << "\n";
                    ++bad;
                }
            } else if (!write_file(path, text)) {
                std::cerr << "cannot write " << path << "\n";
                ++bad;
            }
        }
        return bad ? 1 : 0;
    }
    if (argc >= 4 && !std::strcmp(argv[1], "udr")) {
        const auto m = decl::module_named(argv[2]);
        if (!m) {
            std::cerr << "unknown library: " << argv[2] << " (udflib or fileudf)\n";
            return 2;
        }
        auto l = decl::default_udr_lengths();
        for (int i = 4; i < argc; ++i) {
            int* target = !std::strcmp(argv[i], "--text")     ? &l.text
                          : !std::strcmp(argv[i], "--utf8")   ? &l.utf8
                          : !std::strcmp(argv[i], "--result") ? &l.result
                                                              : nullptr;
            const int v = i + 1 < argc ? std::atoi(argv[i + 1]) : 0;
            if (!target || v < 1 || v > 32765) {
                std::cerr << "usage: gen_decls udr <module> <file> [--text N] [--utf8 N] [--result N] (1..32765)\n";
                return 2;
            }
            *target = v;
            ++i;
        }
        return write_file(argv[3], decl::udr_script(*m, l)) ? 0 : 1;
    }
    if (argc == 2 && !std::strcmp(argv[1], "renamed")) {
        for (auto m : modules)
            for (auto& e : decl::functions(m))
                if (decl::needs_rename(e.function->name))
                    std::cout << e.function->name << " -> " << decl::sql_name(e.function->name) << " (Firebird "
                              << decl::taken_since(e.function->name) << ")\n";
        return 0;
    }
    std::cerr << "usage: gen_decls write|check <sqldir> | udr <module> <file> [--text N] [--utf8 N] [--result N]\n"
                 "       | smoke|examples <module> <file> | manual write|check <dir>\n"
                 "       | renamed   (checking a database: udflib-dba check)\n";
    return 2;
}
