// A small wrapper over Firebird's legacy client API (ibase.h) for the engine
// tests: create a database, run the declaration scripts, execute statements
// with parameters (BLOBs written in segments of a chosen size) and fetch rows
// printed the way the SQL test files spell them.
//
// Embedded use needs FIREBIRD (and FIREBIRD_LOCK) to point at the private
// Firebird root before the first call; over TCP give ConnectOptions::server.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace fb {

// A failed call: the server's whole error text, one status line per line.
struct Error : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// One fetched value: strings and BLOBs as their bytes, every other type
// already printed (numbers, dates, booleans).
struct Cell {
    bool null = true;
    std::string text;
};
using Row = std::vector<Cell>;

// Printing rules of the test files: NULL, (empty), and \xHH for control bytes,
// 0x7F and bytes that are not valid UTF-8; a backslash prints as \\.
std::string escape(std::string_view bytes);
std::string format_cell(const Cell& c);
std::string format_row(const Row& r);  // columns joined by '|'

// A statement parameter. Timestamps, dates and times are bound as the raw
// values of the message (a day number, units of 1/10000 s), unchecked, so
// that a test can pass what a careless client might.
struct Param {
    enum class Kind { Null, Integer, Double, Text, Blob, Timestamp, Date, Time } kind = Kind::Null;
    std::int64_t integer = 0;  // Integer; the day number of Timestamp and Date
    std::uint32_t time = 0;    // Timestamp and Time: the time of day
    double real = 0;
    std::string bytes;        // Text and Blob
    std::size_t segment = 0;  // Blob: bytes per put_segment call (1..65535)

    static Param null() { return {}; }
    static Param int64(std::int64_t v) {
        Param p;
        p.kind = Kind::Integer;
        p.integer = v;
        return p;
    }
    static Param dbl(double v) {
        Param p;
        p.kind = Kind::Double;
        p.real = v;
        return p;
    }
    static Param text(std::string s) {
        Param p;
        p.kind = Kind::Text;
        p.bytes = std::move(s);
        return p;
    }
    static Param timestamp(std::int32_t day, std::uint32_t time_of_day) {
        Param p;
        p.kind = Kind::Timestamp;
        p.integer = day;
        p.time = time_of_day;
        return p;
    }
    static Param date(std::int32_t day) {
        Param p;
        p.kind = Kind::Date;
        p.integer = day;
        return p;
    }
    static Param time_of_day(std::uint32_t t) {
        Param p;
        p.kind = Kind::Time;
        p.time = t;
        return p;
    }
    static Param blob(std::string data, std::size_t segment_size = 32768) {
        Param p;
        p.kind = Kind::Blob;
        p.bytes = std::move(data);
        p.segment = segment_size;
        return p;
    }
};

struct ConnectOptions {
    std::string server;  // empty: embedded engine; else "host/port" (or "host")
    std::string user;    // empty: the OS user (embedded)
    std::string password;
    std::string charset = "UTF8";  // connection character set (lc_ctype)
    std::string config;            // embedded: firebird.conf lines for the database ("GCPolicy = cooperative")
    std::string role;              // SQL role of the attachment; empty: none
};

// A private directory below $TMPDIR (or /tmp), removed with its contents.
class TempDir {
public:
    explicit TempDir(const std::string& prefix = "fbtest");
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

class Connection {
public:
    // A new database (page size 8192, dialect 3, default character set UTF8).
    static Connection create(const std::string& path, const ConnectOptions& o);
    static Connection attach(const std::string& path, const ConnectOptions& o);

    Connection(Connection&&) noexcept;
    Connection& operator=(Connection&&) noexcept;
    ~Connection();

    // Runs a script file: statements end with the terminator (';', changed
    // by SET TERM) at a line end; COMMIT and ROLLBACK end the transaction;
    // everything runs in one transaction otherwise, committed at the end.
    void run_script_file(const std::string& file);
    void run_script(const std::string& text, const std::string& name = "script");

    // One statement in its own transaction, committed on success. The rows
    // of a SELECT are fetched (that is when a function in it is called) and
    // returned; so are the values of EXECUTE PROCEDURE or RETURNING.
    std::vector<Row> query(const std::string& sql, const std::vector<Param>& params = {});
    void execute(const std::string& sql, const std::vector<Param>& params = {}) { query(sql, params); }
    // The rows printed, columns joined by '|'.
    std::vector<std::string> query_text(const std::string& sql, const std::vector<Param>& params = {});

    void drop();  // drops the database; the connection is closed afterwards
    void close();

private:
    Connection();
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// The binding the declaration scripts use: legacy (DECLARE EXTERNAL FUNCTION,
// sql/udflib.sql) or UDR (ENGINE UDR, sql/udflib_udr.sql).
enum class Binding { Legacy, Udr };

// "legacy" or "udr".
const char* name(Binding b);

// The binding the environment variable UDF_BINDING names ("udr"; legacy when
// unset): for the programs the server tests start (sqltest, hostile_load).
Binding binding_from_environment();

// The build's committed declaration scripts of a binding (sql/udflib.sql and
// sql/fileudf.sql, or sql/udflib_udr.sql and sql/fileudf_udr.sql).
std::vector<std::string> library_scripts(Binding b);

// Points FIREBIRD and FIREBIRD_LOCK at the build's private Firebird root
// unless FIREBIRD is already set. Call before the first connection.
void use_private_root();

// The connection string for a database path: "host/port:path" or the path.
std::string database_name(const std::string& path, const ConnectOptions& o);

// A fresh database in its own temporary directory with the library's
// declaration scripts already run; dropped again when destroyed.
class TestDatabase {
public:
    explicit TestDatabase(const std::vector<std::string>& scripts, ConnectOptions o = {});
    ~TestDatabase();
    Connection& conn() { return *conn_; }
    const std::string& path() const { return path_; }
    const ConnectOptions& options() const { return opts_; }
    // Reconnects with another connection character set.
    void reconnect(const std::string& charset);
    // A further attachment to the same database (for parallel callers).
    Connection attach() const { return Connection::attach(path_, opts_); }

private:
    TempDir dir_;
    ConnectOptions opts_;
    std::string path_;
    std::unique_ptr<Connection> conn_;
};

}  // namespace fb
