// Runs SQL test files through a real Firebird engine.
//
//   sqltest [--server host/port --user U --password P] [-j N] [--binding legacy|udr]
//           [--script file.sql]... [--no-scripts] file.test...
//   sqltest --free-port        prints a free TCP port on 127.0.0.1
//
// Each file gets a fresh database in its own temporary directory; the
// declaration scripts run first, then the file's records (tests/README.md):
//
//   statement ok [parallel N]     the statement succeeds (a SELECT is fetched)
//   statement error <text>        it fails and the server's message has <text>
//   query [rowsort] [parallel N]  the rows printed equal the lines after ----
//   connect <charset>             reconnect with that connection character set
//   # comment
//
// A record may start with "onlyif <binding>" or "skipif <binding>" (legacy or
// udr): it runs only with, or not with, the declarations of that binding.
// "onlyif engine<op>N <reason>" and "skipif engine<op>N <reason>" (op one of
// < <= = >= >, N the engine's major version) do the same for the server's
// version; the reason is required, and every record skipped that way is
// printed with it. --binding udr declares the functions with the UDR scripts
// (as UDF_BINDING=udr).
//
// "parallel N" runs the record on N attachments at once, each in its own
// thread, and every one must give the expected answer.
//
// Embedded by default: when FIREBIRD is not set, the private Firebird root of
// the build is used. Exit code 0 when every record of every file passed.
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <latch>
#include <mutex>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "fbdb.h"

