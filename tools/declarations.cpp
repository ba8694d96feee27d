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

// Firebird 3 reserved words: cannot be declared unquoted. Also the date-part
// keywords of EXTRACT and DATEADD (millisecond, week, weekday, yearday): they
// can be declared, but the parser takes "week(" for the keyword and refuses
// the call.
const char* const kReserved[] = {
    "add", "admin", "all", "alter", "and", "any", "as", "at", "avg", "begin", "between", "bigint",
    "bit_length", "blob", "boolean", "both", "by", "case", "cast", "char", "char_length", "character",
    "character_length", "check", "close", "collate", "column", "commit", "connect", "constraint", "corr",
    "count", "covar_pop", "covar_samp", "create", "cross", "current", "current_connection", "current_date",
    "current_role", "current_time", "current_timestamp", "current_transaction", "current_user", "cursor",
    "date", "day", "dec", "decimal", "declare", "default", "delete", "deleting", "deterministic",
    "disconnect", "distinct", "double", "drop", "else", "end", "escape", "execute", "exists", "external",
    "extract", "false", "fetch", "filter", "float", "for", "foreign", "from", "full", "function", "gdscode",
    "global", "grant", "group", "having", "hour", "in", "index", "inner", "insensitive", "insert",
    "inserting", "int", "integer", "into", "is", "join", "leading", "left", "like", "long", "lower", "max",
    "merge", "millisecond", "min", "minute", "month", "national", "natural", "nchar", "no", "not", "null", "numeric",
    "octet_length", "of", "offset", "on", "only", "open", "or", "order", "outer", "over", "parameter",
    "plan", "position", "post_event", "precision", "primary", "procedure", "rdb$db_key",
    "rdb$record_version", "real", "record_version", "recreate", "recursive", "references", "regr_avgx",
    "regr_avgy", "regr_count", "regr_intercept", "regr_r2", "regr_slope", "regr_sxx", "regr_sxy",
    "regr_syy", "release", "return", "returning_values", "returns", "revoke", "right", "rollback", "row",
    "row_count", "rows", "savepoint", "scroll", "second", "select", "sensitive", "set", "similar",
    "smallint", "some", "sqlcode", "sqlstate", "start", "stddev_pop", "stddev_samp", "sum", "table",
    "then", "time", "timestamp", "to", "trailing", "trigger", "trim", "true", "union", "unique", "unknown",
    "update", "updating", "upper", "user", "using", "value", "values", "var_pop", "var_samp", "varchar",
    "variable", "varying", "view", "week", "weekday", "when", "where", "while", "with", "year", "yearday",
};

// Firebird 3 non-reserved keywords: they can be declared as function names
// but not called unquoted ("Token unknown"), so they are renamed as well.
const char* const kNonReserved[] = {
    "absolute", "accent", "acosh", "action", "active", "after", "always", "asc", "ascending", "asinh",
    "atanh", "auto", "autonomous", "backup", "before", "block", "body", "break", "caller", "cascade",
    "collation", "comment", "committed", "common", "computed", "conditional", "containing", "continue",
    "data", "database", "ddl", "decrypt", "desc", "descending", "descriptor", "difference", "do", "domain",
    "encrypt", "engine", "entry_point", "exception", "exit", "file", "first", "firstname", "free_it",
    "generated", "generator", "granted", "identity", "ignore", "inactive", "increment", "input_type",
    "isolation", "key", "last", "lastname", "leave", "length", "level", "limbo", "localtime",
    "localtimestamp", "lock", "manual", "mapping", "matched", "matching", "middlename", "module_name",
    "name", "names", "next", "nulls", "option", "os_name", "output_type", "overflow", "package", "pad",
    "page", "page_size", "pages", "partition", "password", "placing", "plugin", "preserve", "prior",
    "privileges", "protected", "read", "relative", "requests", "reserv", "reserving", "restart", "restrict",
    "retain", "returning", "role", "scalar_array", "schema", "segment", "sequence", "serverwide", "shadow",
    "shared", "singular", "size", "skip", "snapshot", "sort", "source", "space", "stability", "starting",
    "starts", "statement", "statistics", "sub_type", "suspend", "tags", "temporary", "timeout",
    "transaction", "trusted", "two_phase", "type", "uncommitted", "undo", "usage", "wait", "work", "write",
};

