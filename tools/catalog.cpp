/*
 * Reads the system tables of a Firebird database to list the external functions declared there,
 * the objects that depend on them and the grants on them, and turns these into SQL text. The
 * functions that take a Connect open a Session of their own, so each works in its own transaction,
 * which is rolled back unless it is committed. Query results arrive as rows of optional strings
 * that are read by column number, so a SELECT list and the code reading it have to change
 * together. For a dependent object the result is a pair of statement lists, one that frees the
 * function and one that puts the object back, or a refusal with the reason. Database errors leave
 * as DbError.
 */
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

// fb_interpret moves p on by one message per call and returns 0 at the end of the vector. The
// messages are joined with "; ", so an error with several parts becomes one line.
std::string status_text(const ISC_STATUS* st) {
    std::string out;
    char line[512];
    const ISC_STATUS* p = st;
    while (fb_interpret(line, sizeof line, &p) > 0) out += (out.empty() ? "" : "; ") + std::string(line);
    return out;
}

// An error is a vector that starts with 1 and has a code other than 0 next to it. A vector holding
// just warnings has 0 in that place and passes.
void check(const ISC_STATUS* st) {
    if (st[0] == 1 && st[1]) throw DbError(status_text(st));
}

// One attachment and one transaction; rolled back and detached unless committed.
class Session {
public:
    explicit Session(const Connect& c) {
        std::vector<char> dpb{isc_dpb_version1};
        // Appends one item to the parameter block after its version byte: a tag, one length byte
        // and the text. A user of six letters thus takes eight bytes. Empty values are left out,
        // which leaves that choice to the client library.
        auto add = [&](char tag, const std::string& v) {
            if (v.empty()) return;
            // The length has to fit the single byte written below.
            if (v.size() > 255) throw DbError("user name or password too long");
            dpb.push_back(tag);
            dpb.push_back(static_cast<char>(v.size()));
            dpb.insert(dpb.end(), v.begin(), v.end());
        };
        add(isc_dpb_user_name, c.user);
        add(isc_dpb_password, c.password);
        add(isc_dpb_lc_ctype, "UTF8");
        // Length 0 tells the call that the database name ends at its terminating zero.
        isc_attach_database(st_, 0, c.database.c_str(), &db_, static_cast<short>(dpb.size()), dpb.data());
        check(st_);
        // No parameter block means the default transaction: read-write and snapshot, so the
        // queries of one session see one consistent state of the catalogue.
        isc_start_transaction(st_, &tr_, 1, &db_, 0, nullptr);
        check(st_);
    }
    // Both calls get a status vector of their own, since nothing can be reported from here. The
    // rollback comes first because an attachment can't be closed while a transaction is active on
    // it; after a commit tr_ is 0 and the rollback is skipped.
    ~Session() {
        ISC_STATUS_ARRAY st;
        if (tr_) isc_rollback_transaction(st, &tr_);
        if (db_) isc_detach_database(st, &db_);
    }
    // A copy would make two destructors release the same handles.
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Success sets tr_ to 0, so this must be the session's last use. If it fails, the handle stays
    // and the destructor rolls back.
    void commit() {
        isc_commit_transaction(st_, &tr_);
        check(st_);
    }
    // The semicolon ends a statement in scripts but is not part of the SQL the engine takes, so a
    // text ending in ";\n", as grants_on() makes, loses both characters here. Dialect 3 is needed
    // for the double-quoted names that sql_identifier() writes.
    void execute(std::string sql) {
        while (!sql.empty() && (std::isspace(static_cast<unsigned char>(sql.back())) || sql.back() == ';'))
            sql.pop_back();
        isc_dsql_execute_immediate(st_, &db_, &tr_, 0, sql.c_str(), 3, nullptr);
        check(st_);
    }

