// Every declared function called with hostile values from many connections
// at once against a real server (tests/support/run_server_tests.sh starts it
// and runs this program with SERVER_ADDR and SERVER_PID set).
//
// The calls are generated from the registry: for each function, each
// argument in turn takes each hostile value of its type (NULL, empty, one
// byte, 32,765 bytes of every byte value, '%n%s%p', INT_MIN, INT_MAX, -1, 0,
// +-DBL_MAX, NaN-producing values, the first and last timestamps, BLOBs of 0
// bytes to 10 MB) while the others keep a sample value. A call passes when it
// answers or fails with an SQL error; a lost connection or a dead server
// fails the run. A warm-up round is followed by further rounds until the
// time is up; the server's resident memory after them must stay within a
// stated bound of what it held after the warm-up.
//
//   hostile_load [seconds=60] [connections=16] [memory bound in MB=64]
#include <atomic>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "declarations.h"
#include "fbdb.h"

using namespace udf;

namespace {

struct Call {
    std::string sql;
    std::vector<fb::Param> params;
};

std::string every_byte(std::size_t n) {
    std::string s(n, ' ');
    for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>(1 + i % 255);
    return s;
}

// Hostile values of an argument: SQL text, or "?" with a parameter.
std::vector<Call> hostile(const reg::Arg& a) {
    std::vector<Call> v;
    auto lit = [&](const std::string& s) { v.push_back({s, {}}); };
    switch (a.type) {
        case reg::Type::CString: {
            lit("''");
            lit("'a'");
            lit("'%n%s%p%x%d%%'");
            const std::size_t bytes = static_cast<std::size_t>(a.length) * (a.charset == reg::Charset::Utf8 ? 4 : 1);
            const std::size_t n = std::min<std::size_t>(bytes, 32765);
            v.push_back({"CAST(? AS VARCHAR(32765) CHARACTER SET NONE)", {fb::Param::text(every_byte(n))}});
            break;
        }
        case reg::Type::Integer:
        case reg::Type::SmallInt:
            for (const char* s : {"-2147483648", "2147483647", "-1", "0"}) lit(s);
            break;
        case reg::Type::Double:
            for (const char* s : {"1.7976931348623157e308", "-1.7976931348623157e308", "-1e0", "0e0", "4.9e-324"})
                lit(s);
            break;
        case reg::Type::Timestamp:
            lit("TIMESTAMP '0001-01-01 00:00:00'");
            lit("TIMESTAMP '9999-12-31 23:59:59.9999'");
            break;
        case reg::Type::Date:
            lit("DATE '0001-01-01'");
            lit("DATE '9999-12-31'");
            break;
        case reg::Type::Time:
            lit("TIME '00:00:00'");
            lit("TIME '23:59:59.9999'");
            break;
        case reg::Type::Blob:
            v.push_back({"CAST(? AS BLOB SUB_TYPE 0)", {fb::Param::blob("", 1)}});
            v.push_back({"CAST(? AS BLOB SUB_TYPE 0)", {fb::Param::blob(every_byte(65537), 65535)}});
            v.push_back({"CAST(? AS BLOB SUB_TYPE 0)", {fb::Param::blob(every_byte(10 << 20), 32768)}});
            break;
        case reg::Type::None: break;
    }
    return v;
}

// HOSTILE_ONLY=a,b limits the run to those entry points (to find which one
// a finding belongs to).
bool selected(const char* name) {
    const char* only = std::getenv("HOSTILE_ONLY");
    if (!only || !*only) return true;
    const std::string list = std::string(",") + only + ",";
    return list.find(std::string(",") + name + ",") != std::string::npos;
}

std::vector<Call> calls() {
    std::vector<Call> out;
    for (auto m : {reg::Module::Udflib, reg::Module::Fileudf}) {
        for (auto& e : decl::functions(m)) {
            const reg::Function& f = *e.function;
            if (!selected(f.name)) continue;
            const auto samples = decl::smoke_values(f);
            const std::size_t n = samples.size();
            auto emit = [&](std::size_t pos, const Call& c) {
                Call call{"SELECT " + decl::sql_name(f.name) + "(", c.params};
                for (std::size_t k = 0; k < n; ++k) call.sql += (k ? ", " : "") + (k == pos ? c.sql : samples[k]);
                call.sql += ") FROM RDB$DATABASE";
                out.push_back(std::move(call));
            };
            if (n == 0) emit(0, {});
            for (std::size_t i = 0; i < n; ++i) {
                emit(i, {decl::null_literal(f.args[i]), {}});
                for (auto& h : hostile(f.args[i])) emit(i, h);
            }
        }
    }
    return out;
}

long rss_kb(long pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
    return -1;
}

bool lost_connection(const std::string& what) {
    for (const char* s : {"connection shutdown", "Error reading data from the connection", "Error writing data",
                          "connection lost", "network", "Unable to complete network request", "shutdown"})
        if (what.find(s) != std::string::npos) return true;
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 60;
    const int conns = argc > 2 ? std::atoi(argv[2]) : 16;
    const long bound_mb = argc > 3 ? std::atol(argv[3]) : 64;
    const char* addr = std::getenv("SERVER_ADDR");
    const char* pid_text = std::getenv("SERVER_PID");
    const char* dir = std::getenv("TMPDIR");
    if (!addr || !pid_text || !dir) {
        std::cerr << "run through run_server_tests.sh (SERVER_ADDR, SERVER_PID, TMPDIR)\n";
        return 2;
    }
    const long pid = std::atol(pid_text);
    fb::ConnectOptions o;
    o.server = addr;
    o.charset = "NONE";
    const std::string path = std::string(dir) + "/hostile.fdb";
    {
        auto c = fb::Connection::create(path, o);
        for (auto& s : fb::library_scripts(fb::binding_from_environment())) c.run_script_file(s);
    }
    const auto work = calls();
    std::cout << work.size() << " hostile calls per round over " << conns << " connections\n";

    std::atomic<long> answered{0}, refused{0}, lost{0};
    std::mutex report;
    auto round = [&] {
        std::atomic<std::size_t> next{0};
        std::vector<std::thread> threads;
        for (int t = 0; t < conns; ++t) {
            threads.emplace_back([&] {
                std::unique_ptr<fb::Connection> c;
                try {
                    c = std::make_unique<fb::Connection>(fb::Connection::attach(path, o));
                } catch (const fb::Error& e) {
                    std::lock_guard<std::mutex> g(report);
                    std::cerr << "cannot attach: " << e.what() << "\n";
                    ++lost;
                    return;
                }
                for (std::size_t i; (i = next++) < work.size();) {
                    try {
                        c->query(work[i].sql, work[i].params);
                        ++answered;
                    } catch (const fb::Error& e) {
                        if (lost_connection(e.what())) {
                            std::lock_guard<std::mutex> g(report);
                            std::cerr << "LOST: " << work[i].sql << "\n  " << e.what() << "\n";
                            ++lost;
                            return;
                        }
                        ++refused;
                    }
                }
            });
        }
        for (auto& t : threads) t.join();
    };

    const auto start = std::chrono::steady_clock::now();
    round();
    const long warm = rss_kb(pid);
    std::cout << "warm-up round: " << answered << " answered, " << refused << " refused with an SQL error; server "
              << warm / 1024 << " MB\n";
    // At least one round after the warm-up, then as many as the time allows.
    int rounds = 1;
    do {
        round();
        ++rounds;
    } while (lost == 0 && std::chrono::steady_clock::now() - start < std::chrono::seconds(seconds));
    const long after = rss_kb(pid);
    const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::cout << rounds << " rounds in " << static_cast<int>(secs) << " s: " << answered << " answered, " << refused
              << " refused, " << lost << " lost; server memory " << warm / 1024 << " MB after warm-up, " << after / 1024
              << " MB after (bound +" << bound_mb << " MB)\n";
    int rc = 0;
    if (lost) rc = 1;
    if (warm < 0 || after < 0) {
        std::cerr << "the server process is gone\n";
        rc = 1;
    } else if (after - warm > bound_mb * 1024) {
        std::cerr << "server memory grew by " << (after - warm) / 1024 << " MB\n";
        rc = 1;
    }
    try {
        auto c = fb::Connection::attach(path, o);
        c.drop();
    } catch (const fb::Error& e) {
        std::cerr << "cannot drop the database: " << e.what() << "\n";
        rc = 1;
    }
    return rc;
}