// Firebird 3 built-in functions: a UDF of the same name would shadow them for
// every query of the database.
const char* const kBuiltins[] = {
    "abs", "acos", "ascii_char", "ascii_val", "asin", "atan", "atan2", "bin_and", "bin_not", "bin_or",
    "bin_shl", "bin_shr", "bin_xor", "ceil", "ceiling", "char_to_uuid", "coalesce", "cos", "cosh", "cot",
    "dateadd", "datediff", "decode", "dense_rank", "exp", "first_value", "floor", "gen_id", "gen_uuid",
    "hash", "iif", "lag", "last_value", "lead", "list", "ln", "log", "log10", "lpad", "maxvalue",
    "minvalue", "mod", "nth_value", "nullif", "overlay", "pi", "power", "rand", "rank",
    "rdb$get_context", "rdb$set_context", "replace", "reverse", "round", "row_number", "rpad", "sign",
    "sin", "sinh", "sqrt", "substring", "tan", "tanh", "trunc", "uuid_to_char",
};

bool in_list(const char* const* b, const char* const* e, const char* name) {
    return std::any_of(b, e, [&](const char* w) { return std::strcmp(w, name) == 0; });
}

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
        case reg::Type::CString:
            return "CSTRING(" + std::to_string(length) + ") CHARACTER SET " + charset_name(cs);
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

bool needs_rename(const char* entry) {
    return in_list(std::begin(kReserved), std::end(kReserved), entry) ||
           in_list(std::begin(kNonReserved), std::end(kNonReserved), entry) ||
           in_list(std::begin(kBuiltins), std::end(kBuiltins), entry);
}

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
      << "-- Functions whose name is a Firebird reserved word or built-in function\n"
      << "-- are declared as udf_<name>; their entry point keeps the plain name.\n";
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

std::string udr_module_name(reg::Module m) { return std::string(module_name(m)) + "_udr"; }

namespace {

// The longest VARCHAR the engine accepts, in bytes.
constexpr int kMaxVarchar = 32765;

int udr_length(int declared, reg::Charset cs, int cap_bytes, int cap_utf8) {
    int n = declared;
    if (cs == reg::Charset::Utf8) {
        if (cap_utf8 > 0) n = std::min(n, cap_utf8);
        return std::min(n, kMaxVarchar / 4);
    }
    if (cap_bytes > 0) n = std::min(n, cap_bytes);
    return std::min(n, kMaxVarchar);
}

std::string udr_type(reg::Type t, int length, reg::Charset cs) {
    switch (t) {
        case reg::Type::CString:
            return "VARCHAR(" + std::to_string(length) + ") CHARACTER SET " + charset_name(cs);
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
          << udr_type(a.type, udr_length(a.length, a.charset, l.text, l.utf8), a.charset);
    }
    if (n) o << ")";
    const auto& r = f.result;
    o << "\n  RETURNS ";
    if (r.form == reg::Form::Parameter) {
        o << "BLOB";
    } else {
        const int cap = l.result > 0 ? l.result : l.text;
        const int cap_utf8 = l.result > 0 ? l.result / 4 : l.utf8;
        o << udr_type(r.type, udr_length(r.length, r.charset, cap, cap_utf8), r.charset);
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
    const std::string rt = r.type == reg::Type::CString ? text_as("CSTRING", r.length, r.charset, &result)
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
      << "-- Functions whose name is a Firebird reserved word or built-in function\n"
      << "-- are declared as udf_<name>; their entry point keeps the plain name.\n";
    const auto d = default_udr_lengths();
    if (l.text != d.text || l.utf8 != d.utf8 || l.result != d.result)
      o << "-- Text lengths: at most " << l.text << " bytes, UTF-8 texts at most " << l.utf8 << " characters"
        << (l.result > 0 ? ", text results at most " + std::to_string(l.result) + " bytes" : std::string()) << ".\n";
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
