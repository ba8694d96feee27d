// gen_decls checkdb against real databases: one declared with our scripts,
// one with deliberately wrong declarations, one with other names and
// lengths for the same entry points. The fix it prints must repair the
// database.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "fbdb.h"
#include "support/engine_suite.h"

namespace {

struct Outcome {
    int status;
    std::string out;
};

Outcome checkdb_path(const std::string& db) {
    std::string out;
    FILE* p = popen((std::string(GEN_DECLS_BIN) + " checkdb " + db + " 2>&1").c_str(), "r");
    char buf[4096];
    std::size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    const int st = pclose(p);
    return {WIFEXITED(st) ? WEXITSTATUS(st) : -1, out};
}

// Runs the check on the test's database; the embedded engine opens a
// database in one process at a time, so the test's attachment is closed for
// it and opened again afterwards.
Outcome checkdb(fb::TestDatabase& db) {
    db.conn().close();
    Outcome r = checkdb_path(db.path());
    db.reconnect("UTF8");
    return r;
}
// The statements after "fix:" lines, as one script.
std::string fixes(const std::string& report) {
    std::string script;
    std::size_t pos = 0;
    while ((pos = report.find("fix:\n", pos)) != std::string::npos) {
        pos += 5;
        const std::size_t end = report.find("\n\n", pos);
        script += report.substr(pos, end - pos) + "\n";
        pos = end;
    }
    return script;
}

// The UDF directory of the engine's root (the Firebird 4 run has a root of its own).
std::string udf_dir() {
    const char* root = std::getenv("FIREBIRD");
    return root ? std::string(root) + "/UDF" : std::string(UDF_DIR);
}

struct CheckDb : fbtest::EngineTest {};

TEST_F(CheckDb, OurScriptsFit) {
    fb::TestDatabase db(fb::library_scripts());
    const auto r = checkdb(db);
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("ok     MID (udflib!mid)"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("ok     BLOB_SAVE (fileudf!blob_save)"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(" 0 wrong, 0 notes"), std::string::npos) << r.out;
}

TEST_F(CheckDb, WrongDeclarationsAreErrorsWithTheirFix) {
    fb::TestDatabase db({});
    db.conn().run_script(R"(
DECLARE EXTERNAL FUNCTION mid INTEGER, INTEGER, INTEGER RETURNS CSTRING(100) FREE_IT
  ENTRY_POINT 'mid' MODULE_NAME 'udflib';
DECLARE EXTERNAL FUNCTION my_r_z DOUBLE PRECISION RETURNS DOUBLE PRECISION FREE_IT
  ENTRY_POINT 'r_z' MODULE_NAME 'udflib';
DECLARE EXTERNAL FUNCTION stringlength CSTRING(100) NULL, INTEGER NULL RETURNS INTEGER FREE_IT
  ENTRY_POINT 'stringlength' MODULE_NAME 'udflib.so';
DECLARE EXTERNAL FUNCTION blobsize CSTRING(100) NULL RETURNS INTEGER FREE_IT
  ENTRY_POINT 'blobsize' MODULE_NAME 'udflib';
DECLARE EXTERNAL FUNCTION strblob CSTRING(100) NULL, BLOB RETURNS BLOB
  ENTRY_POINT 'strblob' MODULE_NAME 'udflib';
DECLARE EXTERNAL FUNCTION addday TIMESTAMP NULL, INTEGER NULL RETURNS TIMESTAMP
  ENTRY_POINT 'addday' MODULE_NAME 'udflib';
DECLARE EXTERNAL FUNCTION not_ours INTEGER RETURNS INTEGER BY VALUE
  ENTRY_POINT 'abs' MODULE_NAME 'ib_udf';
)");
    const auto r = checkdb(db);
    EXPECT_EQ(r.status, 1) << r.out;
    const char* want[] = {
        "ERROR  MID (udflib!mid)",
        "argument 1 is INTEGER, the entry point takes CSTRING",
        "ERROR  MY_R_Z (udflib!r_z)",
        "the result is passed by reference, FREE_IT, the entry point needs BY VALUE",
        "ERROR  STRINGLENGTH (udflib!stringlength)",
        "2 arguments declared, the entry point takes 1",
        "ERROR  BLOBSIZE (udflib!blobsize)",
        "argument 1 is CSTRING, the entry point takes BLOB",
        "ERROR  STRBLOB (udflib!strblob)",
        "the result must be RETURNS PARAMETER 2",
        "ERROR  ADDDAY (udflib!addday)",
        "the result is passed by reference, the entry point needs by reference, FREE_IT",
        "6 declarations of this library checked, 6 wrong",
    };
    for (const char* w : want) EXPECT_NE(r.out.find(w), std::string::npos) << w << "\n" << r.out;
    // addday's arguments fit (TIMESTAMP NULL, INTEGER NULL): only its result is wrong.
    EXPECT_EQ(r.out.find("argument 1 is passed"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("NOT_OURS"), std::string::npos) << r.out;

    // The printed fix keeps the database's own names and repairs every error.
    const std::string fix = fixes(r.out);
    EXPECT_NE(fix.find("DROP EXTERNAL FUNCTION MY_R_Z;\nDECLARE EXTERNAL FUNCTION MY_R_Z"), std::string::npos) << fix;
    db.conn().run_script(fix);
    const auto again = checkdb(db);
    EXPECT_EQ(again.status, 0) << again.out;
    EXPECT_EQ(db.conn().query_text("SELECT my_r_z(2.5), mid('abcdef', 2, 3) FROM RDB$DATABASE"),
              std::vector<std::string>{"2.5|cde"});
}

TEST_F(CheckDb, OtherNamesAndLengthsFitWithNotes) {
    fb::TestDatabase db({});
    db.conn().run_script(R"(
DECLARE EXTERNAL FUNCTION substr_bytes CSTRING(80) CHARACTER SET ISO8859_1 NULL, INTEGER NULL, INTEGER NULL
  RETURNS CSTRING(80) CHARACTER SET ISO8859_1 FREE_IT ENTRY_POINT 'mid' MODULE_NAME 'udflib';
DECLARE EXTERNAL FUNCTION len_of CSTRING(32765) CHARACTER SET WIN1251 NULL RETURNS INTEGER FREE_IT
  ENTRY_POINT 'stringlength' MODULE_NAME ')" + udf_dir() + R"(/udflib.so';
)");
    const auto r = checkdb(db);
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("ok     SUBSTR_BYTES (udflib!mid)"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("argument 1 is 80 bytes long, ours 32765 (longer texts are refused)"), std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("ok     LEN_OF (udflib!stringlength)"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("argument 1 has character set id 52, ours 21"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("2 declarations of this library checked, 0 wrong, 3 notes"), std::string::npos) << r.out;
}

TEST_F(CheckDb, UnreadableDatabaseIsStatusTwo) {
    const auto r = checkdb_path("/nonexistent-dir/none.fdb");
    EXPECT_EQ(r.status, 2) << r.out;
    EXPECT_NE(r.out.find("cannot read /nonexistent-dir/none.fdb"), std::string::npos) << r.out;
}

}  // namespace
