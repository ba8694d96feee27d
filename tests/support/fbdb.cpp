/*
 * Wraps the Firebird client calls in connections that take typed parameters and hand rows back as
 * text. A query starts a transaction, passes one statement to a shared run routine and commits, or
 * rolls back and rethrows on an exception. Scripts use the same routine but keep their transaction
 * in the connection's state, so it spans statements and can be rolled back on close or drop.
 * Columns are converted to text while the transaction is open, because a BLOB column arrives as an
 * id that must still be read. Failed calls become Error exceptions with the status text, while
 * rollback and detach during cleanup discard theirs.
 */
#include "fbdb.h"

#include "fbdb_values.h"
#include "sql_script.h"

#include <ibase.h>

#include <cctype>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fb {

namespace {

// Each fb_interpret call formats one message and moves p past it, returning 0 at the end, so the
// loop walks the whole vector through a local cursor. The result is never empty, since a vector
// without messages yields "unknown error".
std::string status_text(const ISC_STATUS* status) {
    std::string out;
    char line[1024];
    const ISC_STATUS* p = status;
    while (fb_interpret(line, sizeof line, &p) > 0) {
        if (!out.empty()) out += '\n';
        out += line;
    }
    return out.empty() ? std::string("unknown error") : out;
}

// An empty what leaves the server text without a prefix; run() uses this for prepare, execute and
// fetch errors, to which run_script() then adds the script name and line.
[[noreturn]] void fail(const ISC_STATUS* status, const std::string& what) {
    throw Error(what.empty() ? status_text(status) : what + ": " + status_text(status));
}

// Database parameter buffer.
struct Dpb {
    std::string b{char(isc_dpb_version1)};
    // An empty value adds no tag at all, which leaves the choice to the engine. The length is
    // stored in one byte, so a longer value is cut to its first 255 bytes and the length byte
    // stays in step with the data.
    void str(char tag, const std::string& v) {
        if (v.empty()) return;
        b += tag;
        b += char(v.size() > 255 ? 255 : v.size());
        b.append(v, 0, 255);
    }
    // Writes a length byte of 4 and then the value with its low byte first, whatever the host's
    // byte order: 8192 (0x2000) becomes 00 20 00 00.
    void num(char tag, std::uint32_t v) {
        b += tag;
        b += char(4);
        for (int i = 0; i < 4; ++i) b += char((v >> (8 * i)) & 0xFF);
    }
};

Dpb connect_dpb(const ConnectOptions& o) {
    Dpb d;
    d.str(isc_dpb_user_name, o.user);
    d.str(isc_dpb_password, o.password);
    // str() would drop an empty charset, so it is sent as an explicit NONE.
    d.str(isc_dpb_lc_ctype, o.charset.empty() ? std::string("NONE") : o.charset);
    d.str(isc_dpb_config, o.config);
    d.str(isc_dpb_sql_role_name, o.role);
    return d;
}

// Bytes of the widest character of a character set id (for CHAR padding).
int bytes_per_char(int charset) {
    switch (charset) {
        case 3: return 3;  // UNICODE_FSS
        case 4: return 4;  // UTF8
        case 5:
        case 6:
        case 8:
        case 44:
        case 56:
        case 57:
        case 64:
        case 67:
        case 68:
        case 69: return 2;  // SJIS, EUCJ, DOS-Japanese, KSC, BIG5, GB2312, ...
        default: return 1;
    }
}

// Keeps the first n UTF-8 characters of s (the declared length of a CHAR
// column in a multi-byte set; the server pads to the byte width).
std::string first_chars(const std::string& s, std::size_t n) {
    std::size_t i = 0, chars = 0;
    while (i < s.size() && chars < n) {
        ++i;
        while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) ++i;
        ++chars;
    }
    return s.substr(0, i);
}

// A value of type T from a column buffer (which need not be aligned for T).
template <class T>
T load(const char* d) {
    T x;
    std::memcpy(&x, d, sizeof x);
    return x;
}

// Owns one calloc'ed XSQLDA. Copying is disabled because two owners would free the same block.
struct Sqlda {
    XSQLDA* p = nullptr;
    explicit Sqlda(int n) { resize(n); }
    ~Sqlda() { std::free(p); }
    Sqlda(const Sqlda&) = delete;
    Sqlda& operator=(const Sqlda&) = delete;
    // The old descriptor is freed and the new one is zeroed, so nothing described earlier
    // survives: the caller has to describe the statement again and bind buffers only after that.
    // At least one slot is allocated, even for n = 0.
    void resize(int n) {
        std::free(p);
        if (n < 1) n = 1;
        p = static_cast<XSQLDA*>(std::calloc(1, XSQLDA_LENGTH(n)));
        if (!p) throw std::bad_alloc();
        p->version = SQLDA_VERSION1;
        p->sqln = static_cast<ISC_SHORT>(n);
    }
};