    // Every column of the query must be a CHAR, a VARCHAR (the queries cast)
    // or a BLOB (source texts, read whole).
    using Row = std::vector<std::optional<std::string>>;
    // Prepares the statement, has each column delivered as text or as a blob id, and collects the
    // rows until the cursor ends. NULL becomes an empty optional, so callers can tell it from an
    // empty string.
    std::vector<Row> query(const std::string& sql) {
        // Room for the widest query here, the 19 columns of parameter_select(). A query with more
        // columns than this would not be described in full, so raise it first.
        constexpr int kMaxCols = 24;
        auto* da = static_cast<XSQLDA*>(std::calloc(1, XSQLDA_LENGTH(kMaxCols)));
        std::unique_ptr<XSQLDA, decltype(&std::free)> hold(da, &std::free);
        da->version = SQLDA_VERSION1;
        da->sqln = kMaxCols;
        isc_stmt_handle stmt = 0;
        isc_dsql_allocate_statement(st_, &db_, &stmt);
        check(st_);
        // Frees the statement on every way out, including the exceptions thrown by check(). Its
        // own status vector keeps the error in st_ intact.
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
        // The descriptor will point into these vectors, so they get their final size here and must
        // not grow before the last fetch.
        std::vector<std::vector<char>> bufs(n);
        std::vector<short> ind(n);
        std::vector<bool> blob(n);
        for (int i = 0; i < n; ++i) {
            XSQLVAR& v = da->sqlvar[i];
            // The lowest bit of sqltype says whether the column can be NULL and is masked off to
            // compare the type.
            blob[i] = (v.sqltype & ~1) == SQL_BLOB;
            // A blob column delivers its id; a VARCHAR needs two bytes for the length in front of
            // its text.
            bufs[i].assign(blob[i] ? sizeof(ISC_QUAD) : static_cast<std::size_t>(v.sqllen) + 2, 0);
            // Asks for VARCHAR even where the column is a CHAR, so the loop below has one layout
            // to read. The added 1 has NULL reported through sqlind.
            v.sqltype = static_cast<short>((blob[i] ? SQL_BLOB : SQL_VARYING) | 1);
            v.sqldata = bufs[i].data();
            v.sqlind = &ind[i];
        }
        isc_dsql_execute(st_, &tr_, &stmt, 1, nullptr);
        check(st_);
        std::vector<Row> rows;
        while (true) {
            const ISC_STATUS r = isc_dsql_fetch(st_, &stmt, 1, da);
            // 100 is the return value for the end of the cursor and not an error, so it is tested
            // before check().
            if (r == 100) break;
            check(st_);
            Row row(n);
            for (int i = 0; i < n; ++i) {
                if (ind[i]) continue;
                if (blob[i]) {
                    // The id is copied out because a char buffer need not be aligned for an
                    // ISC_QUAD.
                    ISC_QUAD id;
                    std::memcpy(&id, bufs[i].data(), sizeof id);
                    row[i] = read_blob(id);
                    continue;
                }
                // The first two bytes are the length of this row's text; what follows that text in
                // the buffer may be left from an earlier row.
                ISC_USHORT len;
                std::memcpy(&len, bufs[i].data(), 2);
                row[i] = std::string(bufs[i].data() + 2, len);
            }
            rows.push_back(std::move(row));
        }
        return rows;
    }

private:
    // Appends segment by segment until the engine reports the end. A segment longer than the
    // buffer comes in parts, each but the last with isc_segment, which therefore means "go on" and
    // not a failure.
    std::string read_blob(ISC_QUAD id) {
        isc_blob_handle b = 0;
        isc_open_blob2(st_, &db_, &tr_, &b, &id, 0, nullptr);
        check(st_);
        std::string out;
        char seg[8192];
        while (true) {
            unsigned short got = 0;
            const ISC_STATUS r = isc_get_segment(st_, &b, &got, sizeof seg, seg);
            if (r && r != isc_segment) break;
            out.append(seg, got);
        }
        // Noted before the blob is closed, and the close uses another vector, so a read error is
        // still in st_ for check() after the handle has been released.
        const bool done = st_[1] == isc_segstr_eof;
        ISC_STATUS_ARRAY st;
        isc_close_blob(st, &b);
        if (!done) check(st_);
        return out;
    }

    // Shared by the calls of this session and overwritten by each, so check(st_) belongs directly
    // after the call it is meant for.
    ISC_STATUS_ARRAY st_{};
    isc_db_handle db_ = 0;
    isc_tr_handle tr_ = 0;
};

// NULL gives the second argument, and text that is not a number gives 0.
int num(const std::optional<std::string>& v, int otherwise = 0) { return v ? std::atoi(v->c_str()) : otherwise; }
// NULL and the empty string become the same here; where the difference matters, the code tests the
// optional itself.
std::string str(const std::optional<std::string>& v) { return v.value_or(""); }

// Translates the catalogue's dependency type into a word for messages. 18 and 19 are the header
// and the body of a package and share one word.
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

// Unquoted names are folded to upper case by the engine, so a name is left bare just when it
// starts with a capital and has nothing but capitals, digits, "_" and "$". MY_FUNC stays as it is,
// myFunc becomes "myFunc", and a quote inside a name is doubled.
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

// The schema is empty where the catalogue has none, and then the name stands alone.
std::string qualified_name(const Declaration& d) {
    return d.schema.empty() ? sql_identifier(d.name) : sql_identifier(d.schema) + "." + sql_identifier(d.name);
}

