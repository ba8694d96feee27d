#include "catalog.h"

#include <ibase.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <optional>

namespace udf::dba {
namespace {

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

// One attachment and one transaction; rolled back and detached unless committed.
class Session {
public:
    explicit Session(const Connect& c) {
        std::vector<char> dpb{isc_dpb_version1};
        auto add = [&](char tag, const std::string& v) {
            if (v.empty()) return;
            if (v.size() > 255) throw DbError("user name or password too long");
            dpb.push_back(tag);
            dpb.push_back(static_cast<char>(v.size()));
            dpb.insert(dpb.end(), v.begin(), v.end());
        };
        add(isc_dpb_user_name, c.user);
        add(isc_dpb_password, c.password);
        add(isc_dpb_lc_ctype, "UTF8");
        isc_attach_database(st_, 0, c.database.c_str(), &db_, static_cast<short>(dpb.size()), dpb.data());
        check(st_);
        isc_start_transaction(st_, &tr_, 1, &db_, 0, nullptr);
        check(st_);
    }
    ~Session() {
        ISC_STATUS_ARRAY st;
        if (tr_) isc_rollback_transaction(st, &tr_);
        if (db_) isc_detach_database(st, &db_);
    }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    void commit() {
        isc_commit_transaction(st_, &tr_);
        check(st_);
    }
    void execute(std::string sql) {
        while (!sql.empty() && (std::isspace(static_cast<unsigned char>(sql.back())) || sql.back() == ';'))
            sql.pop_back();
        isc_dsql_execute_immediate(st_, &db_, &tr_, 0, sql.c_str(), 3, nullptr);
        check(st_);
    }