// Storage for the values and NULL indicators of an XSQLDA.
struct Buffers {
    std::vector<std::unique_ptr<char[]>> data;
    std::vector<ISC_SHORT> ind;
    void bind(XSQLDA* da) {
        data.clear();
        // Sized once before the loop: growing the vector later could move it and leave the sqlind
        // pointers dangling.
        ind.assign(static_cast<std::size_t>(da->sqld), 0);
        for (int i = 0; i < da->sqld; ++i) {
            XSQLVAR& v = da->sqlvar[i];
            // The two extra bytes hold the length prefix of a VARYING value, which sqllen does not
            // count.
            std::size_t n = static_cast<std::size_t>(v.sqllen) + 2;
            if (n < 16) n = 16;
            data.emplace_back(new char[n]());
            v.sqldata = data.back().get();
            v.sqlind = &ind[static_cast<std::size_t>(i)];
            // The low bit of sqltype marks a value as nullable; without it the indicator is not
            // consulted.
            v.sqltype = static_cast<ISC_SHORT>(v.sqltype | 1);
        }
    }
};

}  // namespace

const char* name(Binding b) { return b == Binding::Udr ? "udr" : "legacy"; }

// Only the exact lower-case "udr" selects Udr; an unset variable or any other spelling gives
// Legacy.
Binding binding_from_environment() {
    const char* b = std::getenv("UDF_BINDING");
    return b && std::string(b) == "udr" ? Binding::Udr : Binding::Legacy;
}

std::vector<std::string> library_scripts(Binding b) {
#if defined(FBDB_UDFLIB_SQL) && defined(FBDB_FILEUDF_SQL)
    if (b == Binding::Udr) return {FBDB_UDFLIB_UDR_SQL, FBDB_FILEUDF_UDR_SQL};
    return {FBDB_UDFLIB_SQL, FBDB_FILEUDF_SQL};
#else
    (void)b;
    return {};
#endif
}

void use_private_root() {
#ifdef FBDB_FBROOT
    if (!std::getenv("FIREBIRD")) {
        setenv("FIREBIRD", FBDB_FBROOT, 1);
        // The last argument 0 keeps a FIREBIRD_LOCK that the caller has already set.
        setenv("FIREBIRD_LOCK", FBDB_FBROOT "/lock", 0);
    }
#endif
}

// With server "localhost/3050" and path "/tmp/t.fdb" the result is "localhost/3050:/tmp/t.fdb".
std::string database_name(const std::string& path, const ConnectOptions& o) {
    return o.server.empty() ? path : o.server + ":" + path;
}

// ---- TempDir ----

TempDir::TempDir(const std::string& prefix) {
    const char* base = std::getenv("TMPDIR");
    std::string tmpl = std::string(base && *base ? base : "/tmp") + "/" + prefix + ".XXXXXX";
    // mkdtemp replaces the XXXXXX in place, so it needs a writable copy that ends in a null byte.
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back('\0');
    if (!mkdtemp(buf.data())) throw Error("cannot create a temporary directory from " + tmpl);
    path_ = buf.data();
}

TempDir::~TempDir() {
    std::error_code ec;
    // The error_code overload reports failure without throwing, which matters in a destructor.
    std::filesystem::remove_all(path_, ec);
}

// ---- Connection ----

struct Connection::Impl {
    isc_db_handle db = 0;
    isc_tr_handle script_tr = 0;  // open transaction of a running script

    ~Impl() { close(); }

    // The script transaction has to end first, because a database with an active transaction
    // refuses to detach. Both handles are zeroed, so calling this again, as the destructor does
    // after an explicit close, does nothing. Status results are ignored.
    void close() {
        ISC_STATUS_ARRAY st;
        if (script_tr) isc_rollback_transaction(st, &script_tr);
        script_tr = 0;
        if (db) isc_detach_database(st, &db);
        db = 0;
    }

