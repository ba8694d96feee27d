// The fixtures of the engine tests.
//
// EngineTest: tests that make their own databases; the engine runs in the
// build's private Firebird root.
//
// EngineSuite: one database for all tests of a suite, made once (creating a
// database and running the declaration scripts costs seconds), its table
// emptied before each test, dropped after the last one.
//
//   class BlobEngine : public fbtest::EngineSuite<BlobEngine> {
//   protected:
//       static void SetUpTestSuite() {
//           open(fb::library_scripts(fb::Binding::Legacy), "t", "CREATE TABLE t (id INTEGER, b BLOB SUB_TYPE 0)");
//       }
//   };
//
// The suite class is the template argument, so that every suite has a
// database of its own.
//
// legacy_calls_unavailable(): why legacy UDF calls cannot run on the engine
// under test, or "" where they can; a test of legacy calls skips with it:
//
//   if (const auto why = fbtest::legacy_calls_unavailable(); !why.empty()) GTEST_SKIP() << why;
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "fbdb.h"

namespace fbtest {

struct EngineTest : ::testing::Test {
    static void SetUpTestSuite() { fb::use_private_root(); }
};

// The major version of the engine under test, asked once.
inline int engine_major() {
    static const int major = [] {
        fb::use_private_root();
        fb::TestDatabase bare({});
        return std::atoi(
            bare.conn().query_text("SELECT rdb$get_context('SYSTEM', 'ENGINE_VERSION') FROM RDB$DATABASE").at(0).c_str());
    }();
    return major;
}

// On the Firebird 6 snapshot a legacy UDF with a CSTRING result fails at
// prepare ("Data type unknown") and the others crash the engine;
// tests/support/firebird_tarballs.sh probes that and fails when it changes.
inline std::string legacy_calls_unavailable() {
    if (engine_major() >= 6)
        return "legacy UDF calls do not work on Firebird " + std::to_string(engine_major()) +
               " (the development line): a CSTRING result fails at prepare, the others crash the engine";
    return "";
}

template <class Suite>
class EngineSuite : public ::testing::Test {
protected:
    // A fresh database in the private root with the scripts run and the
    // table created by ddl; table is emptied before each test.
    static void open(const std::vector<std::string>& scripts, const std::string& table, const std::string& ddl) {
        fb::use_private_root();
        db_ = std::make_unique<fb::TestDatabase>(scripts);
        table_ = table;
        db_->conn().execute(ddl);
    }
    static void TearDownTestSuite() { db_.reset(); }
    void SetUp() override { conn().execute("DELETE FROM " + table_); }

    static fb::Connection& conn() { return db_->conn(); }

private:
    static inline std::unique_ptr<fb::TestDatabase> db_;
    static inline std::string table_;
};

}  // namespace fbtest
