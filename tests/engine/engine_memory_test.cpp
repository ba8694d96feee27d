// Inside the engine, memory from ib_util_malloc belongs to the server's pool:
// free() on it kills the server process. Unit tests cannot see this (outside
// the engine ib_util_malloc is plain malloc); these tests prove that the
// engine-level tests do. udftest.so is a module of the tests only.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <string>

#include "fbdb.h"
#include "support/engine_suite.h"

namespace {

const char* kDeclare = R"(
DECLARE EXTERNAL FUNCTION udftest_free_pool
  RETURNS INTEGER BY VALUE
  ENTRY_POINT 'udftest_free_pool' MODULE_NAME 'udftest';
DECLARE EXTERNAL FUNCTION udftest_working_memory CSTRING(100) NULL
  RETURNS CSTRING(100) FREE_IT
  ENTRY_POINT 'udftest_working_memory' MODULE_NAME 'udftest';
COMMIT;
)";

struct EngineMemory : fbtest::EngineTest {
    static void SetUpTestSuite() {
        EngineTest::SetUpTestSuite();
        // The dying child must not inherit the engine's threads: re-executed.
        GTEST_FLAG_SET(death_test_style, "threadsafe");
    }
};

// One call may slip through; a function is called once per row, and over a
// few thousand rows glibc's heap checks abort the process.
TEST_F(EngineMemory, FreeOfAResultBufferKillsTheEngineProcess) {
    // The dying child's database is left in this directory, removed here.
    fb::TempDir dir("engine_memory");
    const char* old_tmp = std::getenv("TMPDIR");
    const std::string saved = old_tmp ? old_tmp : "";
    setenv("TMPDIR", dir.path().c_str(), 1);
    EXPECT_EXIT(
        {
            fb::TestDatabase db({});
            db.conn().run_script(kDeclare);
            db.conn().query("SELECT SUM(udftest_free_pool()) FROM RDB$TYPES a, RDB$TYPES b");
            std::exit(0);  // reached only if the engine survived
        },
        ::testing::KilledBySignal(SIGABRT), "");
    if (old_tmp) setenv("TMPDIR", saved.c_str(), 1);
    else unsetenv("TMPDIR");
}

TEST_F(EngineMemory, MallocWorkingMemoryAndAPoolResultAnswerNormally) {
    fb::TestDatabase db({});
    db.conn().run_script(kDeclare);
    // As many calls as the faulty entry gets above.
    const auto rows = db.conn().query_text(
        "SELECT udftest_working_memory('abc'), udftest_working_memory(NULL), "
        "(SELECT COUNT(*) FROM RDB$TYPES a, RDB$TYPES b "
        " WHERE udftest_working_memory(TRIM(a.RDB$TYPE_NAME)) = REVERSE(TRIM(a.RDB$TYPE_NAME))), "
        "(SELECT COUNT(*) FROM RDB$TYPES a, RDB$TYPES b) "
        "FROM RDB$DATABASE");
    ASSERT_EQ(rows.size(), 1u);
    const std::string r = rows[0];
    ASSERT_EQ(r.substr(0, 9), "cba|NULL|");
    const auto bar = r.find('|', 9);
    EXPECT_EQ(r.substr(9, bar - 9), r.substr(bar + 1));  // every call answered, and correctly
    EXPECT_GT(std::stoi(r.substr(bar + 1)), 10000);
}

}  // namespace
