// Runs udflib-dba on a test's database and collects what it prints (stdout
// and stderr) and its exit status. The embedded engine opens a database in
// one process at a time, so the test's attachment is closed for the run and
// opened again afterwards.
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "fbdb.h"

namespace fbtest {

struct DbaOutcome {
    int status;
    std::string out;
};

inline DbaOutcome dba_path(const std::string& args) {
    std::string out;
    FILE* p = popen((std::string(DBA_BIN) + " " + args + " 2>&1").c_str(), "r");
    char buf[4096];
    std::size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    const int st = pclose(p);
    return {WIFEXITED(st) ? WEXITSTATUS(st) : -1, out};
}

// udflib-dba <command> <the database> <options>
inline DbaOutcome dba(fb::TestDatabase& db, const std::string& command, const std::string& options = "") {
    db.conn().close();
    DbaOutcome r = dba_path(command + " " + db.path() + (options.empty() ? "" : " " + options));
    db.reconnect("UTF8");
    return r;
}

}  // namespace fbtest
