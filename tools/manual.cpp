#include "manual.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "declarations.h"

namespace udf::manual {
namespace {

// The families in the order of the index; each folder's NOTES.md holds its
// title (the first line, "# ..."), the notes that apply to the whole family and,
// under "## Firebird built-ins", a line of the built-ins for the family's jobs
// and a table of those that do a function's job: | `function` | built-in | difference |.
const char* const kFamilies[] = {"string_functions", "utf8_functions",     "date_functions", "math_functions",
                                 "conv_functions",   "checksum_functions", "uuid_functions", "blob_functions",
                                 "misc_functions",   "file_functions"};

const char kBuiltinsHeading[] = "## Firebird built-ins";

struct Builtin {
    std::string call;        // the built-in's spelling, e.g. `SUBSTRING(text FROM start + 1 FOR count)`
    std::string difference;  // empty: the same answers
};

struct Notes {
    std::string title;
    std::string text;                         // the notes below the title, Markdown
    std::map<std::string, Builtin> builtins;  // by SQL name
    std::string builtins_line;                // the built-ins of the family's jobs, for the index
};

std::vector<std::string> cells(const std::string& row) {
    std::vector<std::string> out;
    std::string cell;
    for (std::size_t i = 1; i < row.size(); ++i) {
        if (row[i] == '\\' && i + 1 < row.size() && row[i + 1] == '|') {
            cell += "\\|";
            ++i;
        } else if (row[i] == '|') {
            const auto b = cell.find_first_not_of(' ');
            const auto e = cell.find_last_not_of(' ');
            out.push_back(b == std::string::npos ? "" : cell.substr(b, e - b + 1));
            cell.clear();
        } else {
            cell += row[i];
        }
    }
    return out;
}

Notes read_notes(const std::string& folder) {
    const std::string path = std::string(UDFLIB_SOURCE_DIR) + "/src/" + folder + "/NOTES.md";
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path);
    Notes n;
    std::string line;
    if (!std::getline(in, line) || line.rfind("# ", 0) != 0)
        throw std::runtime_error(path + ": the first line is the family's title (# ...)");
    n.title = line.substr(2);
    bool table = false;
    while (std::getline(in, line)) {
        if (line == kBuiltinsHeading) {
            table = true;
            continue;
        }
        if (!table) {
            n.text += line + "\n";
            continue;
        }
        if (line.empty() || (line.rfind("|", 0) == 0 && line.rfind("| `", 0) != 0)) continue;  // the table's head
        if (line.rfind("| `", 0) != 0) {  // the family's built-ins, for the index
            n.builtins_line += (n.builtins_line.empty() ? "" : " ") + line;
            continue;
        }
        auto c = cells(line);
        if (c.size() != 3 || c[0].size() < 3 || c[0].back() != '`')
            throw std::runtime_error(path + ": a built-in row is | `function` | built-in | difference |: " + line);
        const std::string fn = c[0].substr(1, c[0].size() - 2);
        // The entry shows the cells outside a table: a | escaped for the table is a bare | there.
        for (auto* cell : {&c[1], &c[2]})
            for (std::size_t p = 0; (p = cell->find("\\|", p)) != std::string::npos; ++p) cell->erase(p, 1);
        if (!n.builtins.emplace(fn, Builtin{c[1], c[2] == "-" ? "" : c[2]}).second)
            throw std::runtime_error(path + ": " + fn + " has two built-in rows");
    }
    while (!n.text.empty() && n.text.back() == '\n') n.text.pop_back();
    while (!n.text.empty() && n.text.front() == '\n') n.text.erase(0, 1);
    return n;
}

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

// An example's result as isql shows it: a double in isql's 16 digits, with the
// exact value (what the examples test compares) where those digits lose it.
std::string shown_result(const reg::Function& f, const std::string& exact) {
    if (f.result.type != reg::Type::Double) return "`" + exact + "`";
    double v = 0;
    const auto r = std::from_chars(exact.data(), exact.data() + exact.size(), v);
    if (r.ec != std::errc() || r.ptr != exact.data() + exact.size()) return "`" + exact + "`";  // NULL
    const std::string shown = isql_double(v);
    if (std::strtod(shown.c_str(), nullptr) == v) return "`" + shown + "`";
    return "`" + shown + "` (exactly `" + exact + "`)";
}

// 32765 -> "32,765".
std::string grouped(int n) {
    const std::string digits = std::to_string(n);
    std::string s;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i && (digits.size() - i) % 3 == 0) s += ',';
        s += digits[i];
    }
    return s;
}

// The declared length of a text in both bindings: "32,765 bytes", "4,000 / 32,765 bytes".
std::string length_pair(int legacy, int udr, reg::Charset cs) {
    const char* unit = cs == reg::Charset::Utf8 ? " characters" : " bytes";
    if (legacy == udr) return grouped(legacy) + unit;
    return grouped(legacy) + " / " + grouped(udr) + unit;
}