    // Every column of the query must be a CHAR or VARCHAR (the queries cast).
    using Row = std::vector<std::optional<std::string>>;
    std::vector<Row> query(const std::string& sql) {
        constexpr int kMaxCols = 24;
        auto* da = static_cast<XSQLDA*>(std::calloc(1, XSQLDA_LENGTH(kMaxCols)));
        std::unique_ptr<XSQLDA, decltype(&std::free)> hold(da, &std::free);
        da->version = SQLDA_VERSION1;
        da->sqln = kMaxCols;
        isc_stmt_handle stmt = 0;
        isc_dsql_allocate_statement(st_, &db_, &stmt);
        check(st_);
        struct Drop {
            isc_stmt_handle* s;
            ~Drop() {
                ISC_STATUS_ARRAY st;
                isc_dsql_free_statement(st, s, DSQL_drop);
            }
        } drop{&stmt};
        isc_dsql_prepare(st_, &tr_, &stmt, 0, sql.c_str(), 3, da);
        check(st_);
        const int n = da->sqld;
        std::vector<std::vector<char>> bufs(n);
        std::vector<short> ind(n);
        for (int i = 0; i < n; ++i) {
            XSQLVAR& v = da->sqlvar[i];
            bufs[i].assign(static_cast<std::size_t>(v.sqllen) + 2, 0);
            v.sqltype = SQL_VARYING | 1;
            v.sqldata = bufs[i].data();
            v.sqlind = &ind[i];
        }
        isc_dsql_execute(st_, &tr_, &stmt, 1, nullptr);
        check(st_);
        std::vector<Row> rows;
        while (true) {
            const ISC_STATUS r = isc_dsql_fetch(st_, &stmt, 1, da);
            if (r == 100) break;
            check(st_);
            Row row(n);
            for (int i = 0; i < n; ++i) {
                if (ind[i]) continue;
                ISC_USHORT len;
                std::memcpy(&len, bufs[i].data(), 2);
                row[i] = std::string(bufs[i].data() + 2, len);
            }
            rows.push_back(std::move(row));
        }
        return rows;
    }

private:
    ISC_STATUS_ARRAY st_{};
    isc_db_handle db_ = 0;
    isc_tr_handle tr_ = 0;
};

int num(const std::optional<std::string>& v, int otherwise = 0) { return v ? std::atoi(v->c_str()) : otherwise; }
std::string str(const std::optional<std::string>& v) { return v.value_or(""); }

std::string dependent_word(int type) {
    switch (type) {
        case 0: return "table";
        case 1: return "view";
        case 2: return "trigger";
        case 3: return "computed column";
        case 4: return "domain";
        case 5: return "procedure";
        case 6: return "expression index";
        case 15: return "function";
        case 18:
        case 19: return "package";
    }
    return "object";
}

}  // namespace

std::string sql_identifier(const std::string& name) {
    bool plain = !name.empty() && std::isupper(static_cast<unsigned char>(name[0]));
    for (char ch : name)
        plain = plain && (std::isupper(static_cast<unsigned char>(ch)) ||
                          std::isdigit(static_cast<unsigned char>(ch)) || ch == '_' || ch == '$');
    if (plain) return name;
    std::string q = "\"";
    for (char ch : name) q += ch == '"' ? std::string("\"\"") : std::string(1, ch);
    return q + "\"";
}

std::string qualified_name(const Declaration& d) {
    return d.schema.empty() ? sql_identifier(d.name) : sql_identifier(d.schema) + "." + sql_identifier(d.name);
}

std::string type_text(const Param& p) {
    auto exact = [&](const char* word) -> std::string {
        if (p.scale == 0 && p.sub_type == 0) return word;
        const int precision = p.precision ? p.precision : p.blr == 7 ? 4 : p.blr == 8 ? 9 : p.blr == 16 ? 18 : 38;
        return std::string(p.sub_type == 2 ? "DECIMAL(" : "NUMERIC(") + std::to_string(precision) + "," +
               std::to_string(-p.scale) + ")";
    };
    auto text = [&](const char* word) {
        std::string t = std::string(word) + "(" + std::to_string(p.chars) + ")";
        if (!p.charset.empty()) t += " CHARACTER SET " + p.charset;
        return t;
    };
    switch (p.blr) {
        case 7: return exact("SMALLINT");
        case 8: return exact("INTEGER");
        case 16: return exact("BIGINT");
        case 26: return exact("INT128");
        case 10: return "FLOAT";
        case 27: return "DOUBLE PRECISION";
        case 12: return "DATE";
        case 13: return "TIME";
        case 28: return "TIME WITH TIME ZONE";
        case 35: return "TIMESTAMP";
        case 29: return "TIMESTAMP WITH TIME ZONE";
        case 23: return "BOOLEAN";
        case 24: return "DECFLOAT(16)";
        case 25: return "DECFLOAT(34)";
        case 14: return text("CHAR");
        case 37: return text("VARCHAR");
        case 40: return text("CSTRING");
        case 261: {
            std::string t = "BLOB SUB_TYPE " + (p.sub_type == 1   ? std::string("TEXT")
                                                : p.sub_type == 0 ? std::string("BINARY")
                                                                  : std::to_string(p.sub_type));
            if (p.sub_type == 1 && !p.charset.empty()) t += " CHARACTER SET " + p.charset;
            return t;
        }
    }
    return "type " + std::to_string(p.blr);
}

std::vector<Declaration> read_declarations(const Connect& c) {
    Session s(c);
    const bool schemas = num(s.query("SELECT CAST(COUNT(*) AS VARCHAR(12)) FROM RDB$RELATION_FIELDS "
                                     "WHERE RDB$RELATION_NAME = 'RDB$FUNCTIONS' AND RDB$FIELD_NAME = 'RDB$SCHEMA_NAME'")
                                 .at(0)
                                 .at(0)) > 0;
    auto i = [](const char* e) { return std::string("CAST(") + e + " AS VARCHAR(12))"; };
    // Legacy declarations carry the types in RDB$FUNCTION_ARGUMENTS itself, UDR
    // (and PSQL) ones in the domain RDB$FIELD_SOURCE names.
    const std::string sql =
        "SELECT " + std::string(schemas ? "TRIM(f.RDB$SCHEMA_NAME)" : "CAST(NULL AS VARCHAR(1))") +
        ", TRIM(f.RDB$FUNCTION_NAME), TRIM(COALESCE(f.RDB$ENGINE_NAME, '')), TRIM(COALESCE(f.RDB$MODULE_NAME, '')), "
        "TRIM(COALESCE(f.RDB$ENTRYPOINT, '')), " +
        i("COALESCE(f.RDB$RETURN_ARGUMENT, 0)") + ", " + i("a.RDB$ARGUMENT_POSITION") + ", TRIM(a.RDB$ARGUMENT_NAME), " +
        i("a.RDB$MECHANISM") + ", " + i("COALESCE(a.RDB$FIELD_TYPE, d.RDB$FIELD_TYPE)") + ", " +
        i("COALESCE(a.RDB$FIELD_SUB_TYPE, d.RDB$FIELD_SUB_TYPE)") + ", " +
        i("COALESCE(a.RDB$FIELD_SCALE, d.RDB$FIELD_SCALE)") + ", " +
        i("COALESCE(a.RDB$FIELD_PRECISION, d.RDB$FIELD_PRECISION)") + ", " +
        i("COALESCE(a.RDB$FIELD_LENGTH, d.RDB$FIELD_LENGTH)") + ", " +
        i("COALESCE(a.RDB$CHARACTER_LENGTH, d.RDB$CHARACTER_LENGTH)") + ", " +
        i("COALESCE(a.RDB$CHARACTER_SET_ID, d.RDB$CHARACTER_SET_ID)") + ", TRIM(cs.RDB$CHARACTER_SET_NAME), " +
        i("cs.RDB$BYTES_PER_CHARACTER") +
        " FROM RDB$FUNCTIONS f LEFT JOIN RDB$FUNCTION_ARGUMENTS a ON a.RDB$FUNCTION_NAME = f.RDB$FUNCTION_NAME "
        "AND a.RDB$PACKAGE_NAME IS NOT DISTINCT FROM f.RDB$PACKAGE_NAME " +
        (schemas ? "AND a.RDB$SCHEMA_NAME = f.RDB$SCHEMA_NAME " : "") +
        "LEFT JOIN RDB$FIELDS d ON d.RDB$FIELD_NAME = a.RDB$FIELD_SOURCE " +
        (schemas ? "AND d.RDB$SCHEMA_NAME = a.RDB$FIELD_SOURCE_SCHEMA_NAME " : "") +
        "LEFT JOIN RDB$CHARACTER_SETS cs ON cs.RDB$CHARACTER_SET_ID = COALESCE(a.RDB$CHARACTER_SET_ID, d.RDB$CHARACTER_SET_ID) "
        "WHERE COALESCE(f.RDB$SYSTEM_FLAG, 0) = 0 AND f.RDB$PACKAGE_NAME IS NULL "
        "AND (f.RDB$MODULE_NAME IS NOT NULL OR f.RDB$ENGINE_NAME IS NOT NULL) ORDER BY 1, 2, 7";
    std::vector<Declaration> out;
    std::map<std::pair<std::string, std::string>, std::size_t> at;
    for (const auto& r : s.query(sql)) {
        const auto key = std::pair{str(r[0]), str(r[1])};
        auto it = at.find(key);
        if (it == at.end()) {
            Declaration d;
            d.schema = key.first;
            d.name = key.second;
            d.udr = !str(r[2]).empty();
            d.return_argument = num(r[5]);
            if (d.udr) {
                // 'module!entry[!info]'
                const std::string e = str(r[4]);
                const auto bang = e.find('!');
                d.module = e.substr(0, bang);
                if (bang != std::string::npos) d.entry = e.substr(bang + 1, e.find('!', bang + 1) - bang - 1);
                if (str(r[2]) != "UDR") d.module.clear();  // another engine: never ours
            } else {
                d.module = str(r[3]);
                d.entry = str(r[4]);
            }
            it = at.emplace(key, out.size()).first;
            out.push_back(std::move(d));
        }
        if (!r[6]) continue;  // no arguments, no result row
        Param p;
        p.position = num(r[6]);
        p.name = str(r[7]);
        p.mechanism = num(r[8]);
        p.blr = num(r[9]);
        p.sub_type = num(r[10]);
        p.scale = num(r[11]);
        p.precision = num(r[12]);
        p.bytes = num(r[13]);
        p.charset_id = num(r[15], -1);
        p.bytes_per_char = std::max(1, num(r[17], 1));
        const bool text = p.blr == 14 || p.blr == 37 || p.blr == 40 || p.blr == 261;
        if (text) p.charset = str(r[16]);
        if (p.blr == 14 || p.blr == 37 || p.blr == 40)
            p.chars = num(r[14]) > 0 ? num(r[14]) : p.bytes / p.bytes_per_char;
        out[it->second].params.push_back(std::move(p));
    }
    // What uses each function: a DROP fails while anything does. A view's
    // columns and a table's computed columns depend through their domain
    // (V or C before the relation's name); a check constraint through its
    // trigger (K before the constraint's name).
    const std::string deps =
        std::string("SELECT ") + (schemas ? "TRIM(d.RDB$DEPENDED_ON_SCHEMA_NAME)" : "CAST(NULL AS VARCHAR(1))") +
        ", TRIM(d.RDB$DEPENDED_ON_NAME), " + i("d.RDB$DEPENDENT_TYPE") +
        ", TRIM(d.RDB$DEPENDENT_NAME), "
        "(SELECT FIRST 1 IIF(r.RDB$VIEW_BLR IS NULL, 'C', 'V') || TRIM(rf.RDB$RELATION_NAME) || '.' || TRIM(rf.RDB$FIELD_NAME) "
        "FROM RDB$RELATION_FIELDS rf JOIN RDB$RELATIONS r ON r.RDB$RELATION_NAME = rf.RDB$RELATION_NAME " +
        (schemas ? "AND r.RDB$SCHEMA_NAME = rf.RDB$SCHEMA_NAME " : "") +
        "WHERE d.RDB$DEPENDENT_TYPE = 3 AND rf.RDB$FIELD_SOURCE = d.RDB$DEPENDENT_NAME), "
        "(SELECT FIRST 1 'K' || TRIM(cc.RDB$CONSTRAINT_NAME) FROM RDB$CHECK_CONSTRAINTS cc "
        "WHERE d.RDB$DEPENDENT_TYPE = 2 AND cc.RDB$TRIGGER_NAME = d.RDB$DEPENDENT_NAME) "
        "FROM RDB$DEPENDENCIES d WHERE d.RDB$DEPENDED_ON_TYPE = 15 ORDER BY 1, 2, 3, 4";
    for (const auto& r : s.query(deps)) {
        auto it = at.find({str(r[0]), str(r[1])});
        if (it == at.end()) continue;
        auto& list = out[it->second].dependents;
        std::string what = dependent_word(num(r[2])) + " " + str(r[3]);
        const std::string column = str(r[4]), check = str(r[5]);
        if (!column.empty() && column[0] == 'V') what = "view " + column.substr(1, column.find('.') - 1);
        if (!column.empty() && column[0] == 'C') what = "computed column " + column.substr(1);
        if (!check.empty()) what = "check constraint " + check.substr(1);
        if (std::find(list.begin(), list.end(), what) == list.end()) list.push_back(what);
    }
    // The expression indexes among them, to be dropped and made again.
    const std::string idx = std::string("SELECT ") +
                            (schemas ? "TRIM(d.RDB$DEPENDED_ON_SCHEMA_NAME), TRIM(x.RDB$SCHEMA_NAME)"
                                     : "CAST(NULL AS VARCHAR(1)), CAST(NULL AS VARCHAR(1))") +
                            ", TRIM(d.RDB$DEPENDED_ON_NAME), TRIM(x.RDB$INDEX_NAME), TRIM(x.RDB$RELATION_NAME), " +
                            i("COALESCE(x.RDB$UNIQUE_FLAG, 0)") + ", " + i("COALESCE(x.RDB$INDEX_TYPE, 0)") +
                            ", CAST(x.RDB$EXPRESSION_SOURCE AS VARCHAR(8000)) FROM RDB$DEPENDENCIES d JOIN RDB$INDICES x "
                            "ON x.RDB$INDEX_NAME = d.RDB$DEPENDENT_NAME " +
                            (schemas ? "AND x.RDB$SCHEMA_NAME = d.RDB$DEPENDENT_SCHEMA_NAME " : "") +
                            "WHERE d.RDB$DEPENDED_ON_TYPE = 15 AND d.RDB$DEPENDENT_TYPE = 6 ORDER BY 1, 3, 4";
    for (const auto& r : s.query(idx)) {
        auto it = at.find({str(r[0]), str(r[2])});
        if (it == at.end()) continue;
        const std::string schema = str(r[1]);
        auto q = [&](const std::string& n) {
            return schema.empty() ? sql_identifier(n) : sql_identifier(schema) + "." + sql_identifier(n);
        };
        Index x;
        x.name = q(str(r[3]));
        std::string source = str(r[7]);
        while (!source.empty() && std::isspace(static_cast<unsigned char>(source.front()))) source.erase(0, 1);
        x.create = std::string("CREATE ") + (num(r[5]) ? "UNIQUE " : "") + (num(r[6]) ? "DESCENDING " : "") + "INDEX " +
                   x.name + " ON " + q(str(r[4])) + " COMPUTED BY " +
                   (source.rfind("(", 0) == 0 ? source : "(" + source + ")") + ";\n";
        auto& list = out[it->second].indexes;
        if (std::none_of(list.begin(), list.end(), [&](const Index& e) { return e.name == x.name; })) list.push_back(x);
    }
    return out;
}

void run_in_one_transaction(const Connect& c, const std::vector<std::string>& statements) {
    Session s(c);
    for (const auto& sql : statements) {
        try {
            s.execute(sql);
        } catch (const DbError& e) {
            throw DbError(std::string(e.what()) + "\nin: " + sql.substr(0, sql.find('\n')));
        }
    }
    s.commit();
}

}  // namespace udf::dba
