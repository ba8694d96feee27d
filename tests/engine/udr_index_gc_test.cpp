// What the engine does when an expression index computes its key through a
// UDR and an old row version is removed. Firebird's garbage collector thread
// (GCPolicy background, and combined, the default) then crashes the process
// (SIGSEGV in libfbclient, called from the engine with no attachment behind
// it); a UDR that only copies its argument does the same, so the fault is the
// engine's. With GCPolicy = cooperative the attachment that reads the table
// removes the version itself and the key is computed as on any insert.
//
// Each case runs in a child process of its own, so that the crash ends the
// child only. The crash is recorded as what these engines do: the day a
// server removes the version without crashing, the test fails and says so.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fbdb.h"
#include "support/engine_suite.h"

namespace {

// A table whose expression index calls a UDR, and one of its two rows deleted.
const char kSetup[] = R"(
CREATE FUNCTION u_upper (p1 VARCHAR(100) CHARACTER SET UTF8) RETURNS VARCHAR(100) CHARACTER SET UTF8
  EXTERNAL NAME 'udflib_udr!u_upper' ENGINE UDR;
COMMIT;
CREATE TABLE t (id INTEGER, u VARCHAR(40));
CREATE INDEX t_upper ON t COMPUTED BY (u_upper(u));
COMMIT;
INSERT INTO t VALUES (1, 'abc');
INSERT INTO t VALUES (2, 'def');
COMMIT;
)";

// Record versions removed by the engine's own attachments (the garbage
// collector) or by this one.
const char kCollectedBySystem[] =
    "SELECT COALESCE(SUM(r.MON$RECORD_EXPUNGES), 0) FROM MON$ATTACHMENTS a "
    "JOIN MON$RECORD_STATS r ON r.MON$STAT_ID = a.MON$STAT_ID WHERE a.MON$SYSTEM_FLAG = 1";
const char kCollectedByMe[] =
    "SELECT r.MON$RECORD_EXPUNGES FROM MON$ATTACHMENTS a JOIN MON$RECORD_STATS r ON r.MON$STAT_ID = a.MON$STAT_ID "
    "WHERE a.MON$ATTACHMENT_ID = CURRENT_CONNECTION";

long number(fb::Connection& c, const char* sql) { return std::atol(c.query_text(sql).at(0).c_str()); }

int engine_major() {
    fb::TempDir dir("udrgc");
    auto c = fb::Connection::create(dir.path() + "/v.fdb", {});
    const int v =
        std::atoi(c.query_text("SELECT RDB$GET_CONTEXT('SYSTEM', 'ENGINE_VERSION') FROM RDB$DATABASE")[0].c_str());
    c.drop();
    return v;
}

// The database of a child, in the temporary directory under the test
// process's id (the child's parent), which removes them when done: a child
// that crashes cannot.
std::string child_db(pid_t test_process, const std::string& tag) {
    const char* tmp = std::getenv("TMPDIR");
    return std::string(tmp && *tmp ? tmp : "/tmp") + "/udrgc-" + std::to_string(test_process) + "-" + tag + ".fdb";
}

// Exit codes of the child beside a crash.
constexpr int kCollected = 0;     // the version is gone, the process lives
constexpr int kNotCollected = 3;  // the collector never came (the probe proves nothing)
constexpr int kWrongPolicy = 4;   // the database did not get the policy asked for

// Child: the deleted row is left to the garbage collector thread. Under
// GCPolicy = background a reader only hands the version it meets to that
// thread. Reads and polls the engine's statistics until the collector has
// removed a version (bounded: 30 seconds). Firebird 5 at times never runs
// its collector in a process (about one run in fifteen): that child ends
// without an answer, and the test runs another.
[[noreturn]] void leave_to_the_collector(const std::string& path) {
    const rlimit no_core{0, 0};
    setrlimit(RLIMIT_CORE, &no_core);
    fb::ConnectOptions o;
    o.config = "GCPolicy = background";
    auto c = fb::Connection::create(path, o);
    c.run_script(kSetup);
    const long before = number(c, kCollectedBySystem);
    c.execute("DELETE FROM t WHERE id = 2");
    for (int i = 0; i < 300; ++i) {
        c.execute("SELECT COUNT(*) FROM t");
        if (number(c, kCollectedBySystem) > before) {
            c.execute("INSERT INTO t VALUES (3, 'ghi')");
            std::_Exit(kCollected);
        }
        usleep(100 * 1000);
    }
    std::_Exit(kNotCollected);
}