namespace {

// The record each thread is running, for the report when the engine takes the
// whole process down (a library fault is fatal inside the engine).
thread_local char t_current[512];

extern "C" void on_fatal_signal(int sig) {
    char msg[700];
    const int n = std::snprintf(msg, sizeof msg, "\nsqltest: the process died of signal %d (%s) while running %s\n",
                                sig, strsignal(sig), t_current[0] ? t_current : "the setup");
    if (n > 0) (void)!write(2, msg, static_cast<std::size_t>(std::min<int>(n, sizeof msg - 1)));
    signal(sig, SIG_DFL);
    raise(sig);
}

void set_current(const std::string& where) { std::snprintf(t_current, sizeof t_current, "%s", where.c_str()); }

struct Options {
    fb::ConnectOptions conn;
    std::vector<std::string> scripts;
    fb::Binding binding = fb::binding_from_environment();
    int jobs = 1;
};

enum class Kind { StatementOk, StatementError, Query, Connect, Bad };

struct Record {
    Kind kind = Kind::Bad;
    int line = 0;
    std::string sql;
    std::string arg;  // error text, charset, or what is wrong with a bad record
    bool rowsort = false;
    int parallel = 1;
    std::string onlyif, skipif;  // binding conditions
    struct EngineCondition {
        bool only = false;  // onlyif; else skipif
        std::string op;
        int major = 0;
        std::string text;  // the condition as written, with its reason
    };
    std::vector<EngineCondition> engine;
    std::vector<std::string> expected;
};

// "engine>=6" and the like: the operator and the major version, or false.
bool parse_engine_condition(const std::string& w, std::string& op, int& major) {
    static const std::regex re("engine(<=|>=|<|>|=)([0-9]{1,3})");
    std::smatch m;
    if (!std::regex_match(w, m, re)) return false;
    op = m[1];
    major = std::stoi(m[2]);
    return true;
}

bool engine_matches(const Record::EngineCondition& c, int major) {
    if (c.op == "<") return major < c.major;
    if (c.op == "<=") return major <= c.major;
    if (c.op == "=") return major == c.major;
    if (c.op == ">=") return major >= c.major;
    return major > c.major;
}

std::string trim(const std::string& s) {
    std::size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t')) --e;
    return s.substr(b, e - b);
}

std::vector<std::string> words(const std::string& s) {
    std::istringstream in(s);
    std::vector<std::string> w;
    for (std::string x; in >> x;) w.push_back(x);
    return w;
}

// Reads "parallel N" options from words[from...]; false on anything else.
bool read_options(const std::vector<std::string>& w, std::size_t from, Record& r, bool allow_rowsort) {
    for (std::size_t i = from; i < w.size(); ++i) {
        if (allow_rowsort && w[i] == "rowsort") {
            r.rowsort = true;
        } else if (w[i] == "parallel" && i + 1 < w.size()) {
            r.parallel = std::atoi(w[++i].c_str());
            if (r.parallel < 1 || r.parallel > 64) return false;
        } else {
            return false;
        }
    }
    return true;
}

std::vector<Record> parse(const std::string& text) {
    std::vector<std::string> lines;
    {
        std::istringstream in(text);
        for (std::string l; std::getline(in, l);) {
            if (!l.empty() && l.back() == '\r') l.pop_back();
            lines.push_back(l);
        }
    }
    auto blank = [&](std::size_t i) { return trim(lines[i]).empty(); };
    std::vector<Record> out;
    std::size_t i = 0;
    while (i < lines.size()) {
        if (blank(i) || lines[i][0] == '#') {
            ++i;
            continue;
        }
        Record r;
        r.line = static_cast<int>(i + 1);
        // Conditions on the binding or the engine, each on a line of its own
        // before the record.
        std::string bad_condition;
        while (i + 1 < lines.size() && !blank(i + 1)) {
            const auto c = words(trim(lines[i]));
            if (c.size() < 2 || (c[0] != "onlyif" && c[0] != "skipif")) break;
            if (c.size() == 2 && (c[1] == "legacy" || c[1] == "udr")) {
                (c[0] == "onlyif" ? r.onlyif : r.skipif) = c[1];
            } else {
                Record::EngineCondition e;
                e.only = c[0] == "onlyif";
                e.text = trim(lines[i]);
                if (!parse_engine_condition(c[1], e.op, e.major)) bad_condition = "unknown condition: " + e.text;
                else if (c.size() < 3) bad_condition = "an engine condition needs its reason: " + e.text;
                r.engine.push_back(e);
            }
            ++i;
        }
        const std::string head = trim(lines[i]);
        const auto w = words(head);
        bool has_sql = true;
        if (w[0] == "statement" && w.size() >= 2 && w[1] == "ok") {
            r.kind = read_options(w, 2, r, false) ? Kind::StatementOk : Kind::Bad;
            if (r.kind == Kind::Bad) r.arg = "unknown option in: " + head;
        } else if (w[0] == "statement" && w.size() >= 2 && w[1] == "error") {
            r.kind = Kind::StatementError;
            r.arg = trim(head.substr(head.find("error") + 5));
            if (r.arg.empty()) {
                r.kind = Kind::Bad;
                r.arg = "\"statement error\" needs the text the error message must contain";
            }
        } else if (w[0] == "query") {
            r.kind = read_options(w, 1, r, true) ? Kind::Query : Kind::Bad;
            if (r.kind == Kind::Bad) r.arg = "unknown option in: " + head;
        } else if (w[0] == "connect" && w.size() == 2) {
            r.kind = Kind::Connect;
            r.arg = w[1];
            has_sql = false;
        } else {
            r.kind = Kind::Bad;
            r.arg = "unknown record: " + head;
        }
        ++i;
        if (has_sql) {
            bool rows = false;
            while (i < lines.size() && !blank(i)) {
                if (trim(lines[i]) == "----") {
                    rows = true;
                    ++i;
                    break;
                }
                r.sql += lines[i];
                r.sql += '\n';
                ++i;
            }
            if (rows)
                while (i < lines.size() && !blank(i)) r.expected.push_back(lines[i++]);
            // A trailing terminator is accepted and dropped.
            std::string s = r.sql;
            while (!s.empty() && (s.back() == '\n' || s.back() == ' ' || s.back() == '\t')) s.pop_back();
            if (!s.empty() && s.back() == ';') s.pop_back();
            r.sql = s;
            if (r.kind != Kind::Bad && trim(r.sql).empty()) {
                r.kind = Kind::Bad;
                r.arg = "record without SQL";
            }
            if (r.kind != Kind::Bad && rows && r.kind != Kind::Query) {
                r.kind = Kind::Bad;
                r.arg = "only a query has result rows after ----";
            }
        } else {
            while (i < lines.size() && !blank(i)) ++i;
        }
        if (!bad_condition.empty()) {
            r.kind = Kind::Bad;
            r.arg = bad_condition;
        }
        out.push_back(std::move(r));
    }
    return out;
}

std::string indent(const std::string& text, const char* pad = "    ") {
    std::string out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) out += pad + l + "\n";
    return out;
}

std::string show_rows(const std::vector<std::string>& rows) {
    if (rows.empty()) return "    (no rows)\n";
    std::string out;
    for (auto& r : rows) {
        out += "    " + r;
        if (!r.empty() && (r.back() == ' ' || r.back() == '\t')) out += "   <- ends in white space";
        out += "\n";
    }
    return out;
}