// Spells a type as SQL from the catalogue's type code. A code it does not know comes out as "type
// N", and field_type() relies on that prefix to recognise it.
std::string type_text(const Param& p) {
    auto exact = [&](const char* word) -> std::string {
        // Scaled numbers are stored in integer types; without scale and subtype it is the plain
        // integer.
        if (p.scale == 0 && p.sub_type == 0) return word;
        // Where no precision is stored, the widest one for the storage size is used. The scale is
        // stored as a negative number, so code 8 with subtype 1, scale -2 and precision 0 gives
        // NUMERIC(9,2).
        const int precision = p.precision ? p.precision : p.blr == 7 ? 4 : p.blr == 8 ? 9 : p.blr == 16 ? 18 : 38;
        return std::string(p.sub_type == 2 ? "DECIMAL(" : "NUMERIC(") + std::to_string(precision) + "," +
               std::to_string(-p.scale) + ")";
    };
    // The length in a declaration counts characters, not bytes, so p.chars must be filled in
    // before this is called.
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

// The query gives one row per argument, with the function's own columns repeated. The rows are
// folded into one Declaration per function, and two further queries then attach the dependents and
// the expression indexes.
std::vector<Declaration> read_declarations(const Connect& c) {
    Session s(c);
    // Tells whether this engine has schemas. Naming a column that does not exist would fail the
    // whole statement, so the SQL below is put together to suit, with a NULL in the schema's place
    // to keep the column numbers the same.
    const bool schemas = num(s.query("SELECT CAST(COUNT(*) AS VARCHAR(12)) FROM RDB$RELATION_FIELDS "
                                     "WHERE RDB$RELATION_NAME = 'RDB$FUNCTIONS' AND RDB$FIELD_NAME = 'RDB$SCHEMA_NAME'")
                                 .at(0)
                                 .at(0)) > 0;
    // query() reads text, so numbers are cast. Twelve characters are enough for a 32-bit value
    // with its sign.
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
    // Maps schema and name to a position in out. A position stays valid while the vector grows,
    // which a pointer would not.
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
                // With "lib!fn!x" the first "!" is at 3, so the entry is the two characters from 4
                // on. Without a second "!" the subtraction starts from npos and leaves a huge
                // count, which substr cuts at the end of the text.
                if (bang != std::string::npos) d.entry = e.substr(bang + 1, e.find('!', bang + 1) - bang - 1);
                if (str(r[2]) != "UDR") d.module.clear();  // another engine: never ours
            } else {
                d.module = str(r[3]);
                d.entry = str(r[4]);
            }
            it = at.emplace(key, out.size()).first;
            out.push_back(std::move(d));
        }
        // The LEFT JOIN keeps a function without arguments as one row whose argument columns are
        // NULL.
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
        // -1 stands for no character set, because 0 is the id of a real one, NONE.
        p.charset_id = num(r[15], -1);
        // Never below 1, since it is the divisor below.
        p.bytes_per_char = std::max(1, num(r[17], 1));
        const bool text = p.blr == 14 || p.blr == 37 || p.blr == 40 || p.blr == 261;
        if (text) p.charset = str(r[16]);
        // Where the character length is missing or 0 it is worked out from the bytes: 40 bytes at
        // 4 per character are 10 characters.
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
        // Functions that were not listed above, such as PSQL ones, are passed over.
        auto it = at.find({str(r[0]), str(r[1])});
        if (it == at.end()) continue;
        auto& list = out[it->second].dependents;
        std::string what = dependent_word(num(r[2])) + " " + str(r[3]);
        const std::string column = str(r[4]), check = str(r[5]);
        // "VMY_VIEW.TOTAL" has its dot at 8, so the seven characters after the marker give "view
        // MY_VIEW". The column is dropped from the text because the view as a whole is what has to
        // be changed.
        if (!column.empty() && column[0] == 'V') what = "view " + column.substr(1, column.find('.') - 1);
        if (!column.empty() && column[0] == 'C') what = "computed column " + column.substr(1);
        if (!check.empty()) what = "check constraint " + check.substr(1);
        // Several columns of one view, or several triggers of one constraint, lead to the same
        // text and are listed once.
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
        // The table's name gets the schema of the index as well.
        auto q = [&](const std::string& n) {
            return schema.empty() ? sql_identifier(n) : sql_identifier(schema) + "." + sql_identifier(n);
        };
        Index x;
        x.name = q(str(r[3]));
        std::string source = str(r[7]);
        while (!source.empty() && std::isspace(static_cast<unsigned char>(source.front()))) source.erase(0, 1);
        // This text is a finished script line with its semicolon. The expression needs parentheses
        // after COMPUTED BY, so they are added when the stored source does not begin with one.
        x.create = std::string("CREATE ") + (num(r[5]) ? "UNIQUE " : "") + (num(r[6]) ? "DESCENDING " : "") + "INDEX " +
                   x.name + " ON " + q(str(r[4])) + " COMPUTED BY " +
                   (source.rfind("(", 0) == 0 ? source : "(" + source + ")") + ";\n";
        auto& list = out[it->second].indexes;
        // An index can turn up in more than one row for the same function; the name decides.
        if (std::none_of(list.begin(), list.end(), [&](const Index& e) { return e.name == x.name; })) list.push_back(x);
    }
    return out;
}

// Names go into the query texts as literals because query() takes no parameters. A quote inside is
// doubled: O'X becomes 'O''X'.
std::string sql_literal(const std::string& text) {
    std::string q = "'";
    for (char ch : text) q += ch == '\'' ? std::string("''") : std::string(1, ch);
    return q + "'";
}