// What the declared lengths let through: every text argument and the text
// result, legacy against UDR as the shipped scripts declare them.
std::string limits_text(const reg::Function& f) {
    const auto udr = decl::default_udr_lengths();
    std::vector<std::string> parts;
    bool long_single_byte = false;  // a single-byte text a UTF8 connection cannot fill
    bool differ = false;
    const std::size_t n = reg::sql_arg_count(f);
    for (std::size_t i = 0; i < n; ++i) {
        const auto& a = f.args[i];
        if (a.type != reg::Type::CString) continue;
        const int u = decl::udr_text_length(a.length, a.charset, udr.text, udr.utf8);
        differ |= u != a.length;
        long_single_byte |= a.charset != reg::Charset::Utf8 && a.length > decl::kUtf8ParameterChars;
        parts.push_back("argument " + std::to_string(i + 1) + " at most " + length_pair(a.length, u, a.charset));
    }
    const auto& r = f.result;
    if (r.type == reg::Type::CString && r.form != reg::Form::Parameter) {
        const int cap = udr.result > 0 ? udr.result : udr.text;
        const int cap_utf8 = udr.result > 0 ? udr.result / 4 : udr.utf8;
        const int u = decl::udr_text_length(r.length, r.charset, cap, cap_utf8);
        differ |= u != r.length;
        long_single_byte |= r.charset != reg::Charset::Utf8 && r.length > decl::kUtf8ParameterChars;
        parts.push_back("the result at most " + length_pair(r.length, u, r.charset));
    }
    if (parts.empty()) return "";
    std::string s = differ ? "Text lengths, legacy / UDR: " : "Text lengths, both bindings: ";
    for (std::size_t i = 0; i < parts.size(); ++i) s += (i ? ", " : "") + parts[i];
    s += ". A longer text argument is refused before the call and a longer result fails the statement, both with "
         "\"string right truncation\".";
    if (long_single_byte)
        s += " A UTF8 connection binds and fetches at most 8,191 characters of a single-byte text, whatever its "
             "declared length ([long texts](README.md#long-texts-from-a-utf8-connection)).";
    return s + "\n";
}

void declarations(std::ostringstream& o, const reg::Function& f, reg::Module m) {
    o << "Declared by `sql/" << decl::module_name(m) << ".sql` (legacy UDF):\n\n```sql\n"
      << decl::declaration(f, m) << "```\n\n"
      << "and by `sql/" << decl::udr_module_name(m) << ".sql` (UDR):\n\n```sql\n"
      << decl::udr_declaration(f, m, decl::default_udr_lengths()) << "```\n";
    const std::string limits = limits_text(f);
    if (!limits.empty()) o << "\n" << limits;
}

void entry(std::ostringstream& o, const reg::Function& f, reg::Module m, const Builtin* builtin) {
    const std::string name = decl::sql_name(f.name);
    o << "\n### " << name << "\n\n";
    if (name != f.name)
        o << "Entry point `" << f.name << "` (a keyword or built-in function of Firebird " << decl::taken_since(f.name)
          << " and later).\n\n";
    o << "```sql\n" << name << "(";
    const std::size_t n = reg::sql_arg_count(f);
    for (std::size_t i = 0; i < n; ++i) o << (i ? ", " : "") << arg_text(f.args[i]);
    o << ")\n  RETURNS " << result_text(f) << "\n```\n\n";
    o << (f.description ? f.description : "(No description yet.)") << "\n\n";
    o << "NULL: " << null_text(f) << "\n";
    if (!f.deterministic)
        o << "\nNot deterministic: the same arguments may give another answer (or act on the server "
             "machine), so the UDR declaration leaves out DETERMINISTIC and the engine calls it every time.\n";
    if (builtin)
        o << "\nFirebird built-in for the same job: " << builtin->call
          << (builtin->difference.empty() ? " (the same answers)." : ". Difference: " + builtin->difference + ".")
          << "\n";
    bool first = true;
    for (const auto& x : f.examples) {
        if (!x.call) break;
        if (first) o << "\n| Example | Result |\n|---|---|\n";
        first = false;
        std::string r = x.result;
        for (std::size_t p = 0; (p = r.find('|', p)) != std::string::npos; p += 2) r.replace(p, 1, "\\|");
        std::string c = x.call;
        for (std::size_t p = 0; (p = c.find('|', p)) != std::string::npos; p += 2) c.replace(p, 1, "\\|");
        o << "| `" << c << "` | " << shown_result(f, r) << " |\n";
    }
    o << "\n";
    declarations(o, f, m);
}

}  // namespace