    void start(isc_tr_handle& tr) {
        ISC_STATUS_ARRAY st;
        if (isc_start_transaction(st, &tr, 1, &db, 0, nullptr)) fail(st, "start transaction");
    }
    void commit(isc_tr_handle& tr) {
        ISC_STATUS_ARRAY st;
        if (isc_commit_transaction(st, &tr)) {
            // A failed commit leaves the transaction open, so it is rolled back here. The message
            // is taken first and the rollback gets its own status array, which keeps the original
            // error. With tr zeroed, a later rollback() by the caller does nothing.
            const std::string msg = status_text(st);
            ISC_STATUS_ARRAY st2;
            isc_rollback_transaction(st2, &tr);
            tr = 0;
            throw Error(msg);
        }
        tr = 0;
    }
    void rollback(isc_tr_handle& tr) {
        ISC_STATUS_ARRAY st;
        if (tr) isc_rollback_transaction(st, &tr);
        tr = 0;
    }

    // Creates a blob in tr, writes the bytes in pieces and returns the id to bind as the
    // parameter. With segment 0 the size is 32768, so 100000 bytes go out as three segments of
    // 32768 and one of 1696. Empty bytes write no segment but still give a blob that is not NULL.
    ISC_QUAD put_blob(isc_tr_handle& tr, const Param& p) {
        ISC_STATUS_ARRAY st;
        isc_blob_handle bh = 0;
        ISC_QUAD id{};
        if (isc_create_blob2(st, &db, &tr, &bh, &id, 0, nullptr)) fail(st, "create blob");
        std::size_t seg = p.segment ? p.segment : 32768;
        // The length argument of isc_put_segment is an unsigned short, so 65535 is the largest
        // segment.
        if (seg > 65535) seg = 65535;
        for (std::size_t off = 0; off < p.bytes.size(); off += seg) {
            const std::size_t n = std::min(seg, p.bytes.size() - off);
            if (isc_put_segment(st, &bh, static_cast<unsigned short>(n), p.bytes.data() + off)) {
                ISC_STATUS_ARRAY st2;
                isc_cancel_blob(st2, &bh);
                fail(st, "put segment");
            }
        }
        if (isc_close_blob(st, &bh)) fail(st, "close blob");
        return id;
    }

    std::string get_blob(isc_tr_handle& tr, ISC_QUAD id) {
        ISC_STATUS_ARRAY st;
        isc_blob_handle bh = 0;
        if (isc_open_blob2(st, &db, &tr, &bh, &id, 0, nullptr)) fail(st, "open blob");
        std::string out;
        std::vector<char> buf(65535);
        for (;;) {
            unsigned short len = 0;
            const ISC_STATUS rc = isc_get_segment(st, &bh, &len, static_cast<unsigned short>(buf.size()), buf.data());
            // isc_segment means that the buffer took only part of a segment and the next call
            // delivers more. The pieces are simply appended, so segment boundaries do not show in
            // the result.
            if (rc == 0 || st[1] == isc_segment) {
                out.append(buf.data(), len);
                continue;
            }
            if (st[1] == isc_segstr_eof) break;
            // Copied before the close, which overwrites st.
            const std::string msg = status_text(st);
            isc_close_blob(st, &bh);
            throw Error("read blob: " + msg);
        }
        isc_close_blob(st, &bh);
        return out;
    }