namespace {

// The ten columns of a type as RDB$FIELDS f holds it, its character set
// joined as cs (field_join).
std::string field_columns() {
    // field_type() reads these columns by their offset from the first, so the order here and the
    // offsets there must match.
    auto i = [](const char* e) { return std::string("CAST(") + e + " AS VARCHAR(12))"; };
    return i("f.RDB$FIELD_TYPE") + ", " + i("f.RDB$FIELD_SUB_TYPE") + ", " + i("f.RDB$FIELD_SCALE") + ", " +
           i("f.RDB$FIELD_PRECISION") + ", " + i("f.RDB$FIELD_LENGTH") + ", " + i("f.RDB$CHARACTER_LENGTH") + ", " +
           i("f.RDB$CHARACTER_SET_ID") + ", TRIM(cs.RDB$CHARACTER_SET_NAME), " + i("cs.RDB$BYTES_PER_CHARACTER") +
           ", " + i("f.RDB$DIMENSIONS");
}
// Begins and ends with a blank so that it fits between a FROM clause and whatever follows.
const char kFieldJoin[] = " LEFT JOIN RDB$CHARACTER_SETS cs ON cs.RDB$CHARACTER_SET_ID = f.RDB$CHARACTER_SET_ID ";

using Row = std::vector<std::optional<std::string>>;

// The type of field_columns() from column at; empty when it has no SQL
// spelling here (arrays, types this tool does not know).
std::string field_type(const Row& r, std::size_t at) {
    Param p;
    p.blr = num(r[at]);
    p.sub_type = num(r[at + 1]);
    p.scale = num(r[at + 2]);
    p.precision = num(r[at + 3]);
    p.bytes = num(r[at + 4]);
    p.bytes_per_char = std::max(1, num(r[at + 8], 1));
    if (p.blr == 14 || p.blr == 37 || p.blr == 40)
        p.chars = num(r[at + 5]) > 0 ? num(r[at + 5]) : p.bytes / p.bytes_per_char;
    if (p.blr == 14 || p.blr == 37 || p.blr == 40 || p.blr == 261) p.charset = str(r[at + 7]);
    // A dimension count other than 0 marks an array.
    if (num(r[at + 9])) return {};
    const std::string t = type_text(p);
    return t.rfind("type ", 0) == 0 ? std::string() : t;
}

std::string trimmed_front(std::string s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.erase(0, 1);
    return s;
}

// Whether a source text starts with the word ("AS", "CHECK"), in any case.
bool starts_with_word(const std::string& source, const std::string& word) {
    // Just the source is converted to upper case, so the word has to be passed in capitals.
    const std::string t = trimmed_front(source);
    if (t.size() < word.size()) return false;
    for (std::size_t k = 0; k < word.size(); ++k)
        if (std::toupper(static_cast<unsigned char>(t[k])) != word[k]) return false;
    // The word must end here: "AS BEGIN" matches "AS", while "ASSIGN" does not.
    return t.size() == word.size() ||
           !(std::isalnum(static_cast<unsigned char>(t[word.size()])) || t[word.size()] == '_' || t[word.size()] == '$');
}

std::string in_parentheses(const std::string& source) {
    const std::string t = trimmed_front(source);
    return t.rfind("(", 0) == 0 ? t : "(" + t + ")";
}

// Asks before a query names a column that older engines lack. COUNT gives exactly one row, so
// at(0) holds even when the answer is no. Both names go in unescaped and are meant to be literals
// in the code.
bool has_column(Session& s, const char* table, const char* column) {
    return num(s.query(std::string("SELECT CAST(COUNT(*) AS VARCHAR(12)) FROM RDB$RELATION_FIELDS WHERE "
                                   "RDB$RELATION_NAME = '") +
                       table + "' AND RDB$FIELD_NAME = '" + column + "'")
                   .at(0)
                   .at(0)) > 0;
}

// " SQL SECURITY DEFINER" where the catalogue sets it (Firebird 4 and later).
std::string sql_security(const std::optional<std::string>& v) {
    // NULL means that the object was declared without the clause, and it is left out again.
    if (!v) return "";
    return std::string(" SQL SECURITY ") + (*v == "TRUE" || *v == "true" || *v == "1" ? "DEFINER" : "INVOKER");
}

// The parameters of a procedure or a PSQL function as a header spells them:
// name, type (its own, a domain, TYPE OF a domain or TYPE OF COLUMN), NOT
// NULL, COLLATE and the default. Rows: name, kind (procedures: 0 input, 1
// output; functions: the position), domain, mechanism, null flag, default
// source, collation name, relation, field, then field_columns().
std::string param_text(const Row& r, bool with_name, std::string& refusal) {
    std::string t = with_name ? sql_identifier(str(r[0])) + " " : "";
    const std::string domain = str(r[2]);
    // A parameter taken from a table's column is written that way first, so the link to the column
    // survives.
    if (!str(r[7]).empty()) {
        t += "TYPE OF COLUMN " + sql_identifier(str(r[7])) + "." + sql_identifier(str(r[8]));
    } else if (domain.rfind("RDB$", 0) == 0) {
        // A domain whose name starts with RDB$ was made by the engine for a type written in place,
        // so the type itself is spelled out.
        const std::string type = field_type(r, 9);
        // The problem goes into the caller's refusal and the text continues, so callers have to
        // look at refusal before they use any of it.
        if (type.empty()) refusal = "parameter " + str(r[0]) + " has a type this tool cannot spell";
        t += type;
    } else {
        // Mechanism 1 marks TYPE OF, which takes the domain's type without its checks.
        t += (num(r[3]) == 1 ? "TYPE OF " : "") + sql_identifier(domain);
    }
    if (num(r[4]) == 1) t += " NOT NULL";
    if (!str(r[6]).empty()) t += " COLLATE " + sql_identifier(str(r[6]));
    // The stored default has its own keyword in front, so nothing is added to it.
    if (r[5]) t += " " + trimmed_front(*r[5]);
    return t;
}

// One column list for procedures and functions, in the order param_text() reads: nine columns,
// then field_columns() from 9 on. Collation 0, the default of the character set, is turned into
// NULL so that no COLLATE is written. The caller appends WHERE and ORDER BY.
std::string parameter_select(const char* table, const char* name_col, const char* kind_col, const char* mechanism_col) {
    return std::string("SELECT TRIM(p.") + name_col + "), CAST(p." + kind_col +
           " AS VARCHAR(12)), TRIM(p.RDB$FIELD_SOURCE), CAST(p." + mechanism_col +
           " AS VARCHAR(12)), CAST(p.RDB$NULL_FLAG AS VARCHAR(12)), p.RDB$DEFAULT_SOURCE, "
           "IIF(COALESCE(p.RDB$COLLATION_ID, f.RDB$COLLATION_ID, 0) = 0, NULL, TRIM(co.RDB$COLLATION_NAME)), "
           "TRIM(p.RDB$RELATION_NAME), "
           "TRIM(p.RDB$FIELD_NAME), " +
           field_columns() + " FROM " + table + " p JOIN RDB$FIELDS f ON f.RDB$FIELD_NAME = p.RDB$FIELD_SOURCE" +
           kFieldJoin +
           "LEFT JOIN RDB$COLLATIONS co ON co.RDB$CHARACTER_SET_ID = f.RDB$CHARACTER_SET_ID "
           "AND co.RDB$COLLATION_ID = COALESCE(p.RDB$COLLATION_ID, f.RDB$COLLATION_ID) ";
}

// A source text as the last part of a statement: a line comment at its end
// must not swallow what follows.
std::string source_end(std::string source) {
    while (!source.empty() && std::isspace(static_cast<unsigned char>(source.back()))) source.pop_back();
    // Just the last line can end in an open comment, so the search starts there. "a + b -- sum"
    // gets a line break; a "--" inside a string gets one too, which does no harm at the end of a
    // source.
    const auto line = source.rfind('\n');
    if (source.find("--", line == std::string::npos ? 0 : line) != std::string::npos) source += "\n";
    return source;
}

// Turns one dependent object into statements that free the function and statements that bring the
// object back. Releasing mostly swaps the definition for a stub with the same name, parameters or
// columns, so that whatever uses the object still fits; constraints and indexes are dropped
// instead. The reader borrows the caller's Session and must not outlive it.
class DependentReader {
public:
    // Asked once, for procedures, and the answer is used for triggers and functions too.
    DependentReader(Session& s) : s_(s) { security_ = has_column(s, "RDB$PROCEDURES", "RDB$SQL_SECURITY"); }