bool error_matches(const std::string& message, const std::string& want) {
    if (message.find(want) != std::string::npos) return true;
    std::string flat = message;
    std::replace(flat.begin(), flat.end(), '\n', ' ');
    return flat.find(want) != std::string::npos;
}

// The outcome of one record on one attachment.
struct Outcome {
    bool ok = true;
    std::string error;
    std::vector<std::string> rows;
};

Outcome run_on(fb::Connection& c, const Record& r) {
    Outcome o;
    try {
        if (r.kind == Kind::Query) {
            o.rows = c.query_text(r.sql);
            if (r.rowsort) std::sort(o.rows.begin(), o.rows.end());
        } else {
            const auto key = words(r.sql);
            // Every record commits on its own; an explicit COMMIT has nothing left to do.
            if (!(key.size() == 1 && (key[0] == "COMMIT" || key[0] == "commit"))) c.execute(r.sql);
        }
    } catch (const fb::Error& e) {
        o.ok = false;
        o.error = e.what();
    }
    return o;
}

std::vector<Outcome> run_record(fb::TestDatabase& db, const Record& r) {
    if (r.parallel <= 1) return {run_on(db.conn(), r)};
    std::vector<std::optional<fb::Connection>> conns(static_cast<std::size_t>(r.parallel));
    std::vector<Outcome> out(conns.size());
    for (std::size_t k = 0; k < conns.size(); ++k) {
        try {
            conns[k].emplace(db.attach());
        } catch (const fb::Error& e) {
            out[k].ok = false;
            out[k].error = e.what();
        }
    }
    std::latch start(static_cast<std::ptrdiff_t>(conns.size()));
    std::vector<std::thread> threads;
    const std::string current = t_current;
    for (std::size_t k = 0; k < conns.size(); ++k)
        threads.emplace_back([&, k] {
            set_current(current + " (attachment " + std::to_string(k + 1) + ")");
            start.arrive_and_wait();
            if (conns[k]) out[k] = run_on(*conns[k], r);
        });
    for (auto& t : threads) t.join();
    return out;
}

// The engine's version ("5.0.4") and its major number, asked once per file.
struct EngineVersion {
    std::string text;
    int major = 0;
};

EngineVersion engine_version(fb::Connection& c) {
    EngineVersion v;
    const auto rows = c.query_text("SELECT rdb$get_context('SYSTEM', 'ENGINE_VERSION') FROM RDB$DATABASE");
    if (!rows.empty()) v.text = rows[0];
    v.major = std::atoi(v.text.c_str());
    return v;
}

// Runs one file; writes failures to log and returns the number of failed records.
int run_file(const std::string& file, const Options& opt, std::ostream& log) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        log << file << ": cannot read the file\n";
        return 1;
    }
    std::ostringstream text;
    text << in.rdbuf();
    const auto records = parse(text.str());

    set_current(file + " (declaration scripts)");
    std::optional<fb::TestDatabase> db;
    try {
        db.emplace(opt.scripts, opt.conn);
    } catch (const fb::Error& e) {
        log << file << ": cannot set up the database:\n" << indent(e.what());
        return 1;
    }

    std::optional<EngineVersion> engine;
    int failed = 0;
    for (const Record& r : records) {
        const std::string where = file + ":" + std::to_string(r.line) + ": ";
        set_current(file + ":" + std::to_string(r.line));
        if (r.kind == Kind::Bad) {
            log << where << r.arg << "\n";
            ++failed;
            continue;
        }
        const std::string bound = fb::name(opt.binding);
        if ((!r.onlyif.empty() && r.onlyif != bound) || r.skipif == bound) continue;
        if (!r.engine.empty()) {
            if (!engine) {
                try {
                    engine = engine_version(db->conn());
                } catch (const fb::Error& e) {
                    log << where << "cannot read the engine version:\n" << indent(e.what());
                    ++failed;
                    continue;
                }
            }
            const auto off = std::find_if(r.engine.begin(), r.engine.end(), [&](const Record::EngineCondition& c) {
                return engine_matches(c, engine->major) != c.only;
            });
            if (off != r.engine.end()) {
                log << where << "skipped on engine " << engine->text << ": " << off->text << "\n";
                continue;
            }
        }
        if (r.kind == Kind::Connect) {
            try {
                db->reconnect(r.arg);
            } catch (const fb::Error& e) {
                log << where << "connect " << r.arg << " failed:\n" << indent(e.what());
                ++failed;
            }
            continue;
        }
        std::vector<std::string> want = r.expected;
        if (r.rowsort) std::sort(want.begin(), want.end());
        const auto outcomes = run_record(*db, r);
        for (std::size_t k = 0; k < outcomes.size(); ++k) {
            const Outcome& o = outcomes[k];
            const std::string who = outcomes.size() > 1 ? " (attachment " + std::to_string(k + 1) + " of " +
                                                              std::to_string(outcomes.size()) + ")"
                                                        : "";
            std::string problem;
            if (r.kind == Kind::StatementError) {
                if (o.ok) problem = "statement succeeded; expected an error containing: " + r.arg + "\n";
                else if (!error_matches(o.error, r.arg))
                    problem = "error message does not contain: " + r.arg + "\n  actual error:\n" + indent(o.error);
            } else if (!o.ok) {
                problem = "failed with error:\n" + indent(o.error);
            } else if (r.kind == Kind::Query && o.rows != want) {
                problem = "wrong result\n  expected:\n" + show_rows(want) + "  actual:\n" + show_rows(o.rows);
            }
            if (!problem.empty()) {
                log << where << (r.kind == Kind::Query ? "query" : "statement") << who << "\n"
                    << indent(r.sql) << "  " << problem;
                ++failed;
                break;  // one report per record
            }
        }
    }
    return failed;
}

