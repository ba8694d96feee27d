#include "checkdb.h"

#include <ibase.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "declarations.h"

namespace udf::checkdb {
namespace {

struct DbError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

std::string status_text(const ISC_STATUS* st) {
    std::string out;
    char line[512];
    const ISC_STATUS* p = st;
    while (fb_interpret(line, sizeof line, &p) > 0) out += (out.empty() ? "" : "; ") + std::string(line);
    return out;
}

void check(const ISC_STATUS* st) {
    if (st[0] == 1 && st[1]) throw DbError(status_text(st));
}

// One row of the catalogue query: a function and one of its arguments.
struct CatalogRow {
    std::string name, module, entry;
    int return_argument = 0;
    int position = -1;  // -1: the function has no argument rows
    int mechanism = 0, field_type = 0, length = 0, charset = -1;
};

// Every column of the query is a VARCHAR: one fetch layout for all.
std::vector<CatalogRow> read_catalog(const Options& o) {
    ISC_STATUS_ARRAY st;
    isc_db_handle db = 0;
    std::vector<char> dpb{isc_dpb_version1};
    auto add = [&](char tag, const std::string& v) {
        if (v.empty()) return;
        dpb.push_back(tag);
        dpb.push_back(static_cast<char>(v.size()));
        dpb.insert(dpb.end(), v.begin(), v.end());
    };
    add(isc_dpb_user_name, o.user);
    add(isc_dpb_password, o.password);
    add(isc_dpb_lc_ctype, "UTF8");
    isc_attach_database(st, 0, o.database.c_str(), &db, static_cast<short>(dpb.size()), dpb.data());
    check(st);
    isc_tr_handle tr = 0;
    isc_start_transaction(st, &tr, 1, &db, 0, nullptr);
    check(st);
    const char* sql =
        "SELECT TRIM(f.RDB$FUNCTION_NAME), TRIM(COALESCE(f.RDB$MODULE_NAME, '')), "
        "TRIM(COALESCE(f.RDB$ENTRYPOINT, '')), CAST(COALESCE(f.RDB$RETURN_ARGUMENT, 0) AS VARCHAR(12)), "
        "CAST(COALESCE(a.RDB$ARGUMENT_POSITION, -1) AS VARCHAR(12)), CAST(COALESCE(a.RDB$MECHANISM, 0) AS VARCHAR(12)), "
        "CAST(COALESCE(a.RDB$FIELD_TYPE, 0) AS VARCHAR(12)), CAST(COALESCE(a.RDB$FIELD_LENGTH, 0) AS VARCHAR(12)), "
        "CAST(COALESCE(a.RDB$CHARACTER_SET_ID, -1) AS VARCHAR(12)) "
        "FROM RDB$FUNCTIONS f LEFT JOIN RDB$FUNCTION_ARGUMENTS a ON a.RDB$FUNCTION_NAME = f.RDB$FUNCTION_NAME "
        "AND a.RDB$PACKAGE_NAME IS NOT DISTINCT FROM f.RDB$PACKAGE_NAME "
        "WHERE COALESCE(f.RDB$SYSTEM_FLAG, 0) = 0 AND f.RDB$PACKAGE_NAME IS NULL AND f.RDB$MODULE_NAME IS NOT NULL "
        "ORDER BY 1, 5";
    constexpr int kCols = 9;
    auto* da = static_cast<XSQLDA*>(std::calloc(1, XSQLDA_LENGTH(kCols)));
    std::unique_ptr<XSQLDA, decltype(&std::free)> hold(da, &std::free);
    da->version = SQLDA_VERSION1;
    da->sqln = kCols;
    isc_stmt_handle stmt = 0;
    isc_dsql_allocate_statement(st, &db, &stmt);
    check(st);
    isc_dsql_prepare(st, &tr, &stmt, 0, sql, 3, da);
    check(st);
    std::vector<std::vector<char>> bufs(kCols);
    std::vector<short> ind(kCols);
    for (int i = 0; i < kCols; ++i) {
        XSQLVAR& v = da->sqlvar[i];
        bufs[i].assign(static_cast<std::size_t>(v.sqllen) + 2, 0);
        v.sqltype = SQL_VARYING | 1;
        v.sqldata = bufs[i].data();
        v.sqlind = &ind[i];
    }
    isc_dsql_execute(st, &tr, &stmt, 1, nullptr);
    check(st);
    std::vector<CatalogRow> rows;
    auto text = [&](int i) {
        if (ind[i]) return std::string();
        ISC_USHORT n;
        std::memcpy(&n, bufs[i].data(), 2);
        return std::string(bufs[i].data() + 2, n);
    };
    while (true) {
        const ISC_STATUS r = isc_dsql_fetch(st, &stmt, 1, da);
        if (r == 100) break;
        check(st);
        CatalogRow c;
        c.name = text(0);
        c.module = text(1);
        c.entry = text(2);
        c.return_argument = std::atoi(text(3).c_str());
        c.position = std::atoi(text(4).c_str());
        c.mechanism = std::atoi(text(5).c_str());
        c.field_type = std::atoi(text(6).c_str());
        c.length = std::atoi(text(7).c_str());
        c.charset = std::atoi(text(8).c_str());
        rows.push_back(c);
    }
    isc_dsql_free_statement(st, &stmt, DSQL_drop);
    isc_commit_transaction(st, &tr);
    isc_detach_database(st, &db);
    return rows;
}

// What the catalogue holds for one argument or result of our declarations.
struct Expected {
    int mechanism, field_type, length, charset;
};

int field_type(reg::Type t) {
    switch (t) {
        case reg::Type::Integer: return 8;
        case reg::Type::SmallInt: return 7;
        case reg::Type::Double: return 27;
        case reg::Type::CString: return 40;
        case reg::Type::Timestamp: return 35;
        case reg::Type::Date: return 12;
        case reg::Type::Time: return 13;
        case reg::Type::Blob: return 261;
        case reg::Type::None: break;
    }
    return 0;
}

int charset_id(reg::Charset c) {
    switch (c) {
        case reg::Charset::None: return 0;
        case reg::Charset::Octets: return 1;
        case reg::Charset::Utf8: return 4;
        case reg::Charset::Latin1: return 21;
        case reg::Charset::Win1251: return 52;
    }
    return -1;
}

const char* type_word(int field_type) {
    switch (field_type) {
        case 7: return "SMALLINT";
        case 8: return "INTEGER";
        case 10: return "FLOAT";
        case 12: return "DATE";
        case 13: return "TIME";
        case 14: return "CHAR";
        case 16: return "BIGINT";
        case 27: return "DOUBLE PRECISION";
        case 35: return "TIMESTAMP";
        case 37: return "VARCHAR";
        case 40: return "CSTRING";
        case 261: return "BLOB";
    }
    return "another type";
}

const char* mechanism_word(int m) {
    switch (m) {
        case 0: return "BY VALUE";
        case 1: return "by reference";
        case -1: return "by reference, FREE_IT";
        case 2: return "BY DESCRIPTOR";
        case 3: return "a BLOB";
        case 5: return "by reference with NULL";
    }
    return "another mechanism";
}

Expected expected_arg(const reg::Arg& a) {
    const int bytes = a.charset == reg::Charset::Utf8 ? 4 : 1;
    if (a.type == reg::Type::Blob) return {3, 261, 8, -1};
    return {a.null ? 5 : 1, field_type(a.type), a.type == reg::Type::CString ? a.length * bytes : 0,
            a.type == reg::Type::CString ? charset_id(a.charset) : -1};
}

Expected expected_result(const reg::Function& f) {
    const auto& r = f.result;
    const int bytes = r.charset == reg::Charset::Utf8 ? 4 : 1;
    const int len = r.type == reg::Type::CString ? r.length * bytes : 0;
    const int cs = r.type == reg::Type::CString ? charset_id(r.charset) : -1;
    switch (r.form) {
        case reg::Form::FreeIt: return {-1, field_type(r.type), len, cs};
        case reg::Form::ByValue: return {0, field_type(r.type), len, cs};
        case reg::Form::Argument: return {1, field_type(r.type), len, cs};
        case reg::Form::Parameter: break;
    }
    return {0, 0, 0, -1};
}

std::string module_base(std::string m) {
    const auto slash = m.find_last_of("/\\");
    if (slash != std::string::npos) m = m.substr(slash + 1);
    if (m.size() > 3 && m.compare(m.size() - 3, 3, ".so") == 0) m.resize(m.size() - 3);
    return m;
}

}  // namespace

int run(const Options& o, std::ostream& out, std::ostream& err) {
    std::vector<CatalogRow> rows;
    try {
        rows = read_catalog(o);
    } catch (const DbError& e) {
        err << "cannot read " << o.database << ": " << e.what() << "\n";
        return 2;
    }
    // Our entry points by library.
    std::map<std::pair<std::string, std::string>, std::pair<const reg::Function*, reg::Module>> ours;
    for (auto m : {reg::Module::Udflib, reg::Module::Fileudf})
        for (auto& e : decl::functions(m)) ours[{decl::module_name(m), e.function->name}] = {e.function, m};

    std::map<std::string, std::vector<const CatalogRow*>> by_name;
    for (const auto& r : rows) by_name[r.name].push_back(&r);

    int checked = 0, errors = 0, notes = 0;
    for (const auto& [name, args] : by_name) {
        const CatalogRow& head = *args.front();
        auto it = ours.find({module_base(head.module), head.entry});
        if (it == ours.end()) continue;
        ++checked;
        const reg::Function& f = *it->second.first;
        std::vector<std::string> problems, remarks;
        const bool parameter = f.result.form == reg::Form::Parameter;
        if (parameter != (head.return_argument != 0) || (parameter && head.return_argument != f.result.parameter))
            problems.push_back(parameter ? "the result must be RETURNS PARAMETER " + std::to_string(f.result.parameter)
                                         : "the result must not be RETURNS PARAMETER");
        std::map<int, const CatalogRow*> at;
        for (const auto* r : args)
            if (r->position >= 0) at[r->position] = r;
        const std::size_t n = reg::arg_count(f);
        std::size_t declared_args = 0;
        for (auto& [pos, r] : at)
            if (pos > 0) ++declared_args;
        if (declared_args != n)
            problems.push_back(std::to_string(declared_args) + " arguments declared, the entry point takes " +
                               std::to_string(n));
        auto compare = [&](const std::string& what, const CatalogRow* r, const Expected& e) {
            if (!r) {
                problems.push_back(what + " is missing");
                return;
            }
            if (r->field_type != e.field_type)
                problems.push_back(what + " is " + type_word(r->field_type) + ", the entry point takes " +
                                   type_word(e.field_type));
            else if (r->mechanism != e.mechanism)
                problems.push_back(what + " is passed " + mechanism_word(r->mechanism) + ", the entry point needs " +
                                   mechanism_word(e.mechanism));
            if (r->field_type == 40 && e.field_type == 40) {
                if (r->length != e.length)
                    remarks.push_back(what + " is " + std::to_string(r->length) + " bytes long, ours " +
                                      std::to_string(e.length) + (r->length < e.length ? " (longer texts are refused)" : ""));
                if (r->charset != e.charset)
                    remarks.push_back(what + " has character set id " + std::to_string(r->charset) + ", ours " +
                                      std::to_string(e.charset) + " (the function then sees other bytes)");
            }
        };
        if (!parameter) {
            auto r0 = at.find(0);
            compare("the result", r0 == at.end() ? nullptr : r0->second, expected_result(f));
        }
        for (std::size_t i = 0; i < n && declared_args == n; ++i) {
            auto r = at.find(static_cast<int>(i + 1));
            compare("argument " + std::to_string(i + 1), r == at.end() ? nullptr : r->second, expected_arg(f.args[i]));
        }
        if (problems.empty()) {
            out << "ok     " << name << " (" << it->first.first << "!" << f.name << ")";
            for (auto& r : remarks) out << "\n       note: " << r;
            notes += static_cast<int>(remarks.size());
            out << "\n";
            continue;
        }
        ++errors;
        out << "ERROR  " << name << " (" << it->first.first << "!" << f.name << "): the server would pass the wrong bytes\n";
        for (auto& p : problems) out << "       " << p << "\n";
        for (auto& r : remarks) out << "       note: " << r << "\n";
        out << "       fix:\nDROP EXTERNAL FUNCTION " << name << ";\n"
            << decl::declaration_as(f, it->second.second, name) << "\n";
    }
    out << checked << " declarations of this library checked, " << errors << " wrong, " << notes << " notes\n";
    return errors ? 1 : 0;
}

}  // namespace udf::checkdb