    // The stub keeps column names and types and selects NULLs: a view V with an INTEGER column A
    // is released as CREATE OR ALTER VIEW V (A) AS SELECT CAST(NULL AS INTEGER) FROM RDB$DATABASE.
    // Pass in_query as true when the dependency is the view's own and not that of a column's
    // domain.
    Dependent view(const std::string& name, bool in_query) {
        Dependent d{"view " + name, {}, {}, {}};
        const std::string v = sql_identifier(name);
        auto source =
            s_.query("SELECT r.RDB$VIEW_SOURCE FROM RDB$RELATIONS r WHERE r.RDB$RELATION_NAME = " + sql_literal(name) +
                     " AND r.RDB$VIEW_BLR IS NOT NULL");
        if (source.empty() || !source[0][0]) return refuse(d, "it has no source text");
        // The view's own dependency (its query uses the function beyond its
        // columns' expressions: WHERE, a join, WITH CHECK OPTION) is removed
        // only after the engine has checked the DROP at commit.
        if (in_query)
            return refuse(d,
                          "its query uses the function outside its columns' expressions (WHERE, a join, CHECK "
                          "OPTION), and the engine counts that use until the transaction commits, so the function "
                          "cannot be dropped in the same transaction (make the view without that use, move, and make "
                          "it again)");
        std::string cols, nulls;
        // The names and the CASTs are paired by position, so both lists grow in the same pass and
        // in the order of the fields.
        for (const auto& r : s_.query("SELECT TRIM(rf.RDB$FIELD_NAME), " + field_columns() +
                                      " FROM RDB$RELATION_FIELDS rf JOIN RDB$FIELDS f ON f.RDB$FIELD_NAME = "
                                      "rf.RDB$FIELD_SOURCE" +
                                      kFieldJoin + "WHERE rf.RDB$RELATION_NAME = " + sql_literal(name) +
                                      " ORDER BY rf.RDB$FIELD_POSITION")) {
            const std::string type = field_type(r, 1);
            if (type.empty()) return refuse(d, "column " + str(r[0]) + " has a type this tool cannot spell");
            cols += (cols.empty() ? "" : ", ") + sql_identifier(str(r[0]));
            nulls += (nulls.empty() ? "" : ", ") + std::string("CAST(NULL AS ") + type + ")";
        }
        d.release = {"CREATE OR ALTER VIEW " + v + " (" + cols + ") AS SELECT " + nulls + " FROM RDB$DATABASE"};
        d.restore = {"CREATE OR ALTER VIEW " + v + " (" + cols + ") AS\n" + source_end(*source[0][0])};
        return d;
    }

    // The relation field whose domain is the dependent (a view's or a computed column).
    Dependent field(const std::string& domain) {
        // The dependency names the domain behind a column and not the column, so this looks up
        // which relation field uses it.
        auto rows = s_.query(
            "SELECT TRIM(rf.RDB$RELATION_NAME), TRIM(rf.RDB$FIELD_NAME), IIF(r.RDB$VIEW_BLR IS NULL, 'T', 'V'), "
            "f.RDB$COMPUTED_SOURCE, CAST(COALESCE(rf.RDB$COLLATION_ID, f.RDB$COLLATION_ID, 0) AS VARCHAR(12)), " +
            field_columns() +
            " FROM RDB$RELATION_FIELDS rf JOIN RDB$RELATIONS r ON r.RDB$RELATION_NAME = rf.RDB$RELATION_NAME "
            "JOIN RDB$FIELDS f ON f.RDB$FIELD_NAME = rf.RDB$FIELD_SOURCE" +
            kFieldJoin + "WHERE rf.RDB$FIELD_SOURCE = " + sql_literal(domain));
        if (rows.empty()) return {"field " + domain, {}, {}, "no column of a table or view has it"};
        const auto& r = rows[0];
        // A view's column can't be altered alone, so the whole view is handled; further columns of
        // it give the same result again, which dependents_of() drops.
        if (str(r[2]) == "V") return view(str(r[0]), false);
        Dependent d{"computed column " + str(r[0]) + "." + str(r[1]), {}, {}, {}};
        if (!r[3]) return refuse(d, "it has no source text");
        // The statements below state just the type, so a collation would be lost on the way back.
        if (num(r[4])) return refuse(d, "it has a collation of its own");
        const std::string type = field_type(r, 5);
        if (type.empty()) return refuse(d, "its type is one this tool cannot spell");
        // The type is repeated in both statements so that the column keeps it while its expression
        // is replaced by NULL.
        const std::string head =
            "ALTER TABLE " + sql_identifier(str(r[0])) + " ALTER " + sql_identifier(str(r[1])) + " TYPE " + type;
        d.release = {head + " COMPUTED BY (CAST(NULL AS " + type + "))"};
        d.restore = {head + " COMPUTED BY " + source_end(in_parentheses(*r[3]))};
        return d;
    }