    // Turns one fetched column into a Cell, which starts out as NULL. The low bit of sqltype is
    // only the nullable flag and is masked off before the type is compared. Exact numerics arrive
    // as integers with a separate scale.
    Cell read(isc_tr_handle& tr, const XSQLVAR& v) {
        Cell c;
        if ((v.sqltype & 1) && v.sqlind && *v.sqlind < 0) return c;
        c.null = false;
        const char* d = v.sqldata;
        switch (v.sqltype & ~1) {
            case SQL_TEXT: {
                std::string s(d, static_cast<std::size_t>(v.sqllen));
                // The low byte of sqlsubtype is the character set id; the bits above it hold the
                // collation.
                const int bpc = bytes_per_char(v.sqlsubtype & 0xFF);
                if (bpc > 1) s = first_chars(s, static_cast<std::size_t>(v.sqllen / bpc));
                c.text = std::move(s);
                break;
            }
            // A VARYING value starts with a two-byte length, and the text follows it.
            case SQL_VARYING: c.text.assign(d + 2, load<std::uint16_t>(d)); break;
            case SQL_SHORT: c.text = values::scaled(load<std::int16_t>(d), v.sqlscale); break;
            case SQL_LONG: c.text = values::scaled(load<std::int32_t>(d), v.sqlscale); break;
            case SQL_INT64: c.text = values::scaled(load<std::int64_t>(d), v.sqlscale); break;
            case SQL_FLOAT: c.text = values::shortest(load<float>(d)); break;
            case SQL_DOUBLE:
            case SQL_D_FLOAT: c.text = values::shortest(load<double>(d)); break;
            case SQL_TIMESTAMP: {
                const auto ts = load<ISC_TIMESTAMP>(d);
                std::tm t{};
                isc_decode_timestamp(&ts, &t);
                // std::tm has no field below a second, so the raw time is passed along for the
                // fraction.
                c.text = values::date_text(t) + " " + values::time_text(t, ts.timestamp_time);
                break;
            }
            case SQL_TYPE_DATE: {
                const auto x = load<ISC_DATE>(d);
                std::tm t{};
                isc_decode_sql_date(&x, &t);
                c.text = values::date_text(t);
                break;
            }
            case SQL_TYPE_TIME: {
                const auto x = load<ISC_TIME>(d);
                std::tm t{};
                isc_decode_sql_time(&x, &t);
                c.text = values::time_text(t, x);
                break;
            }
            case SQL_BOOLEAN: c.text = d[0] ? "true" : "false"; break;
            case SQL_BLOB: c.text = get_blob(tr, load<ISC_QUAD>(d)); break;
            case SQL_NULL: c.null = true; break;
            default: c.text = "(type " + std::to_string(v.sqltype & ~1) + ")"; break;
        }
        return c;
    }

