#include "declarations.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <optional>
#include <set>
#include <sstream>
#include <stdexcept>

namespace udf::decl {
namespace {

// The names each Firebird version takes from SQL: its keywords (reserved or
// not) and the names of its built-in functions. A function declared under such
// a name either cannot be declared, cannot be called unquoted ("Token
// unknown"; also the date parts of EXTRACT and DATEADD such as week(, which
// parse as keywords), or shadows the built-in for every query of the
// database. Each version keeps the names of the one before; each list holds
// what the version added, and a name is listed once. The reserved words are
// those parameter names may not be either (udf/reserved_words.h); the lists
// here add the other keywords and the built-in function names. Firebird 5 and
// 6 list their keywords, built-in function names included, in RDB$KEYWORDS;
// the lists of 3 and 4 are what a bare call of each name answers there
// (anything but "Function unknown").

// Firebird 3 non-reserved keywords: they can be declared as function names
// but not called unquoted. Those a later version reserves are in
// reg::kReservedLaterKnownTo3.
constexpr const char* kNonReserved3[] = {
    "absolute",    "accent",     "acosh",       "action",     "active",     "after",     "always",      "asc",
    "ascending",   "asinh",      "atanh",       "auto",       "autonomous", "backup",    "before",      "block",
    "body",        "break",      "caller",      "cascade",    "collation",  "committed", "common",      "computed",
    "conditional", "containing", "continue",    "cstring",    "data",       "database",  "ddl",         "decrypt",
    "desc",        "descending", "descriptor",  "difference", "do",         "domain",    "encrypt",     "engine",
    "entry_point", "exception",  "exit",        "file",       "first",      "firstname", "free_it",     "generated",
    "generator",   "granted",    "identity",    "if",         "ignore",     "inactive",  "increment",   "input_type",
    "isolation",   "key",        "last",        "lastname",   "leave",      "length",    "level",       "limbo",
    "linger",      "lock",       "manual",      "mapping",    "matched",    "matching",  "middlename",  "module_name",
    "name",        "names",      "next",        "nulls",      "option",     "os_name",   "output_type", "overflow",
    "package",     "pad",        "page",        "page_size",  "pages",      "partition", "password",    "placing",
    "plugin",      "preserve",   "prior",       "privileges", "protected",  "read",      "relative",    "requests",
    "reserv",      "reserving",  "restart",     "restrict",   "retain",     "returning", "role",        "scalar_array",
    "segment",     "sequence",   "serverwide",  "shadow",     "shared",     "singular",  "size",        "skip",
    "snapshot",    "sort",       "source",      "space",      "stability",  "starting",  "starts",      "statement",
    "statistics",  "sub_type",   "suspend",     "tags",       "temporary",  "timeout",   "transaction", "trusted",
    "two_phase",   "type",       "uncommitted", "undo",       "usage",      "wait",      "work",        "write",
};

// Firebird 3 built-in functions (rdb$get_context and rdb$set_context, which
// a later version reserves, are in reg::kReservedLaterKnownTo3).
constexpr const char* kBuiltins3[] = {
    "abs",        "acos",        "ascii_char", "ascii_val", "asin",       "atan",     "atan2",        "bin_and",
    "bin_not",    "bin_or",      "bin_shl",    "bin_shr",   "bin_xor",    "ceil",     "ceiling",      "char_to_uuid",
    "coalesce",   "cos",         "cosh",       "cot",       "dateadd",    "datediff", "decode",       "dense_rank",
    "exp",        "first_value", "floor",      "gen_id",    "gen_uuid",   "hash",     "iif",          "lag",
    "last_value", "lead",        "list",       "ln",        "log",        "log10",    "lpad",         "maxvalue",
    "minvalue",   "mod",         "nth_value",  "nullif",    "overlay",    "pi",       "power",        "rand",
    "rank",       "replace",     "reverse",    "round",     "row_number", "rpad",     "sign",         "sin",
    "sinh",       "sqrt",        "substring",  "tan",       "tanh",       "trunc",    "uuid_to_char",
};

// Added by Firebird 4 (4.0.5): keywords and built-in functions, less the
// reserved words (reg::kReservedSince4).
constexpr const char* kAdded4[] = {
    "base64_decode",
    "base64_encode",
    "bind",
    "blob_append",
    "clear",
    "compare_decfloat",
    "connections",
    "consistency",
    "counter",
    "crypt_hash",
    "ctr_big_endian",
    "ctr_length",
    "ctr_little_endian",
    "cume_dist",
    "debug",
    "definer",
    "disable",
    "enable",
    "excess",
    "exclude",
    "extended",
    "first_day",
    "following",
    "hex_decode",
    "hex_encode",
    "idle",
    "include",
    "invoker",
    "iv",
    "last_day",
    "legacy",
    "lifetime",
    "lparam",
    "make_dbkey",
    "message",
    "mode",
    "native",
    "normalize_decfloat",
    "ntile",
    "number",
    "oldest",
    "others",
    "overriding",
    "percent_rank",
    "pkcs_1_5",
    "pool",
    "preceding",
    "privilege",
    "quantize",
    "range",
    "reset",
    "rsa_decrypt",
    "rsa_encrypt",
    "rsa_private",
    "rsa_public",
    "rsa_sign_hash",
    "rsa_verify_hash",
    "salt_length",
    "security",
    "session",
    "signature",
    "sql",
    "system",
    "ties",
    "totalorder",
    "traps",
    "zone",
};

// Added by Firebird 5 (5.0.4), less the reserved words (reg::kReservedSince5).
constexpr const char* kAdded5[] = {
    "blobid", "locked", "optimize", "quarter", "target", "temp", "timezone_name", "unicode_char", "unicode_val",
};

// Added by the development line of Firebird 6 (6.0.0 snapshot), less the
// reserved words (reg::kReservedSince6: LTRIM, RTRIM and BTRIM become reserved
// built-ins, among others).
constexpr const char* kAdded6[] = {
    "accumulate", "aggregate", "any_value", "bin_and_agg",     "bin_or_agg", "bin_xor_agg", "constant", "downto",
    "error",      "finish",    "format",    "generate_series", "owner",      "search_path", "unlist",
};

using VersionNames = reg::WordList;

constexpr VersionNames kOtherNames[] = {
    {3, std::begin(kNonReserved3), std::end(kNonReserved3)},
    {3, std::begin(kBuiltins3), std::end(kBuiltins3)},
    {4, std::begin(kAdded4), std::end(kAdded4)},
    {5, std::begin(kAdded5), std::end(kAdded5)},
    {6, std::begin(kAdded6), std::end(kAdded6)},
};

// Every list of taken names: the reserved words, then the others.
template <class F>
constexpr void for_each_list(F f) {
    for (const auto& v : reg::kReservedWordLists) f(v);
    for (const auto& v : kOtherNames) f(v);
}

constexpr bool names_are_listed_once() {
    // Sorted first: comparing every pair exceeds clang's constexpr step limit.
    std::size_t n = 0;
    std::string_view all[1024] = {};
    bool fits = true;
    for_each_list([&](const VersionNames& v) {
        for (auto w = v.begin; w != v.end; ++w) {
            if (n < std::size(all)) all[n++] = *w;
            else fits = false;
        }
    });
    std::sort(all, all + n);
    return fits && std::adjacent_find(all, all + n) == all + n;
}
static_assert(names_are_listed_once(), "a name is listed twice among the keyword and built-in lists");

std::string charset_name(reg::Charset c) {
    switch (c) {
        case reg::Charset::None: return "NONE";
        case reg::Charset::Latin1: return "ISO8859_1";
        case reg::Charset::Win1251: return "WIN1251";
        case reg::Charset::Utf8: return "UTF8";
        case reg::Charset::Octets: return "OCTETS";
    }
    throw std::logic_error("charset");
}

std::string type_name(reg::Type t, int length, reg::Charset cs) {
    switch (t) {
        case reg::Type::Integer: return "INTEGER";
        case reg::Type::SmallInt: return "SMALLINT";
        case reg::Type::Double: return "DOUBLE PRECISION";
        case reg::Type::Timestamp: return "TIMESTAMP";
        case reg::Type::Date: return "DATE";
        case reg::Type::Time: return "TIME";
        case reg::Type::Blob: return "BLOB";
        case reg::Type::CString: return "CSTRING(" + std::to_string(length) + ") CHARACTER SET " + charset_name(cs);
        case reg::Type::None: break;
    }
    throw std::logic_error("type");
}

std::string relative(const char* file) {
    std::string f = file;
    for (const char* root : {"/src/", "/tools/", "/tests/"}) {
        auto p = f.rfind(root);
        if (p != std::string::npos) return f.substr(p + 1);
    }
    return f;
}

}  // namespace

std::string sql_type(reg::Type t, int length, reg::Charset cs) { return type_name(t, length, cs); }
std::string source_file(const char* file) { return relative(file); }

std::string sample(const reg::Arg& a) {
    switch (a.type) {
        case reg::Type::Integer: return "1";
        case reg::Type::SmallInt: return "1";
        case reg::Type::Double: return "1.5";
        case reg::Type::Timestamp: return "TIMESTAMP '2009-09-25 14:05:09'";
        case reg::Type::Date: return "DATE '2009-09-25'";
        case reg::Type::Time: return "TIME '14:05:09'";
        case reg::Type::Blob: return "CAST('abc def' AS BLOB SUB_TYPE TEXT)";
        case reg::Type::CString: return "'abc'";
        case reg::Type::None: break;
    }
    throw std::logic_error("sample");
}

std::vector<std::string> smoke_values(const reg::Function& f) {
    const std::size_t n = reg::sql_arg_count(f);
    std::vector<std::string> out;
    for (std::size_t i = 0; i < n; ++i) out.push_back(f.smoke_args[0] ? f.smoke_args[i] : sample(f.args[i]));
    return out;
}

std::string null_literal(const reg::Arg& a) {
    switch (a.type) {
        case reg::Type::Integer: return "CAST(NULL AS INTEGER)";
        case reg::Type::SmallInt: return "CAST(NULL AS SMALLINT)";
        case reg::Type::Double: return "CAST(NULL AS DOUBLE PRECISION)";
        case reg::Type::Timestamp: return "CAST(NULL AS TIMESTAMP)";
        case reg::Type::Date: return "CAST(NULL AS DATE)";
        case reg::Type::Time: return "CAST(NULL AS TIME)";
        case reg::Type::Blob: return "CAST(NULL AS BLOB SUB_TYPE TEXT)";
        default: return "CAST(NULL AS VARCHAR(10))";
    }
}

int taken_since(std::string_view name) {
    int since = 0;
    for_each_list([&](const VersionNames& v) {
        if (std::any_of(v.begin, v.end, [&](const char* w) { return name == w; })) since = v.known_since;
    });
    return since;
}

std::vector<std::string> taken_names(int version) {
    std::vector<std::string> out;
    for_each_list([&](const VersionNames& v) {
        if (v.known_since <= version) out.insert(out.end(), v.begin, v.end);
    });
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

bool needs_rename(const char* entry) { return taken_since(entry) != 0; }

std::string sql_name(const char* entry) { return needs_rename(entry) ? std::string("udf_") + entry : entry; }

const char* module_name(reg::Module m) { return m == reg::Module::Udflib ? "udflib" : "fileudf"; }

std::optional<reg::Module> module_named(std::string_view name) {
    for (auto m : {reg::Module::Udflib, reg::Module::Fileudf})
        if (name == module_name(m)) return m;
    return std::nullopt;
}

std::vector<Entry> functions(reg::Module m) {
    std::vector<const reg::Table*> tables;
    for (auto* p = reg::tables_begin(); p != reg::tables_end(); ++p)
        if ((*p)->module == m) tables.push_back(*p);
    // Link order is arbitrary; file order keeps the scripts stable.
    std::stable_sort(tables.begin(), tables.end(),
                     [](auto* a, auto* b) { return relative(a->file) < relative(b->file); });
    std::vector<Entry> out;
    for (auto* t : tables)
        for (std::size_t i = 0; i < t->count; ++i) out.push_back({t, &t->functions[i]});
    return out;
}

std::vector<std::string> internals(reg::Module m) {
    std::vector<std::string> out;
    for (auto* p = reg::tables_begin(); p != reg::tables_end(); ++p)
        if ((*p)->module == m)
            for (std::size_t i = 0; i < (*p)->internal_count; ++i) out.emplace_back((*p)->internals[i]);
    std::sort(out.begin(), out.end());
    return out;
}

std::string declaration(const reg::Function& f, reg::Module m) { return declaration_as(f, m, sql_name(f.name)); }

std::string declaration_as(const reg::Function& f, reg::Module m, const std::string& name) {
    std::ostringstream o;
    o << "DECLARE EXTERNAL FUNCTION " << name;
    const std::size_t n = reg::arg_count(f);
    for (std::size_t i = 0; i < n; ++i) {
        const auto& a = f.args[i];
        o << (i ? ",\n  " : "\n  ") << type_name(a.type, a.length, a.charset);
        if (a.null && a.type != reg::Type::Blob) o << " NULL";
    }
    o << "\n  RETURNS ";
    const auto& r = f.result;
    switch (r.form) {
        case reg::Form::Parameter: o << "PARAMETER " << r.parameter; break;
        case reg::Form::ByValue: o << type_name(r.type, r.length, r.charset) << " BY VALUE"; break;
        case reg::Form::FreeIt: o << type_name(r.type, r.length, r.charset) << " FREE_IT"; break;
        case reg::Form::Argument: o << type_name(r.type, r.length, r.charset); break;
    }
    o << "\n  ENTRY_POINT '" << f.name << "' MODULE_NAME '" << module_name(m) << "';\n";
    return o.str();
}

std::string script(reg::Module m) {
    std::ostringstream o;
    o << "-- Declarations of the " << module_name(m) << " functions.\n"
      << "-- Generated from the registry by gen_decls; do not edit by hand.\n"
      << "-- Functions whose name is a keyword or built-in function of Firebird 3, 4, 5\n"
      << "-- or 6 are declared as udf_<name> (on every version); their entry point\n"
      << "-- keeps the plain name.\n";
    const reg::Table* last = nullptr;
    std::set<std::string> seen;
    for (auto& e : functions(m)) {
        if (!seen.insert(e.function->name).second)
            throw std::runtime_error(std::string("registered twice: ") + e.function->name);
        if (e.table != last) {
            o << "\n-- " << relative(e.table->file) << "\n";
            last = e.table;
        }
        o << "\n" << declaration(*e.function, m);
    }
    o << "\nCOMMIT;\n";
    return o.str();
}

UdrLengths default_udr_lengths() { return {kUdrText, kUdrUtf8Text, 0}; }
UdrLengths short_udr_lengths() { return {kUdrShortText, kUdrShortUtf8Text, 0}; }

std::string udr_module_name(reg::Module m) { return std::string(module_name(m)) + "_udr"; }

namespace {

// The longest VARCHAR the engine accepts, in bytes.
constexpr int kMaxVarchar = 32765;

}  // namespace

int udr_text_length(int declared, reg::Charset cs, int cap_bytes, int cap_utf8) {
    int n = declared;
    if (cs == reg::Charset::Utf8) {
        if (cap_utf8 > 0) n = std::min(n, cap_utf8);
        return std::min(n, kMaxVarchar / 4);
    }
    if (cap_bytes > 0) n = std::min(n, cap_bytes);
    return std::min(n, kMaxVarchar);
}

namespace {

std::string udr_type(reg::Type t, int length, reg::Charset cs) {
    switch (t) {
        case reg::Type::CString: return "VARCHAR(" + std::to_string(length) + ") CHARACTER SET " + charset_name(cs);
        case reg::Type::Blob: return "BLOB";
        default: return type_name(t, length, cs);
    }
}

}  // namespace

std::string udr_declaration(const reg::Function& f, reg::Module m, const UdrLengths& l) {
    std::ostringstream o;
    o << "CREATE OR ALTER FUNCTION " << sql_name(f.name);
    const std::size_t n = reg::sql_arg_count(f);
    for (std::size_t i = 0; i < n; ++i) {
        const auto& a = f.args[i];
        o << (i ? ",\n  " : " (\n  ") << a.name << " "
          << udr_type(a.type, udr_text_length(a.length, a.charset, l.text, l.utf8), a.charset);
    }
    if (n) o << ")";
    const auto& r = f.result;
    o << "\n  RETURNS ";
    if (r.form == reg::Form::Parameter) {
        o << "BLOB";
    } else {
        const int cap = l.result > 0 ? l.result : l.text;
        const int cap_utf8 = l.result > 0 ? l.result / 4 : l.utf8;
        o << udr_type(r.type, udr_text_length(r.length, r.charset, cap, cap_utf8), r.charset);
    }
    if (f.deterministic) o << " DETERMINISTIC";  // the engine may reuse an answer within a statement
    o << "\n  EXTERNAL NAME '" << udr_module_name(m) << "!" << f.name << "' ENGINE UDR;\n";
    return o.str();
}

std::string charset_sql_name(reg::Charset c) { return charset_name(c); }

namespace {

std::string text_as(const char* word, int length, reg::Charset cs, const TextAs* as) {
    const int n = as && as->length > 0 ? as->length : length;
    const std::string set = as && !as->charset.empty() ? as->charset : charset_name(cs);
    return std::string(word) + "(" + std::to_string(n) + ") CHARACTER SET " + set;
}

const TextAs* nth(const std::vector<TextAs>& texts, std::size_t i) { return i < texts.size() ? &texts[i] : nullptr; }

}  // namespace

std::string udr_declaration_as(const reg::Function& f, reg::Module m, const std::string& name,
                               const std::vector<TextAs>& texts, const TextAs& result,
                               const std::vector<std::string>& arg_names) {
    std::ostringstream o;
    o << "CREATE OR ALTER FUNCTION " << name;
    const std::size_t n = reg::sql_arg_count(f);
    for (std::size_t i = 0; i < n; ++i) {
        const auto& a = f.args[i];
        o << (i ? ",\n  " : " (\n  ")
          << (i < arg_names.size() && !arg_names[i].empty() ? arg_names[i] : std::string(a.name)) << " "
          << (a.type == reg::Type::CString ? text_as("VARCHAR", a.length, a.charset, nth(texts, i))
                                           : udr_type(a.type, a.length, a.charset));
    }
    if (n) o << ")";
    const auto& r = f.result;
    o << "\n  RETURNS "
      << (r.form == reg::Form::Parameter ? std::string("BLOB")
          : r.type == reg::Type::CString ? text_as("VARCHAR", r.length, r.charset, &result)
                                         : udr_type(r.type, r.length, r.charset));
    if (f.deterministic) o << " DETERMINISTIC";  // as in the shipped UDR scripts
    o << "\n  EXTERNAL NAME '" << udr_module_name(m) << "!" << f.name << "' ENGINE UDR;\n";
    return o.str();
}

std::string declaration_as(const reg::Function& f, reg::Module m, const std::string& name,
                           const std::vector<TextAs>& texts, const TextAs& result) {
    std::ostringstream o;
    o << "DECLARE EXTERNAL FUNCTION " << name;
    const std::size_t n = reg::arg_count(f);
    for (std::size_t i = 0; i < n; ++i) {
        const auto& a = f.args[i];
        o << (i ? ",\n  " : "\n  ")
          << (a.type == reg::Type::CString ? text_as("CSTRING", a.length, a.charset, nth(texts, i))
                                           : type_name(a.type, a.length, a.charset));
        if (a.null && a.type != reg::Type::Blob) o << " NULL";
    }
    o << "\n  RETURNS ";
    const auto& r = f.result;
    const std::string rt = r.type == reg::Type::CString     ? text_as("CSTRING", r.length, r.charset, &result)
                           : r.form == reg::Form::Parameter ? std::string()
                                                            : type_name(r.type, r.length, r.charset);
    switch (r.form) {
        case reg::Form::Parameter: o << "PARAMETER " << r.parameter; break;
        case reg::Form::ByValue: o << rt << " BY VALUE"; break;
        case reg::Form::FreeIt: o << rt << " FREE_IT"; break;
        case reg::Form::Argument: o << rt; break;
    }
    o << "\n  ENTRY_POINT '" << f.name << "' MODULE_NAME '" << module_name(m) << "';\n";
    return o.str();
}

std::string udr_script(reg::Module m, const UdrLengths& l) {
    std::ostringstream o;
    o << "-- Declarations of the " << module_name(m) << " functions as UDRs (module "
      << "plugins/udr/lib" << udr_module_name(m) << ".so).\n"
      << "-- Generated from the registry by gen_decls; do not edit by hand.\n"
      << "-- Functions whose name is a keyword or built-in function of Firebird 3, 4, 5\n"
      << "-- or 6 are declared as udf_<name> (on every version); their entry point\n"
      << "-- keeps the plain name.\n";
    const auto d = default_udr_lengths();
    if (l.text != d.text || l.utf8 != d.utf8 || l.result != d.result)
        o << "-- Text lengths: at most " << l.text << " bytes, UTF-8 texts at most " << l.utf8 << " characters"
          << (l.result > 0 ? ", text results at most " + std::to_string(l.result) + " bytes" : std::string())
          << ".\n-- Shorter than the legacy declarations: a longer text argument is refused by the\n"
          << "-- server (\"string right truncation\") where sql/" << module_name(m) << ".sql takes it.\n";
    else o << "-- Text lengths as in the legacy declarations (sql/" << module_name(m) << ".sql).\n";
    const reg::Table* last = nullptr;
    std::set<std::string> seen;
    for (auto& e : functions(m)) {
        if (!seen.insert(e.function->name).second)
            throw std::runtime_error(std::string("registered twice: ") + e.function->name);
        if (e.table != last) {
            o << "\n-- " << relative(e.table->file) << "\n";
            last = e.table;
        }
        o << "\n" << udr_declaration(*e.function, m, l);
    }
    o << "\nCOMMIT;\n";
    return o.str();
}

std::string short_udr_script_name(reg::Module m) {
    return udr_module_name(m) + "_text" + std::to_string(kUdrShortText) + ".sql";
}

bool has_short_udr_script(reg::Module m) {
    for (auto& e : functions(m))
        if (udr_declaration(*e.function, m, short_udr_lengths()) != udr_declaration(*e.function, m, default_udr_lengths()))
            return true;
    return false;
}

std::string grant_script_name(reg::Module m) { return std::string(module_name(m)) + "_grant.sql"; }

std::string grant_script(reg::Module m) {
    std::ostringstream o;
    o << "-- EXECUTE on the " << module_name(m) << " functions; run after " << module_name(m) << ".sql or "
      << udr_module_name(m) << ".sql\n"
      << "-- (the names are the same in both bindings), as the user who ran it or SYSDBA.\n"
      << "-- Generated from the registry by gen_decls; do not edit by hand.\n";
    std::string grantee = "PUBLIC";
    if (m == reg::Module::Fileudf) {
        grantee = std::string("ROLE ") + kFileRole;
        // CREATE ROLE fails on an existing role, and IF NOT EXISTS is not
        // Firebird 3's: the block creates it only where it is missing.
        o << "-- The file functions open the paths their caller gives with the server's rights,\n"
          << "-- so they go to the role " << kFileRole << " alone, never to PUBLIC. Give the role\n"
          << "-- to the users who may read and write the server's files (GRANT " << kFileRole << " TO <user>);\n"
          << "-- they connect with it (isql -role " << kFileRole << "; from Firebird 4 on, GRANT DEFAULT " << kFileRole
          << "\n-- TO <user> makes it active at every connection).\n\n"
          << "SET TERM ^ ;\n"
          << "EXECUTE BLOCK AS\nBEGIN\n"
          << "  IF (NOT EXISTS (SELECT 1 FROM RDB$ROLES WHERE RDB$ROLE_NAME = '" << kFileRole << "')) THEN\n"
          << "    EXECUTE STATEMENT 'CREATE ROLE " << kFileRole << "';\n"
          << "END^\nSET TERM ; ^\nCOMMIT;\n";
    } else {
        o << "-- Every user of the database may call them.\n";
    }
    o << "\n";
    for (auto& e : functions(m))
        o << "GRANT EXECUTE ON FUNCTION " << sql_name(e.function->name) << " TO " << grantee << ";\n";
    o << "\nCOMMIT;\n";
    return o.str();
}

std::string examples_test(reg::Module m) {
    std::ostringstream o;
    o << "# The manual's examples of the " << module_name(m) << " functions, generated from the registry.\n";
    for (auto& e : functions(m)) {
        for (const auto& x : e.function->examples) {
            if (!x.call) break;
            o << "\n# " << sql_name(e.function->name) << "\nquery\nSELECT " << x.call << " FROM RDB$DATABASE\n----\n"
              << x.result << "\n";
        }
    }
    return o.str();
}

std::string smoke_test(reg::Module m) {
    std::ostringstream o;
    o << "# Every declared " << module_name(m) << " function answers one call through the engine.\n";
    for (auto& e : functions(m)) {
        const auto& f = *e.function;
        const auto values = smoke_values(f);
        o << "\nstatement ok\nSELECT " << sql_name(f.name) << "(";
        for (std::size_t i = 0; i < values.size(); ++i) o << (i ? ", " : "") << values[i];
        o << ") FROM RDB$DATABASE\n";
    }
    return o.str();
}

}  // namespace udf::decl
