#include "manual.h"

#include <set>
#include <stdexcept>
#include <sstream>
#include <vector>

#include "declarations.h"

namespace udf::manual {
namespace {

struct Family {
    const char* folder;
    const char* title;
    const char* intro;
    const char* builtins;  // Firebird built-ins that do the same job, where there are any
};

const Family kFamilies[] = {
    {"string_functions", "Single-byte strings",
     "Substrings, padding and trimming, Latin-1 and Windows-1251 case tables, words and lines, search and "
     "replace, phonetic and sort keys, numbers as text. Positions and lengths count bytes.",
     "SUBSTRING, LEFT, RIGHT, POSITION, CHAR_LENGTH, OCTET_LENGTH, LPAD, RPAD, TRIM, UPPER, LOWER, REPLACE, "
     "REVERSE, OVERLAY, ASCII_CHAR, ASCII_VAL"},
    {"utf8_functions", "UTF-8 strings",
     "The string functions for UTF-8 text, on ICU. Positions and lengths count UTF-16 code units.",
     "SUBSTRING, POSITION, CHAR_LENGTH, LPAD, RPAD, TRIM, UPPER, LOWER, REPLACE, REVERSE (on UTF8 columns)"},
    {"date_functions", "Dates and times",
     "Date parts, construction, week rules, period boundaries, date arithmetic, ages and differences, Easter, "
     "names and formatting.",
     "EXTRACT, DATEADD, DATEDIFF, CAST, CURRENT_DATE, CURRENT_TIMESTAMP"},
    {"math_functions", "Mathematics",
     "Rounding, integer and bit functions, transcendental and trigonometric functions, random numbers, "
     "number words and money formats.",
     "ROUND, TRUNC, FLOOR, CEILING, MOD, ABS, SIGN, BIN_AND, BIN_OR, BIN_XOR, BIN_NOT, BIN_SHL, BIN_SHR, "
     "POWER, SQRT, EXP, LN, LOG, LOG10, SIN, COS, TAN, COT, ASIN, ACOS, ATAN, ATAN2, SINH, COSH, TANH, "
     "ASINH, ACOSH, ATANH, PI, RAND"},
    {"conv_functions", "Conversions",
     "Unit conversions, number systems and time-of-day encodings.",
     "arithmetic expressions (1.8 * x + 32); no built-in for bases or Roman numerals"},
    {"checksum_functions", "Check digits and digests",
     "Check digits of article, book, serial and parcel numbers, cross sums and MD5 digests.",
     "HASH (not MD5 on Firebird 3; CRYPT_HASH(x USING MD5) from Firebird 4)"},
    {"uuid_functions", "UUIDs", "UUIDs of versions 1 and 4, text forms, checks and the parts of a UUID.",
     "GEN_UUID, UUID_TO_CHAR, CHAR_TO_UUID"},
    {"blob_functions", "BLOBs", "Text access to BLOBs: size, reading as text, concatenation, search, lines, words.",
     "SUBSTRING, POSITION, CHAR_LENGTH, OCTET_LENGTH, LEFT, RIGHT and concatenation (on BLOBs)"},
    {"misc_functions", "NULL helpers, constants and version",
     "NULL replacement, the text-operator conditional, constants and the version text.",
     "COALESCE, NULLIF, IIF, DECODE, CASE, PI"},
    {"file_functions", "Files (fileudf)", "BLOBs to files on the server machine and back; library fileudf.",
     "none"},
};

std::string family_of(const reg::Table& t) {
    const std::string f = decl::source_file(t.file);  // src/<family>/<topic>.cpp
    const auto a = f.find('/');
    const auto b = f.find('/', a + 1);
    return a == std::string::npos || b == std::string::npos ? f : f.substr(a + 1, b - a - 1);
}

std::string arg_text(const reg::Arg& a) {
    std::string s = std::string(a.name) + " " + decl::sql_type(a.type, a.length, a.charset);
    if (a.null && a.type != reg::Type::Blob) s += " NULL";
    return s;
}

std::string result_text(const reg::Function& f) {
    const auto& r = f.result;
    switch (r.form) {
        case reg::Form::Parameter: return "BLOB (RETURNS PARAMETER " + std::to_string(r.parameter) + ")";
        case reg::Form::ByValue: return decl::sql_type(r.type, r.length, r.charset) + " BY VALUE";
        case reg::Form::FreeIt: return decl::sql_type(r.type, r.length, r.charset) + " FREE_IT";
        case reg::Form::Argument: return decl::sql_type(r.type, r.length, r.charset) + " (the argument itself)";
    }
    return "";
}

std::string null_text(const reg::Function& f) {
    if (f.result.form == reg::Form::ByValue)
        return "Never NULL; arguments declared without NULL receive 0 for an SQL NULL.";
    if (f.nulls_as_values) return "Reads SQL NULL as a value (see the description).";
    if (f.result.form == reg::Form::Parameter) return "A NULL argument gives an empty or NULL BLOB.";
    if (reg::arg_count(f) == 0) return "No arguments.";
    return "Any NULL argument gives NULL.";
}

void entry(std::ostringstream& o, const reg::Function& f) {
    const std::string name = decl::sql_name(f.name);
    o << "\n### " << name << "\n\n";
    if (name != f.name) o << "Entry point `" << f.name << "` (the name is reserved or a built-in in Firebird).\n\n";
    o << "```sql\n" << name << "(";
    const std::size_t n = reg::sql_arg_count(f);
    for (std::size_t i = 0; i < n; ++i) o << (i ? ", " : "") << arg_text(f.args[i]);
    o << ")\n  RETURNS " << result_text(f) << "\n```\n\n";
    o << (f.description ? f.description : "(No description yet.)") << "\n\n";
    o << "NULL: " << null_text(f) << "\n";
    if (!f.deterministic)
        o << "\nNot deterministic: the same arguments may give another answer (or act on the server "
             "machine), so the UDR declaration leaves out DETERMINISTIC and the engine calls it every time.\n";
    bool first = true;
    for (const auto& x : f.examples) {
        if (!x.call) break;
        if (first) o << "\n| Example | Result |\n|---|---|\n";
        first = false;
        std::string r = x.result;
        for (std::size_t p = 0; (p = r.find('|', p)) != std::string::npos; p += 2) r.replace(p, 1, "\\|");
        std::string c = x.call;
        for (std::size_t p = 0; (p = c.find('|', p)) != std::string::npos; p += 2) c.replace(p, 1, "\\|");
        o << "| `" << c << "` | `" << r << "` |\n";
    }
}

}  // namespace

std::map<std::string, std::string> pages() {
    std::map<std::string, std::vector<const decl::Entry*>> by_family;
    std::vector<decl::Entry> all;
    for (auto m : {reg::Module::Udflib, reg::Module::Fileudf})
        for (auto& e : decl::functions(m)) all.push_back(e);
    for (auto& e : all) by_family[family_of(*e.table)].push_back(&e);

    std::map<std::string, std::string> out;
    std::ostringstream index;
    index << "# Reference manual\n\n"
          << "Generated from the registry by `gen_decls manual write docs/manual`; do not edit by hand.\n"
          << "Every example is run through the embedded engine by the test `sql.examples.udflib`.\n\n"
          << "Long texts from a UTF8 connection: the server reserves four bytes a character for a text "
             "parameter or column, so such a client binds at most 8,191 characters to any text argument, also to "
             "one declared 32,765 bytes (\"string right truncation\"; for more, bind a BLOB and cast it on the "
             "server: `f(CAST(CAST(? AS BLOB SUB_TYPE TEXT) AS VARCHAR(32765) CHARACTER SET ISO8859_1))`), and "
             "fetches at most 8,191 characters of a single-byte result: a longer one fails at the fetch, except "
             "that an excess of blanks is dropped without an error (`padright`, `strrepeat`, `udf_space`). A NONE "
             "or single-byte connection binds and fetches 32,765 bytes.\n\n"
          << "| Family | Functions | Firebird built-ins for the same jobs |\n|---|---|---|\n";
    std::set<std::string> known;
    for (const auto& fam : kFamilies) {
        known.insert(fam.folder);
        auto it = by_family.find(fam.folder);
        if (it == by_family.end()) continue;
        index << "| [" << fam.title << "](" << fam.folder << ".md) | " << it->second.size() << " | "
              << fam.builtins << " |\n";
        std::ostringstream o;
        o << "# " << fam.title << "\n\n" << fam.intro << "\n\n"
          << "Firebird built-ins for the same jobs: " << fam.builtins << ".\n\n"
          << "[Index](README.md)\n";
        std::string topic;
        for (const auto* e : it->second) {
            const std::string file = decl::source_file(e->table->file);
            if (file != topic) {
                topic = file;
                o << "\n## " << file << "\n";
            }
            entry(o, *e->function);
        }
        out[std::string(fam.folder) + ".md"] = o.str();
    }
    for (auto& [fam, entries] : by_family)
        if (!known.count(fam)) throw std::runtime_error("family without a manual title: " + fam);
    index << "\n## Functions that are not deterministic\n\n"
          << "Every other function gives the same answer for the same arguments and is declared DETERMINISTIC "
             "as a UDR. These draw random numbers, make new UUIDs or use files on the server machine:\n\n";
    for (const auto& fam : kFamilies) {
        auto it = by_family.find(fam.folder);
        if (it == by_family.end()) continue;
        std::string names;
        for (const auto* e : it->second)
            if (!e->function->deterministic) {
                const std::string name = decl::sql_name(e->function->name);
                names += (names.empty() ? "" : ", ") + ("[" + name + "](" + fam.folder + ".md#" + name + ")");
            }
        if (!names.empty()) index << "- " << fam.title << ": " << names << "\n";
    }
    out["README.md"] = index.str();
    return out;
}

}  // namespace udf::manual
