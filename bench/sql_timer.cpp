// Times SQL statements through the engine of the client library it runs with
// (embedded: FIREBIRD points at the root), elapsed and CPU side by side.
//
//   sql_timer DATABASE ROUNDS FILE
//
// FILE holds one statement per line, "label<TAB>SELECT ..." (a singleton
// select); the first line is the reference every round is measured against
// (the bare scan). All statements are prepared once, then run ROUNDS times in
// turn, each round in the order of the file. For every run one line is
// printed on stdout:
//
//   round label elapsed_s user_s system_s
//
// CPU is the process's (getrusage RUSAGE_SELF): with an embedded engine that
// is the engine's work for the statement, its system calls included.
#include <ibase.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

namespace {

ISC_STATUS_ARRAY status;

void check(const char* what) {
    if (status[0] == 1 && status[1]) {
        std::fprintf(stderr, "%s failed:\n", what);
        const ISC_STATUS* p = status;
        char buf[1024];
        while (fb_interpret(buf, sizeof buf, &p)) std::fprintf(stderr, "  %s\n", buf);
        std::exit(1);
    }
}

double now() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double seconds(const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6; }

struct Statement {
    std::string label, sql;
    isc_stmt_handle handle = 0;
    XSQLDA* out = nullptr;
    std::vector<char> buffer;
    std::vector<short> nulls;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: sql_timer DATABASE ROUNDS FILE\n");
        return 2;
    }
    const int rounds = std::atoi(argv[2]);
    std::vector<Statement> list;
    {
        std::ifstream in(argv[3]);
        std::string line;
        while (std::getline(in, line)) {
            const auto tab = line.find('\t');
            if (line.empty() || tab == std::string::npos) continue;
            Statement s;
            s.label = line.substr(0, tab);
            s.sql = line.substr(tab + 1);
            list.push_back(std::move(s));
        }
    }
    if (list.empty()) {
        std::fprintf(stderr, "sql_timer: no statements in %s\n", argv[3]);
        return 2;
    }

    std::string dpb;
    dpb += static_cast<char>(isc_dpb_version1);
    auto add = [&](char item, const std::string& v) {
        dpb += item;
        dpb += static_cast<char>(v.size());
        dpb += v;
    };
    add(isc_dpb_user_name, "SYSDBA");
    add(isc_dpb_lc_ctype, "UTF8");
    isc_db_handle db = 0;
    isc_attach_database(status, 0, argv[1], &db, static_cast<short>(dpb.size()), dpb.data());
    check("attach");
    isc_tr_handle tr = 0;
    static char tpb[] = {isc_tpb_version3, isc_tpb_read, isc_tpb_read_committed, isc_tpb_rec_version};
    isc_start_transaction(status, &tr, 1, &db, static_cast<unsigned short>(sizeof tpb), tpb);
    check("start transaction");

    for (auto& s : list) {
        isc_dsql_allocate_statement(status, &db, &s.handle);
        check("allocate");
        s.out = static_cast<XSQLDA*>(std::calloc(1, XSQLDA_LENGTH(4)));
        s.out->version = SQLDA_VERSION1;
        s.out->sqln = 4;
        isc_dsql_prepare(status, &tr, &s.handle, 0, s.sql.c_str(), 3, s.out);
        if (status[0] == 1 && status[1]) std::fprintf(stderr, "in: %s\n", s.sql.c_str());
        check("prepare");
        const int n = s.out->sqld;
        if (n > 4) {
            std::fprintf(stderr, "sql_timer: at most 4 columns: %s\n", s.sql.c_str());
            return 2;
        }
        std::size_t size = 0;
        for (int i = 0; i < n; ++i) size += static_cast<std::size_t>(s.out->sqlvar[i].sqllen) + 8;
        s.buffer.resize(size + 8);
        s.nulls.resize(static_cast<std::size_t>(n) + 1);
        std::size_t off = 0;
        for (int i = 0; i < n; ++i) {
            s.out->sqlvar[i].sqldata = s.buffer.data() + off;
            s.out->sqlvar[i].sqlind = &s.nulls[static_cast<std::size_t>(i)];
            off += static_cast<std::size_t>(s.out->sqlvar[i].sqllen) + 8;
        }
    }

    for (int r = 0; r < rounds; ++r)
        for (auto& s : list) {
            rusage u0{}, u1{};
            getrusage(RUSAGE_SELF, &u0);
            const double t0 = now();
            isc_dsql_execute(status, &tr, &s.handle, 1, nullptr);
            check("execute");
            while (isc_dsql_fetch(status, &s.handle, 1, s.out) == 0) {
            }
            isc_dsql_free_statement(status, &s.handle, DSQL_close);
            check("fetch");
            const double t1 = now();
            getrusage(RUSAGE_SELF, &u1);
            std::printf("%d %s %.6f %.6f %.6f\n", r, s.label.c_str(), t1 - t0,
                        seconds(u1.ru_utime) - seconds(u0.ru_utime), seconds(u1.ru_stime) - seconds(u0.ru_stime));
            std::fflush(stdout);
        }

    isc_commit_transaction(status, &tr);
    isc_detach_database(status, &db);
    return 0;
}
