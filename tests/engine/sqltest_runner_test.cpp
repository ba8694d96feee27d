// The SQL test runner itself: passing files pass, and every kind of failure
// is reported with its file and line while the remaining records still run.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "fbdb.h"

namespace {

// What one run of the runner left behind: its exit status and everything it printed, stdout and
// stderr merged. An exit code still at -1 means the shell could not be started or its end could
// not be decoded, a value that no case expects.
struct RunResult {
    int exit_code = -1;
    std::string output;
};

// Writes the text as case.test in a new temporary directory and runs the runner on it through the
// shell. The expected messages therefore start with "case.test:". With --no-scripts a case has to
// declare the functions it calls itself.
RunResult run_sqltest(const std::string& text) {
    fb::TempDir dir("sqltest_runner");
    const std::string file = dir.path() + "/case.test";
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the runner opens it.
    std::ofstream(file) << text;
    RunResult r;
    // The database goes into dir as well, so a run that dies leaves nothing behind.
    FILE* p = popen(("TMPDIR=" + dir.path() + " " + SQLTEST_BIN + " --no-scripts " + file + " 2>&1").c_str(), "r");
    if (!p) return r;
    char buf[4096];
    // Reads up to end of file before pclose waits for the process, so a run with long output
    // cannot block on a full pipe. Each pass appends just the bytes read, as buf is not
    // terminated.
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) r.output.append(buf, n);
    // This is a wait status, not an exit code. For a runner that dies of signal 6, a shell that
    // waited for it exits with 134, and a shell that replaced itself by it passes on the signal;
    // both become 134 below.
    const int st = pclose(p);
    // Killed by a signal: 128 + signal, whether or not the shell in between reports it so.
    r.exit_code = WIFEXITED(st) ? WEXITSTATUS(st) : WIFSIGNALED(st) ? 128 + WTERMSIG(st) : -1;
    return r;
}

struct RunnerCase {
    const char* name;
    // The text of the test file, not its path. Line numbers in the expected messages count from
    // its first line, so an added or removed line shifts them.
    std::string file;
    int exit_code;
    std::vector<std::string> present;  // in the output
    std::vector<std::string> absent;
};

TEST(SqlTestRunner, ReportsFailuresWithFileAndLineAndRunsOn) {
    const RunnerCase cases[] = {
        {"every record kind passing",
         "# comment\n"
         "statement ok\nCREATE TABLE t (a INTEGER, s VARCHAR(5) CHARACTER SET ISO8859_1)\n\n"
         "statement ok\nINSERT INTO t VALUES (2, '\xC3\xA4');\n\n"
         "statement ok\nINSERT INTO t VALUES (1, NULL)\n\n"
         "query rowsort\nSELECT a, s FROM t\n----\n2|\xC3\xA4\n1|NULL\n\n"
         "query\nSELECT a FROM t\nWHERE a > 5\n\n"
         "statement error Table unknown\nSELECT * FROM nothing_here\n\n"
         "connect NONE\n\n"
         "query parallel 4\nSELECT s FROM t WHERE a = 2\n----\n\\xE4\n\n"
         "statement ok parallel 3\nINSERT INTO t VALUES (3, 'x')\n\n"
         "query\nSELECT COUNT(*) FROM t WHERE a = 3\n----\n3\n",
         0,
         {"case.test: ok"},
         {"failed"}},
        {"a wrong row, then the file goes on",
         "query\nSELECT 1, 'a ' FROM RDB$DATABASE\n----\n1|a\n\n"
         "query\nSELECT 2 FROM RDB$DATABASE\n----\n2\n\n"
         "query\nSELECT 3 FROM RDB$DATABASE\n----\n4\n",
         1,
         {"case.test:1: query\n", "SELECT 1, 'a ' FROM RDB$DATABASE", "expected:\n    1|a\n",
          "actual:\n    1|a    <- ends in white space", "case.test:11: query", "2 failed"},
         {"case.test:6"}},
        {"rows in another order need rowsort",
         "query\nSELECT 1 FROM RDB$DATABASE UNION ALL SELECT 2 FROM RDB$DATABASE\n----\n2\n1\n",
         1,
         {"case.test:1: query", "wrong result"},
         {}},
        {"missing and surplus rows",
         "query\nSELECT 1 FROM RDB$DATABASE\n----\n1\n1\n\n"
         "query\nSELECT 1 FROM RDB$DATABASE\n\n",
         1,
         {"case.test:1:", "case.test:7:", "(no rows)", "2 failed"},
         {}},
        {"errors: unexpected, missing, other text",
         "statement ok\nSELECT 1/0 FROM RDB$DATABASE\n\n"
         "statement error divide by zero\nSELECT 1 FROM RDB$DATABASE\n\n"
         "statement error no such words\nSELECT 1/0 FROM RDB$DATABASE\n",
         1,
         {"case.test:1: statement", "failed with error:", "Integer divide by zero", "case.test:4: statement",
          "statement succeeded; expected an error containing: divide by zero", "case.test:7: statement",
          "error message does not contain: no such words", "3 failed"},
         {}},
        {"malformed records",
         "frobnicate\nSELECT 1\n\n"
         "statement error\nSELECT 1 FROM RDB$DATABASE\n\n"
         "statement ok\nSELECT 1 FROM RDB$DATABASE\n----\n1\n\n"
         "query sorted\nSELECT 1 FROM RDB$DATABASE\n\n"
         "query\n\n",
         1,
         {"case.test:1: unknown record: frobnicate", "case.test:4: \"statement error\" needs the text",
          "case.test:7: only a query has result rows", "case.test:12: unknown option in: query sorted", "5 failed"},
         {}},
        {"a library fault that kills the engine names the record",
         "statement ok\nDECLARE EXTERNAL FUNCTION udftest_free_pool RETURNS INTEGER BY VALUE\n"
         "  ENTRY_POINT 'udftest_free_pool' MODULE_NAME 'udftest'\n\n"
         "query\nSELECT SUM(udftest_free_pool()) FROM RDB$TYPES a, RDB$TYPES b\n----\n1\n",
         128 + 6,
         {"the process died of signal 6", "while running ", "case.test:5"},
         {"case.test: ok"}},
        {"an unknown connection character set keeps the old connection",
         "connect KLINGON\n\nquery\nSELECT 1 FROM RDB$DATABASE\n----\n1\n",
         1,
         {"case.test:1: connect KLINGON failed", "1 failed"},
         {"case.test:3"}},
        {"a parallel record fails on every attachment",
         "query parallel 2\nSELECT 1 FROM RDB$DATABASE\n----\n2\n",
         1,
         {"(attachment 1 of 2)", "1 failed"},
         {}},
    };
    // EXPECT rather than ASSERT lets the remaining cases run after a mismatch, and the name and
    // full output tell which case it was.
    for (const auto& c : cases) {
        const RunResult r = run_sqltest(c.file);
        EXPECT_EQ(r.exit_code, c.exit_code) << c.name << "\n" << r.output;
        for (const auto& s : c.present)
            EXPECT_NE(r.output.find(s), std::string::npos) << c.name << ": no «" << s << "» in\n" << r.output;
        for (const auto& s : c.absent)
            EXPECT_EQ(r.output.find(s), std::string::npos) << c.name << ": «" << s << "» in\n" << r.output;
    }
}