    Dependent trigger(const std::string& name) {
        // A CHECK constraint is carried out by triggers of the engine's own. It must be looked up
        // first, or the test for system triggers further down would refuse it.
        auto check = s_.query(
            "SELECT TRIM(cc.RDB$CONSTRAINT_NAME), TRIM(rc.RDB$RELATION_NAME), t.RDB$TRIGGER_SOURCE FROM "
            "RDB$CHECK_CONSTRAINTS cc JOIN RDB$RELATION_CONSTRAINTS rc ON rc.RDB$CONSTRAINT_NAME = cc.RDB$CONSTRAINT_NAME "
            "JOIN RDB$TRIGGERS t ON t.RDB$TRIGGER_NAME = cc.RDB$TRIGGER_NAME WHERE cc.RDB$TRIGGER_NAME = " +
            sql_literal(name));
        if (!check.empty()) {
            const auto& r = check[0];
            Dependent d{"check constraint " + str(r[0]), {}, {}, {}};
            if (!r[2] || !starts_with_word(*r[2], "CHECK")) return refuse(d, "it has no CHECK source text");
            const std::string table = "ALTER TABLE " + sql_identifier(str(r[1]));
            // Dropping the constraint removes its triggers with it. The other trigger of the same
            // constraint yields an equal description and is dropped as a duplicate later.
            d.release = {table + " DROP CONSTRAINT " + sql_identifier(str(r[0]))};
            d.restore = {table + " ADD CONSTRAINT " + sql_identifier(str(r[0])) + " " + source_end(trimmed_front(*r[2]))};
            return d;
        }
        auto rows = s_.query(
            "SELECT t.RDB$TRIGGER_SOURCE, CAST(COALESCE(t.RDB$SYSTEM_FLAG, 0) AS VARCHAR(12)), "
            "TRIM(t.RDB$RELATION_NAME), " +
            security_column("t") + " FROM RDB$TRIGGERS t WHERE t.RDB$TRIGGER_NAME = " + sql_literal(name));
        Dependent d{"trigger " + name, {}, {}, {}};
        if (rows.empty()) return refuse(d, "it is not in RDB$TRIGGERS");
        const auto& r = rows[0];
        if (num(r[1]) == 5) return view(str(r[2]), true);  // a view's WITH CHECK OPTION
        if (num(r[1])) return refuse(d, "it is a system trigger");
        if (!r[0] || !starts_with_word(*r[0], "AS")) return refuse(d, "its source text does not start with AS");
        // The stored source is appended directly to the head, so it has to begin with the word AS.
        const std::string head = "ALTER TRIGGER " + sql_identifier(name) + sql_security(r[3]);
        // ALTER TRIGGER leaves table, event and position as they are when they are not mentioned,
        // so an empty body is enough.
        d.release = {head + " AS BEGIN END"};
        d.restore = {head + " " + source_end(trimmed_front(*r[0]))};
        return d;
    }

    Dependent domain(const std::string& name) {
        Dependent d{"domain " + name, {}, {}, {}};
        auto rows =
            s_.query("SELECT f.RDB$VALIDATION_SOURCE FROM RDB$FIELDS f WHERE f.RDB$FIELD_NAME = " + sql_literal(name));
        if (rows.empty() || !rows[0][0] || !starts_with_word(*rows[0][0], "CHECK"))
            return refuse(d, "it has no CHECK source text");
        // A domain has at most one CHECK, so the statement needs no constraint name.
        d.release = {"ALTER DOMAIN " + sql_identifier(name) + " DROP CONSTRAINT"};
        d.restore = {"ALTER DOMAIN " + sql_identifier(name) + " ADD " + source_end(trimmed_front(*rows[0][0]))};
        return d;
    }

    Dependent index(const std::string& name) {
        Dependent d{"expression index " + name, {}, {}, {}};
        auto rows = s_.query(
            "SELECT TRIM(x.RDB$RELATION_NAME), CAST(COALESCE(x.RDB$UNIQUE_FLAG, 0) AS VARCHAR(12)), "
            "CAST(COALESCE(x.RDB$INDEX_TYPE, 0) AS VARCHAR(12)), x.RDB$EXPRESSION_SOURCE, "
            "CAST(COALESCE(x.RDB$INDEX_INACTIVE, 0) AS VARCHAR(12)) FROM RDB$INDICES x WHERE x.RDB$INDEX_NAME = " +
            sql_literal(name));
        if (rows.empty() || !rows[0][3]) return refuse(d, "it has no expression source text");
        const auto& r = rows[0];
        const std::string x = sql_identifier(name);
        d.release = {"DROP INDEX " + x};
        d.restore = {std::string("CREATE ") + (num(r[1]) ? "UNIQUE " : "") + (num(r[2]) ? "DESCENDING " : "") + "INDEX " +
                     x + " ON " + sql_identifier(str(r[0])) + " COMPUTED BY " + source_end(in_parentheses(*r[3]))};
        // A new index is active, so one that was switched off takes a second statement to return
        // to that state.
        if (num(r[4])) d.restore.push_back("ALTER INDEX " + x + " INACTIVE");
        return d;
    }