    // Prepares, binds, executes and fetches one statement in transaction tr.
    std::vector<Row> run(isc_tr_handle& tr, const std::string& sql, const std::vector<Param>& params) {
        ISC_STATUS_ARRAY st;
        isc_stmt_handle stmt = 0;
        if (isc_dsql_allocate_statement(st, &db, &stmt)) fail(st, "allocate statement");
        // Drops the statement on every way out, including the exceptions thrown by fail().
        struct Free {
            isc_stmt_handle& s;
            ~Free() {
                ISC_STATUS_ARRAY st2;
                if (s) isc_dsql_free_statement(st2, &s, DSQL_drop);
            }
        } guard{stmt};

        Sqlda out(8);
        if (isc_dsql_prepare(st, &tr, &stmt, 0, sql.c_str(), SQL_DIALECT_V6, out.p)) fail(st, "");
        // Eight columns fit at first. For more, sqld still reports the number needed, so the
        // descriptor is enlarged and described again.
        if (out.p->sqld > out.p->sqln) {
            out.resize(out.p->sqld);
            if (isc_dsql_describe(st, &stmt, SQL_DIALECT_V6, out.p)) fail(st, "describe");
        }

        char item = isc_info_sql_stmt_type;
        char info[16] = {};
        if (isc_dsql_sql_info(st, &stmt, 1, &item, sizeof info, info)) fail(st, "statement info");
        int type = 0;
        // The reply is an item byte, a two-byte length and the value, low byte first. If the item
        // does not come back, type stays 0 and the column count alone decides how to execute.
        if (info[0] == isc_info_sql_stmt_type) {
            const short len = static_cast<short>(isc_vax_integer(info + 1, 2));
            type = static_cast<int>(isc_vax_integer(info + 3, len));
        }

        Sqlda in(std::max<int>(1, static_cast<int>(params.size())));
        if (isc_dsql_describe_bind(st, &stmt, SQL_DIALECT_V6, in.p)) fail(st, "describe parameters");
        if (in.p->sqld > in.p->sqln) {
            in.resize(in.p->sqld);
            if (isc_dsql_describe_bind(st, &stmt, SQL_DIALECT_V6, in.p)) fail(st, "describe parameters");
        }
        // Checked before the loop below indexes sqlvar by parameter and before any blob is
        // written.
        if (static_cast<std::size_t>(in.p->sqld) != params.size())
            throw Error("the statement has " + std::to_string(in.p->sqld) + " parameters, " +
                        std::to_string(params.size()) + " given");
        // Supplies the indicators, all 0 for "not NULL", and the nullable flag; bind() below then
        // replaces sqldata for each value that is not NULL.
        Buffers inb;
        inb.bind(in.p);
        std::vector<std::unique_ptr<char[]>> extra;
        // Points v at a copy of n bytes of the given type, kept until the statement has run.
        auto bind = [&extra](XSQLVAR& v, const void* bytes, std::size_t n, int type) {
            // The vector may reallocate as it grows, but the arrays it owns stay where they are,
            // so earlier sqldata pointers remain valid.
            extra.emplace_back(new char[n + 1]);
            std::memcpy(extra.back().get(), bytes, n);
            v.sqltype = static_cast<ISC_SHORT>(type | 1);
            v.sqllen = static_cast<ISC_SHORT>(n);
            v.sqldata = extra.back().get();
        };
        for (std::size_t i = 0; i < params.size(); ++i) {
            XSQLVAR& v = in.p->sqlvar[i];
            const Param& p = params[i];
            // Has to be read before bind() overwrites the described type.
            const bool target_blob = (v.sqltype & ~1) == SQL_BLOB;
            switch (p.kind) {
                case Param::Kind::Null: *v.sqlind = -1; break;
                case Param::Kind::Integer:
                    bind(v, &p.integer, 8, SQL_INT64);
                    // The described scale belongs to the target column. Kept at -2 for a
                    // NUMERIC(9,2), it would turn an integer 5 into 0.05.
                    v.sqlscale = 0;
                    break;
                case Param::Kind::Double:
                    bind(v, &p.real, 8, SQL_DOUBLE);
                    v.sqlscale = 0;
                    break;
                case Param::Kind::Timestamp: {
                    const ISC_TIMESTAMP ts{static_cast<ISC_DATE>(p.integer), p.time};
                    bind(v, &ts, sizeof ts, SQL_TIMESTAMP);
                    break;
                }
                case Param::Kind::Date: {
                    const auto d = static_cast<ISC_DATE>(p.integer);
                    bind(v, &d, sizeof d, SQL_TYPE_DATE);
                    break;
                }
                case Param::Kind::Time: {
                    const ISC_TIME t = p.time;
                    bind(v, &t, sizeof t, SQL_TYPE_TIME);
                    break;
                }
                case Param::Kind::Text:
                    if (!target_blob) {
                        // sqllen is a signed 16-bit field, so 32767 is the largest length it can
                        // carry.
                        if (p.bytes.size() > 32767) throw Error("text parameter longer than 32767 bytes");
                        const int t = v.sqltype & ~1;
                        // For text the subtype names a character set, while for a number it means
                        // something else, so it is reset to 0 (NONE) when the described type is
                        // not text. CHAR and VARCHAR targets keep their set.
                        if (t != SQL_TEXT && t != SQL_VARYING) v.sqlsubtype = 0;
                        bind(v, p.bytes.data(), p.bytes.size(), SQL_TEXT);
                        v.sqlscale = 0;
                        break;
                    }
                    // Text for a BLOB target is written as a blob; Param::text leaves segment at
                    // 0, so put_blob picks its default size.
                    [[fallthrough]];
                case Param::Kind::Blob: {
                    const ISC_QUAD id = put_blob(tr, p);
                    bind(v, &id, sizeof id, SQL_BLOB);
                    break;
                }
            }
        }
        XSQLDA* inp = params.empty() ? nullptr : in.p;

        Buffers outb;
        // Comes after the last resize of out, since it stores pointers in that descriptor.
        outb.bind(out.p);
        std::vector<Row> rows;
        auto take_row = [&] {
            Row r;
            for (int i = 0; i < out.p->sqld; ++i) r.push_back(read(tr, out.p->sqlvar[i]));
            rows.push_back(std::move(r));
        };
        // A select opens a cursor and is fetched until the code 100, which marks the end of the
        // rows. Any other statement with output columns returns its single row directly from
        // execute2.
        if (type == isc_info_sql_stmt_select || type == isc_info_sql_stmt_select_for_upd) {
            if (isc_dsql_execute(st, &tr, &stmt, SQL_DIALECT_V6, inp)) fail(st, "");
            for (;;) {
                const ISC_STATUS rc = isc_dsql_fetch(st, &stmt, SQL_DIALECT_V6, out.p);
                if (rc == 100) break;
                if (rc) fail(st, "");
                take_row();
            }
        } else if (out.p->sqld > 0) {
            if (isc_dsql_execute2(st, &tr, &stmt, SQL_DIALECT_V6, inp, out.p)) fail(st, "");
            take_row();
        } else {
            if (isc_dsql_execute(st, &tr, &stmt, SQL_DIALECT_V6, inp)) fail(st, "");
        }
        return rows;
    }
};

Connection::Connection() : impl_(std::make_unique<Impl>()) {}
Connection::Connection(Connection&&) noexcept = default;
// The replaced Impl is destroyed here, which rolls back its script transaction and detaches. The
// moved-from connection has no Impl left and may only be assigned to or destroyed.
Connection& Connection::operator=(Connection&&) noexcept = default;
Connection::~Connection() = default;