// Records for one engine version: the running engine's major version decides,
// and every record skipped so is printed with its reason.
TEST(SqlTestRunner, EngineConditionsSkipVisiblyAndNeedAReason) {
    // Taken from the running engine, so that the equal and less-than cases below hold on whichever
    // version the tests meet.
    std::string major;
    {
        fb::TestDatabase db({});
        major = db.conn().query_text("SELECT rdb$get_context('SYSTEM', 'ENGINE_VERSION') FROM RDB$DATABASE").at(0);
        // "5.0.1" becomes "5"; without a dot, find gives npos and the whole text stays.
        major = major.substr(0, major.find('.'));
    }
    // Expects 2 where the query gives 1, so the record fails whenever it runs: exit code 1 proves
    // it ran, 0 that it was skipped.
    const std::string wrong = "query\nSELECT 1 FROM RDB$DATABASE\n----\n2\n";
    // A condition line makes the record five lines long and is the line reported. With a blank
    // line between them, the three malformed records start at 1, 7 and 13. They count as failures
    // without their query being run, hence no "wrong result".
    const RunnerCase cases[] = {
        {"skipped where the condition holds, with its reason",
         "skipif engine>=1 the server refuses it\n" + wrong,
         0,
         {"case.test:1: skipped on engine " + major + ".", ": skipif engine>=1 the server refuses it", "case.test: ok"},
         {}},
        {"run where it does not",
         "skipif engine>999 a far future\n" + wrong,
         1,
         {"case.test:1: query", "1 failed"},
         {"skipped"}},
        {"onlyif of this engine runs",
         "onlyif engine=" + major + " this engine only\n" + wrong,
         1,
         {"wrong result"},
         {"skipped"}},
        {"onlyif of another skips",
         "onlyif engine<" + major + " older engines only\n" + wrong,
         0,
         {"skipped on engine", "onlyif engine<" + major + " older engines only"},
         {"wrong result"}},
        {"with a binding condition, both must let it run",
         "onlyif legacy\nskipif engine<=" + major + " not here\n" + wrong,
         0,
         {"skipped on engine", "not here"},
         {"wrong result"}},
        {"no reason, an unknown comparison: malformed",
         "skipif engine>=6\n" + wrong + "\nskipif engine~6 why\n" + wrong + "\nonlyif version>=6 why\n" + wrong,
         1,
         {"case.test:1: an engine condition needs its reason: skipif engine>=6",
          "case.test:7: unknown condition: skipif engine~6 why",
          "case.test:13: unknown condition: onlyif version>=6 why", "3 failed"},
         {"wrong result"}},
    };
    for (const auto& c : cases) {
        const RunResult r = run_sqltest(c.file);
        EXPECT_EQ(r.exit_code, c.exit_code) << c.name << "\n" << r.output;
        // A silent skip would also exit with 0; these texts make sure the skip is printed with its
        // reason.
        for (const auto& s : c.present)
            EXPECT_NE(r.output.find(s), std::string::npos) << c.name << ": no «" << s << "» in\n" << r.output;
        for (const auto& s : c.absent)
            EXPECT_EQ(r.output.find(s), std::string::npos) << c.name << ": «" << s << "» in\n" << r.output;
    }
}

// Runs one file twice, with and without the declaration scripts. The second run has to fail, which
// shows that the first passes because of the scripts and not because version() exists anyway.
TEST(SqlTestRunner, RunsTheDeclarationScriptsFirst) {
    fb::TempDir dir("sqltest_runner");
    const std::string file = dir.path() + "/v.test";
    // The expected row is the library's exact version text, so it has to change along with it.
    std::ofstream(file) << "query\nSELECT version() FROM RDB$DATABASE\n----\nvelko 20090925\n";
    const int st = std::system((std::string(SQLTEST_BIN) + " " + file + " > /dev/null").c_str());
    EXPECT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0);
    // Exit code 1 is an ordinary failed record; a runner that died would not satisfy the check.
    const int st2 = std::system((std::string(SQLTEST_BIN) + " --no-scripts " + file + " > /dev/null").c_str());
    EXPECT_TRUE(WIFEXITED(st2) && WEXITSTATUS(st2) == 1);  // version() is not declared then
}

}  // namespace