    Dependent procedure(const std::string& name) {
        Dependent d{"procedure " + name, {}, {}, {}};
        auto rows = s_.query(
            "SELECT p.RDB$PROCEDURE_SOURCE, CAST(COALESCE(p.RDB$PROCEDURE_TYPE, 0) AS VARCHAR(12)), " +
            security_column("p") +
            " FROM RDB$PROCEDURES p WHERE p.RDB$PACKAGE_NAME IS NULL AND p.RDB$PROCEDURE_NAME = " + sql_literal(name));
        if (rows.empty() || !rows[0][0]) return refuse(d, "it has no source text");
        std::string in, out, refusal;
        for (const auto& r : s_.query(parameter_select("RDB$PROCEDURE_PARAMETERS", "RDB$PARAMETER_NAME",
                                                       "RDB$PARAMETER_TYPE", "RDB$PARAMETER_MECHANISM") +
                                      "WHERE p.RDB$PACKAGE_NAME IS NULL AND p.RDB$PROCEDURE_NAME = " + sql_literal(name) +
                                      " ORDER BY p.RDB$PARAMETER_TYPE, p.RDB$PARAMETER_NUMBER")) {
            // Type 0 is an input parameter, and the query sorts by type and number, so both lists
            // come out in declared order.
            std::string& list = num(r[1]) == 0 ? in : out;
            list += (list.empty() ? "" : ",\n  ") + param_text(r, true, refusal);
        }
        if (!refusal.empty()) return refuse(d, refusal);
        const std::string head = "ALTER PROCEDURE " + sql_identifier(name) + (in.empty() ? "" : " (\n  " + in + ")") +
                                 (out.empty() ? "" : "\nRETURNS (\n  " + out + ")") + sql_security(rows[0][2]);
        // Type 1 is a selectable procedure. The SUSPEND in the stub keeps it selectable, so that
        // objects reading from it with SELECT still compile.
        d.release = {head + "\nAS BEGIN" + (num(rows[0][1]) == 1 ? " SUSPEND;" : "") + " END"};
        d.restore = {head + "\nAS\n" + source_end(*rows[0][0])};
        return d;
    }

    Dependent function(const std::string& name) {
        Dependent d{"function " + name, {}, {}, {}};
        auto rows =
            s_.query("SELECT f.RDB$FUNCTION_SOURCE, CAST(COALESCE(f.RDB$DETERMINISTIC_FLAG, 0) AS VARCHAR(12)), " +
                     security_column("f") +
                     ", CAST(COALESCE(f.RDB$RETURN_ARGUMENT, 0) AS VARCHAR(12)) FROM RDB$FUNCTIONS f WHERE "
                     "f.RDB$PACKAGE_NAME IS NULL AND f.RDB$FUNCTION_NAME = " +
                     sql_literal(name));
        if (rows.empty() || !rows[0][0]) return refuse(d, "it has no source text");
        // The result is stored among the arguments; this is its position, and the loop uses it to
        // tell RETURNS from the parameter list.
        const int result_at = num(rows[0][3]);
        std::string args, result, refusal;
        for (const auto& r : s_.query(parameter_select("RDB$FUNCTION_ARGUMENTS", "RDB$ARGUMENT_NAME",
                                                       "RDB$ARGUMENT_POSITION", "RDB$ARGUMENT_MECHANISM") +
                                      "WHERE p.RDB$PACKAGE_NAME IS NULL AND p.RDB$FUNCTION_NAME = " + sql_literal(name) +
                                      " ORDER BY p.RDB$ARGUMENT_POSITION")) {
            if (num(r[1]) == result_at) {
                if (num(r[4]) == 1 || r[5]) return refuse(d, "its result is declared NOT NULL or with a default");
                result = param_text(r, false, refusal);
            } else {
                args += (args.empty() ? "" : ",\n  ") + param_text(r, true, refusal);
            }
        }
        if (!refusal.empty()) return refuse(d, refusal);
        // Still empty when no row had the result's position.
        if (result.empty()) return refuse(d, "its result is not in RDB$FUNCTION_ARGUMENTS");
        const std::string head = "ALTER FUNCTION " + sql_identifier(name) +
                                 (args.empty() ? "" : " (\n  " + args + ")") + "\nRETURNS " + result +
                                 (num(rows[0][1]) ? " DETERMINISTIC" : "") + sql_security(rows[0][2]);
        d.release = {head + "\nAS BEGIN END"};
        d.restore = {head + "\nAS\n" + source_end(*rows[0][0])};
        return d;
    }

    Dependent package_body(const std::string& name) {
        Dependent d{"package " + name, {}, {}, {}};
        auto rows = s_.query("SELECT p.RDB$PACKAGE_BODY_SOURCE FROM RDB$PACKAGES p WHERE p.RDB$PACKAGE_NAME = " +
                             sql_literal(name));
        if (rows.empty() || !rows[0][0]) return refuse(d, "its body has no source text");
        // The header stays, so callers of the package keep what they refer to while the body is
        // away.
        d.release = {"DROP PACKAGE BODY " + sql_identifier(name)};
        d.restore = {"CREATE PACKAGE BODY " + sql_identifier(name) + " AS\n" + source_end(*rows[0][0])};
        return d;
    }

private:
    // The object's SQL SECURITY column (Firebird 4 and later), a NULL before.
    std::string security_column(const char* alias) const {
        // The query has the column either way, so the positions of the columns after it do not
        // shift.
        return security_ ? std::string("CAST(") + alias + ".RDB$SQL_SECURITY AS VARCHAR(5))" : "CAST(NULL AS VARCHAR(1))";
    }
    // Clears both lists, so a refused object never carries half of its statements; the description
    // is kept for the message.
    static Dependent refuse(Dependent d, const std::string& why) {
        d.release.clear();
        d.restore.clear();
        d.refusal = why;
        return d;
    }
    Session& s_;
    bool security_ = false;
};

}  // namespace