std::string isql_double(double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%#.16g", v);
    return buf;
}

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
          << "Every example is run through the embedded engine by the test `sql.examples.udflib`. Results are "
             "shown as Firebird 3's isql prints them (NULL, which isql prints `<null>`, aside): a DOUBLE PRECISION "
             "with 16 significant digits, followed by the exact value where those digits do not hold it "
             "(`0.2199691999126283` (exactly `0.21996919991262825`)); the test compares the exact value.\n\n"
          << "Each function's page shows its declaration in both bindings, as the shipped scripts make them "
             "(`sql/udflib.sql`, legacy UDFs; `sql/udflib_udr.sql`, UDRs), with the text lengths each lets "
             "through: the UDR scripts declare the legacy lengths (texts as `VARCHAR`), so they take every text the "
             "legacy declarations take. `sql/udflib_udr_text4000.sql` declares the long texts with "
          << grouped(decl::kUdrShortText) << " bytes (UTF-8: " << grouped(decl::kUdrShortUtf8Text)
          << " characters): a UDR call moves every declared byte, so on Firebird 3 a text function such as `mid` "
             "costs a quarter or less of its price at the legacy lengths (bench/README.md, \"UDR binding\"), but a "
             "longer text argument or result is refused by the server (\"string right truncation\"). Functions "
             "whose names a Firebird version (3 to 6) takes are declared `udf_<name>` on every version.\n\n"
          << "## Long texts from a UTF8 connection\n\n"
          << "The server reserves four bytes a character for a text "
             "parameter or column, so such a client binds at most 8,191 characters to any text argument, also to "
             "one declared 32,765 bytes (\"string right truncation\"; for more, bind a BLOB and cast it on the "
             "server: `f(CAST(CAST(? AS BLOB SUB_TYPE TEXT) AS VARCHAR(32765) CHARACTER SET ISO8859_1))`), and "
             "fetches at most 8,191 characters of a single-byte result: a longer one fails at the fetch, except "
             "that an excess of blanks is dropped without an error (`padright`, `strrepeat`, `udf_space`). A NONE "
             "or single-byte connection binds and fetches 32,765 bytes.\n\n"
          << "## Families\n\n"
          << "| Family | Functions | Firebird built-ins for the same jobs |\n|---|---|---|\n";
    std::set<std::string> known;
    std::map<std::string, Notes> notes;
    for (const char* folder : kFamilies) {
        known.insert(folder);
        auto it = by_family.find(folder);
        if (it == by_family.end()) continue;
        const Notes& n = notes[folder] = read_notes(folder);
        std::string builtins = n.builtins_line;
        if (!builtins.empty() && builtins.back() == '.') builtins.pop_back();
        index << "| [" << n.title << "](" << folder << ".md) | " << it->second.size() << " | "
              << (builtins.empty() ? "none" : builtins) << " |\n";
        std::ostringstream o;
        o << "# " << n.title << "\n\n[Index](README.md)\n\n"
          << n.text << "\n\n"
          << "Firebird built-ins for the same jobs: " << (builtins.empty() ? "none" : builtins)
          << "; where one does a function's job, the function's entry names it.\n";
        std::string topic;
        std::set<std::string> names;
        for (const auto* e : it->second) {
            const std::string file = decl::source_file(e->table->file);
            if (file != topic) {
                topic = file;
                o << "\n## " << file << "\n";
            }
            const std::string name = decl::sql_name(e->function->name);
            names.insert(name);
            const auto b = n.builtins.find(name);
            entry(o, *e->function, e->table->module, b == n.builtins.end() ? nullptr : &b->second);
        }
        for (const auto& [name, b] : n.builtins)
            if (!names.count(name))
                throw std::runtime_error("src/" + std::string(folder) + "/NOTES.md: no function " + name +
                                         " in the family");
        out[std::string(folder) + ".md"] = o.str();
    }
    for (auto& [fam, entries] : by_family)
        if (!known.count(fam)) throw std::runtime_error("family missing from the manual's list: " + fam);
    index << "\n## Functions that are not deterministic\n\n"
          << "Every other function gives the same answer for the same arguments and is declared DETERMINISTIC "
             "as a UDR. These draw random numbers, make new UUIDs or use files on the server machine:\n\n";
    for (const char* folder : kFamilies) {
        auto it = by_family.find(folder);
        if (it == by_family.end()) continue;
        std::string names;
        for (const auto* e : it->second)
            if (!e->function->deterministic) {
                const std::string name = decl::sql_name(e->function->name);
                names += (names.empty() ? "" : ", ") + ("[" + name + "](" + folder + ".md#" + name + ")");
            }
        if (!names.empty()) index << "- " << notes[folder].title << ": " << names << "\n";
    }
    out["README.md"] = index.str();
    return out;
}

}  // namespace udf::manual
