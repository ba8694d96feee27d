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
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "fbdb.h"

namespace fbtest {

struct EngineTest : ::testing::Test {
    static void SetUpTestSuite() { fb::use_private_root(); }
};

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