// Goes through the dependency rows of the function and lets the matching reader method describe
// each object. Refusals are returned among the results, so the caller has to check for them before
// running anything.
std::vector<Dependent> dependents_of(const Connect& c, const Declaration& decl) {
    Session s(c);
    DependentReader read(s);
    std::vector<Dependent> out;
    for (const auto& r : s.query("SELECT CAST(d.RDB$DEPENDENT_TYPE AS VARCHAR(12)), TRIM(d.RDB$DEPENDENT_NAME) FROM "
                                 "RDB$DEPENDENCIES d WHERE d.RDB$DEPENDED_ON_TYPE = 15 AND d.RDB$DEPENDED_ON_NAME = " +
                                 sql_literal(decl.name) + " ORDER BY 1, 2")) {
        const std::string name = str(r[1]);
        Dependent d;
        switch (num(r[0])) {
            case 1: d = read.view(name, true); break;
            case 2: d = read.trigger(name); break;
            case 3: d = read.field(name); break;
            case 4: d = read.domain(name); break;
            case 5: d = read.procedure(name); break;
            case 6: d = read.index(name); break;
            case 15: d = read.function(name); break;
            case 19: d = read.package_body(name); break;
            default:
                d = {dependent_word(num(r[0])) + " " + name,
                     {},
                     {},
                     "this tool does not release an object of dependency type " + str(r[0])};
        }
        // The first entry with a description wins, and the order decides which that is. Types are
        // sorted as text ("1", "15", "19", "2", "3"), so a view refused for its query comes before
        // the rows of its columns, and the refusal stands.
        if (std::none_of(out.begin(), out.end(), [&](const Dependent& e) { return e.what == d.what; }))
            out.push_back(std::move(d));
    }
    return out;
}

// Builds the GRANT statements that give EXECUTE back after the function has been made again.
// Grantees it can't name are added to refusals and the rest are still returned.
std::vector<std::string> grants_on(const Connect& c, const Declaration& d, std::vector<std::string>& refusals) {
    Session s(c);
    std::vector<std::string> out;
    const std::string f = sql_identifier(d.name);
    // Grouping turns grants of several grantors to one grantee into a single statement, with the
    // grant option if any of them had it. The owner is left out, as the owner of a function may
    // run it without a grant.
    for (const auto& r : s.query(
             "SELECT TRIM(p.RDB$USER), CAST(p.RDB$USER_TYPE AS VARCHAR(12)), CAST(MAX(p.RDB$GRANT_OPTION) AS "
             "VARCHAR(12)) FROM RDB$USER_PRIVILEGES p JOIN RDB$FUNCTIONS fn ON fn.RDB$FUNCTION_NAME = p.RDB$RELATION_NAME "
             "AND fn.RDB$PACKAGE_NAME IS NULL WHERE p.RDB$OBJECT_TYPE = 15 AND p.RDB$PRIVILEGE = 'X' "
             "AND p.RDB$RELATION_NAME = " +
             sql_literal(d.name) +
             " AND NOT (p.RDB$USER_TYPE = 8 AND p.RDB$USER = fn.RDB$OWNER_NAME) GROUP BY 1, 2 ORDER BY 1, 2")) {
        const std::string user = str(r[0]);
        std::string to;
        switch (num(r[1])) {
            // PUBLIC is a keyword here and not a user's name.
            case 8: to = user == "PUBLIC" ? "PUBLIC" : "USER " + sql_identifier(user); break;
            case 13: to = "ROLE " + sql_identifier(user); break;
            case 1: to = "VIEW " + sql_identifier(user); break;
            case 2: to = "TRIGGER " + sql_identifier(user); break;
            case 5: to = "PROCEDURE " + sql_identifier(user); break;
            case 15: to = "FUNCTION " + sql_identifier(user); break;
            case 18: to = "PACKAGE " + sql_identifier(user); break;
            default:
                refusals.push_back(qualified_name(d) + ": EXECUTE on it is granted to " + user +
                                   ", a grantee of type " + str(r[1]) + " this tool cannot grant to again");
                continue;
        }
        out.push_back("GRANT EXECUTE ON FUNCTION " + f + " TO " + to + (num(r[2]) ? " WITH GRANT OPTION" : "") + ";\n");
    }
    return out;
}

// All statements take effect or none: an exception leaves before the commit and the Session's
// destructor rolls back.
void run_in_one_transaction(const Connect& c, const std::vector<std::string>& statements) {
    Session s(c);
    for (const auto& sql : statements) {
        try {
            s.execute(sql);
        } catch (const DbError& e) {
            // Adds the first line of the statement, which names the object, and leaves out a body
            // that may be long.
            throw DbError(std::string(e.what()) + "\nin: " + sql.substr(0, sql.find('\n')));
        }
    }
    // The engine puts off part of its checks on changed definitions until now, so this can still
    // fail, and then no single statement is named in the error.
    s.commit();
}

}  // namespace udf::dba