int free_port() {
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    if (s < 0) return 1;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = 0;
    socklen_t len = sizeof a;
    if (bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) || getsockname(s, reinterpret_cast<sockaddr*>(&a), &len)) {
        close(s);
        return 1;
    }
    std::printf("%u\n", ntohs(a.sin_port));
    close(s);
    return 0;
}

int usage() {
    std::cerr << "usage: sqltest [--server host/port --user U --password P] [-j N] [--binding legacy|udr]\n"
                 "               [--script file.sql]... [--no-scripts] file.test...\n"
                 "       sqltest --free-port\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    Options opt;
    std::vector<std::string> files;
    bool scripts_given = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) {
                std::cerr << a << " needs a value\n";
                std::exit(2);
            }
            return argv[++i];
        };
        if (a == "--free-port") return free_port();
        if (a == "--server") opt.conn.server = value();
        else if (a == "--user") opt.conn.user = value();
        else if (a == "--password") opt.conn.password = value();
        else if (a == "--binding") {
            const std::string b = value();
            if (b != "legacy" && b != "udr") return usage();
            opt.binding = b == "udr" ? fb::Binding::Udr : fb::Binding::Legacy;
        } else if (a == "-j") opt.jobs = std::max(1, std::atoi(value().c_str()));
        else if (a == "--script") {
            opt.scripts.push_back(value());
            scripts_given = true;
        } else if (a == "--no-scripts") scripts_given = true;
        else if (a == "-h" || a == "--help") return usage();
        else if (!a.empty() && a[0] == '-') return usage();
        else files.push_back(a);
    }
    if (files.empty()) return usage();
    for (int sig : {SIGABRT, SIGSEGV, SIGBUS, SIGILL, SIGFPE}) signal(sig, on_fatal_signal);
    if (!scripts_given) opt.scripts = fb::library_scripts(opt.binding);
    if (opt.conn.server.empty()) fb::use_private_root();

    std::mutex out_mu;
    std::atomic<std::size_t> next{0};
    std::atomic<int> bad_files{0};
    auto worker = [&] {
        for (std::size_t k; (k = next++) < files.size();) {
            std::ostringstream log;
            const int failed = run_file(files[k], opt, log);
            std::lock_guard<std::mutex> g(out_mu);
            std::cout << log.str();
            if (failed) {
                ++bad_files;
                std::cout << files[k] << ": " << failed << " failed\n";
            } else {
                std::cout << files[k] << ": ok\n";
            }
            std::cout.flush();
        }
    };
    std::vector<std::thread> pool;
    const int n = std::min<int>(opt.jobs, static_cast<int>(files.size()));
    for (int t = 1; t < n; ++t) pool.emplace_back(worker);
    worker();
    for (auto& t : pool) t.join();
    return bad_files ? 1 : 0;
}