Connection Connection::create(const std::string& path, const ConnectOptions& o) {
    Connection c;
    Dpb d = connect_dpb(o);
    d.num(isc_dpb_page_size, 8192);
    d.num(isc_dpb_sql_dialect, 3);
    d.str(isc_dpb_set_db_charset, "UTF8");
    d.num(isc_dpb_force_write, 0);
    ISC_STATUS_ARRAY st;
    const std::string name = database_name(path, o);
    if (isc_create_database(st, 0, name.c_str(), &c.impl_->db, static_cast<short>(d.b.size()), d.b.data(), 0))
        fail(st, "create database " + name);
    return c;
}

Connection Connection::attach(const std::string& path, const ConnectOptions& o) {
    Connection c;
    Dpb d = connect_dpb(o);
    ISC_STATUS_ARRAY st;
    const std::string name = database_name(path, o);
    if (isc_attach_database(st, 0, name.c_str(), &c.impl_->db, static_cast<short>(d.b.size()), d.b.data()))
        fail(st, "attach " + name);
    return c;
}

void Connection::close() { impl_->close(); }

void Connection::drop() {
    ISC_STATUS_ARRAY st;
    // An open script transaction would keep the database in use, so it ends before the drop.
    if (impl_->script_tr) impl_->rollback(impl_->script_tr);
    if (impl_->db && isc_drop_database(st, &impl_->db)) fail(st, "drop database");
    impl_->db = 0;
}

// The rows are complete before the commit, BLOB contents included. If the commit itself fails, the
// exception is thrown and no rows are returned.
std::vector<Row> Connection::query(const std::string& sql, const std::vector<Param>& params) {
    isc_tr_handle tr = 0;
    impl_->start(tr);
    try {
        auto rows = impl_->run(tr, sql, params);
        impl_->commit(tr);
        return rows;
    } catch (...) {
        impl_->rollback(tr);
        throw;
    }
}

std::vector<std::string> Connection::query_text(const std::string& sql, const std::vector<Param>& params) {
    std::vector<std::string> out;
    for (auto& r : query(sql, params)) out.push_back(format_row(r));
    return out;
}

void Connection::run_script_file(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw Error("cannot read " + file);
    std::ostringstream s;
    s << in.rdbuf();
    run_script(s.str(), file);
}

// The transaction starts lazily at the first SQL statement and again after each COMMIT or
// ROLLBACK. A failing statement undoes only the work since the last COMMIT and ends the script
// with an error such as "script:12: ...". Rows that a statement returns are discarded.
void Connection::run_script(const std::string& text, const std::string& name) {
    Impl& im = *impl_;
    for (const auto& st : split_script(text)) {
        switch (st.kind) {
            case ScriptStatement::Kind::Commit:
                if (im.script_tr) im.commit(im.script_tr);
                break;
            case ScriptStatement::Kind::Rollback: im.rollback(im.script_tr); break;
            case ScriptStatement::Kind::Sql:
                if (!im.script_tr) im.start(im.script_tr);
                try {
                    im.run(im.script_tr, st.sql, {});
                } catch (const Error& e) {
                    im.rollback(im.script_tr);
                    throw Error(name + ":" + std::to_string(st.line) + ": " + e.what());
                }
                break;
        }
    }
    if (im.script_tr) im.commit(im.script_tr);
}

// ---- TestDatabase ----

TestDatabase::TestDatabase(const std::vector<std::string>& scripts, ConnectOptions o)
    : dir_("fbtest"), opts_(std::move(o)), path_(dir_.path() + "/test.fdb") {
    conn_ = std::make_unique<Connection>(Connection::create(path_, opts_));
    for (auto& s : scripts) conn_->run_script_file(s);
}

TestDatabase::~TestDatabase() {
    try {
        if (!conn_) conn_ = std::make_unique<Connection>(Connection::attach(path_, opts_));
        conn_->drop();
    } catch (...) {
    }
}

// The old attachment stays when the new one fails (an unknown character set).
void TestDatabase::reconnect(const std::string& charset) {
    ConnectOptions o = opts_;
    o.charset = charset;
    auto c = std::make_unique<Connection>(Connection::attach(path_, o));
    // The old attachment is closed here, after the new one exists. Storing the options next makes
    // later attach() calls use the new character set too.
    conn_ = std::move(c);
    opts_ = o;
}

}  // namespace fb