// Child: GCPolicy = cooperative; a reader of the table removes the version,
// computing the index key in its own attachment, and a new row follows.
[[noreturn]] void collect_cooperatively(const std::string& path) {
    const rlimit no_core{0, 0};
    setrlimit(RLIMIT_CORE, &no_core);
    fb::ConnectOptions o;
    o.config = "GCPolicy = cooperative";
    auto c = fb::Connection::create(path, o);
    c.run_script(kSetup);
    // No garbage collector thread serves a cooperative database.
    if (c.query_text("SELECT COUNT(*) FROM MON$ATTACHMENTS WHERE MON$USER = 'Garbage Collector'")[0] != "0")
        std::_Exit(kWrongPolicy);
    const long before = number(c, kCollectedByMe);
    c.execute("DELETE FROM t WHERE id = 2");
    if (c.query_text("SELECT COUNT(*), MIN(u_upper(u)) FROM t") != std::vector<std::string>{"1|ABC"} ||
        number(c, kCollectedByMe) <= before)
        std::_Exit(kNotCollected);
    c.execute("INSERT INTO t VALUES (3, 'ghi')");
    c.execute("UPDATE t SET u = 'jkl' WHERE id = 3");
    c.execute("DELETE FROM t WHERE id = 3");
    std::_Exit(c.query_text("SELECT id FROM t WHERE u_upper(u) = 'ABC'") == std::vector<std::string>{"1"}
                   ? kCollected
                   : kNotCollected);
}

struct UdrIndexGc : fbtest::EngineTest {
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
    void TearDown() override {
        for (const char* tag : {"bg-0", "bg-1", "bg-2", "bg-3", "coop"}) std::remove(child_db(getpid(), tag).c_str());
    }
};

TEST_F(UdrIndexGc, TheCollectorThreadCrashesOnAUdrIndexKey) {
    const int major = engine_major();
    int status = -1;
    const auto record = [&status](int s) { return status = s, true; };
    const auto unanswered = [&] { return status == -1 || (WIFEXITED(status) && WEXITSTATUS(status) == kNotCollected); };
    for (int attempt = 0; attempt < 4 && unanswered(); ++attempt)
        EXPECT_EXIT(leave_to_the_collector(child_db(getppid(), "bg-" + std::to_string(attempt))), record, "");
    if (WIFSIGNALED(status)) {
        EXPECT_EQ(WTERMSIG(status), SIGSEGV) << "engine " << major;
    } else {
        ASSERT_TRUE(WIFEXITED(status));
        if (WEXITSTATUS(status) == kNotCollected)
            ADD_FAILURE() << "engine " << major << ": in 4 processes the garbage collector never removed the deleted row";
        else
            ADD_FAILURE() << "UDRs in expression indexes work on this server now (engine " << major
                          << "): its garbage collector removed a row version whose index key a UDR computes. "
                             "Record it in the README (UDR binding, server differences) and in udflib-dba "
                             "(check's warning, migrate's refusal), and change this test.";
    }
}

TEST_F(UdrIndexGc, CooperativeCollectionAvoidsTheCrash) {
    EXPECT_EXIT(collect_cooperatively(child_db(getppid(), "coop")), testing::ExitedWithCode(kCollected), "")
        << "exit " << kNotCollected << ": the reader did not remove the version or answered wrong; exit "
        << kWrongPolicy << ": the database runs a garbage collector thread";
}

}  // namespace
