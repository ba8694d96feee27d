// udflib-dba check against real databases: the shipped scripts (legacy and
// UDR), wrong legacy and UDR declarations, a legacy argument without NULL,
// other names and lengths for the same entry points. The fix it prints must
// repair the database, also where views and procedures use the function.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "fbdb.h"
#include "support/dba_run.h"
#include "support/engine_suite.h"

namespace {

using fbtest::dba;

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

void expect_lines(const std::string& out, std::initializer_list<const char*> want) {
    for (const char* w : want) EXPECT_NE(out.find(w), std::string::npos) << w << "\n" << out;
}

// The UDF directory of the engine's root (another engine has a root of its own).
std::string udf_dir() {
    const char* root = std::getenv("FIREBIRD");
    return root ? std::string(root) + "/UDF" : std::string(UDF_DIR);
}

struct CheckDb : fbtest::EngineTest {};

TEST_F(CheckDb, ShippedScriptsFit) {
    fb::TestDatabase legacy({UDFLIB_SOURCE_DIR "/sql/udflib.sql", UDFLIB_SOURCE_DIR "/sql/fileudf.sql"});
    auto r = dba(legacy, "check");
    EXPECT_EQ(r.status, 0) << r.out;
    expect_lines(r.out, {"ok      MID (udflib!mid)\n", "ok      BLOB_SAVE (fileudf!blob_save)\n",
                         "(0 UDR), 0 wrong, 0 warnings, 0 notes"});
    // An all-UDR database is checked as such, not found empty.
    fb::TestDatabase udr({UDFLIB_SOURCE_DIR "/sql/udflib_udr.sql", UDFLIB_SOURCE_DIR "/sql/fileudf_udr.sql"});
    r = dba(udr, "check");
    EXPECT_EQ(r.status, 0) << r.out;
    expect_lines(r.out, {"ok      MID (udflib_udr!mid, UDR)", "ok      STRBLOB (udflib_udr!strblob, UDR)",
                         "ok      BLOB_SAVE (fileudf_udr!blob_save, UDR)", " 0 wrong, 0 warnings"});
    EXPECT_EQ(r.out.find("declarations of this library checked (0 UDR)"), std::string::npos) << r.out;
}

TEST_F(CheckDb, WrongLegacyDeclarationsAreErrorsWithTheirFix) {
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
DECLARE EXTERNAL FUNCTION my_r_z_null DOUBLE PRECISION NULL RETURNS DOUBLE PRECISION BY VALUE
  ENTRY_POINT 'r_z' MODULE_NAME 'udflib';
DECLARE EXTERNAL FUNCTION not_ours INTEGER RETURNS INTEGER BY VALUE
  ENTRY_POINT 'abs' MODULE_NAME 'ib_udf';
)");
    const auto r = dba(db, "check");
    EXPECT_EQ(r.status, 1) << r.out;
    expect_lines(r.out, {
                            "ERROR   MID (udflib!mid): the server would pass the wrong bytes",
                            "argument 1 is INTEGER, the entry point takes CSTRING",
                            "ERROR   MY_R_Z (udflib!r_z)",
                            "the result is passed by reference, FREE_IT, the entry point needs BY VALUE",
                            "ERROR   STRINGLENGTH (udflib!stringlength)",
                            "2 arguments declared, the entry point takes 1",
                            "ERROR   BLOBSIZE (udflib!blobsize)",
                            "argument 1 is CSTRING, the entry point takes BLOB",
                            "ERROR   STRBLOB (udflib!strblob)",
                            "the result must be RETURNS PARAMETER 2",
                            "ERROR   ADDDAY (udflib!addday)",
                            "the result is passed by reference, the entry point needs by reference, FREE_IT",
                            // A null pointer where r_z reads a double would crash the server: an error, not a warning.
                            "ERROR   MY_R_Z_NULL (udflib!r_z)",
                            "argument 1 is passed by reference with NULL, the entry point needs by reference",
                            "7 declarations of this library checked (0 UDR), 7 wrong",
                        });
    // addday's arguments fit (TIMESTAMP NULL, INTEGER NULL): only its result is wrong.
    EXPECT_EQ(r.out.find("argument 1 is passed by reference,"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("NOT_OURS"), std::string::npos) << r.out;

    // Nothing uses them: the fix drops and declares again under the database's own names.
    const std::string fix = fixes(r.out);
    EXPECT_NE(fix.find("DROP EXTERNAL FUNCTION MY_R_Z;\nDECLARE EXTERNAL FUNCTION MY_R_Z"), std::string::npos) << fix;
    db.conn().run_script(fix);
    const auto again = dba(db, "check");
    EXPECT_EQ(again.status, 0) << again.out;
    EXPECT_EQ(db.conn().query_text("SELECT my_r_z(2.5), mid('abcdef', 2, 3) FROM RDB$DATABASE"),
              std::vector<std::string>{"2.5|cde"});
}

// Without NULL the server passes an empty text or 0 for SQL NULL: no wrong
// bytes, another answer. The warning says so, and what it says is what the
// engine does.
TEST_F(CheckDb, ArgumentWithoutNullIsAWarning) {
    fb::TestDatabase db({});
    db.conn().run_script(R"(
DECLARE EXTERNAL FUNCTION mid CSTRING(32765) CHARACTER SET ISO8859_1, INTEGER NULL, INTEGER
  RETURNS CSTRING(32765) CHARACTER SET ISO8859_1 FREE_IT ENTRY_POINT 'mid' MODULE_NAME 'udflib';
)");
    EXPECT_EQ(db.conn().query_text("SELECT mid(NULL, 0, 2), mid('abc', 0, NULL) FROM RDB$DATABASE"),
              std::vector<std::string>{"(empty)|(empty)"});
    const auto r = dba(db, "check");
    EXPECT_EQ(r.status, 3) << r.out;
    expect_lines(r.out, {"WARNING MID (udflib!mid): an SQL NULL reaches the function as a value",
                         "argument 1 is declared without NULL: an SQL NULL arrives as an empty text",
                         "argument 3 is declared without NULL: an SQL NULL arrives as 0 ", "0 wrong, 1 warnings"});
    EXPECT_EQ(r.out.find("ERROR"), std::string::npos) << r.out;
    db.conn().run_script(fixes(r.out));
    EXPECT_EQ(dba(db, "check").status, 0);
    EXPECT_EQ(db.conn().query_text("SELECT mid(NULL, 0, 2), mid('abc', 0, NULL) FROM RDB$DATABASE"),
              std::vector<std::string>{"NULL|NULL"});
}

// The engine reads UDR declarations from the arguments' domains; a declared
// type the binding converts is a note (the refused ones cannot be declared
// with this binding in place: declared_check_test judges them).
TEST_F(CheckDb, UdrDeclarationsAreReadFromTheirDomains) {
    fb::TestDatabase db({});
    db.conn().run_script(R"(
CREATE FUNCTION udr_c2f (p1 INTEGER) RETURNS DOUBLE PRECISION EXTERNAL NAME 'udflib_udr!c2f' ENGINE UDR;
CREATE FUNCTION mid_1251 (s VARCHAR(10) CHARACTER SET WIN1251, a NUMERIC(9,2), b INTEGER)
  RETURNS VARCHAR(10) CHARACTER SET WIN1251 EXTERNAL NAME 'udflib_udr!mid' ENGINE UDR;
CREATE DOMAIN short_text AS VARCHAR(100) CHARACTER SET UTF8;
CREATE FUNCTION u_up (s short_text) RETURNS short_text EXTERNAL NAME 'udflib_udr!u_upper' ENGINE UDR;
CREATE FUNCTION strblob_x (s VARCHAR(100)) RETURNS BLOB SUB_TYPE TEXT EXTERNAL NAME 'udflib_udr!strblob' ENGINE UDR;
)");
    const auto r = dba(db, "check");
    EXPECT_EQ(r.status, 0) << r.out;
    expect_lines(r.out,
                 {
                     "ok      UDR_C2F (udflib_udr!c2f, UDR)",
                     "note: argument 1 is INTEGER, the entry point takes DOUBLE PRECISION: the engine converts it as CAST does",
                     "ok      MID_1251 (udflib_udr!mid, UDR)",
                     "note: argument 1 is 10 characters long, ours 32765 (longer texts are refused)",
                     "note: argument 1 has character set WIN1251, ours ISO8859_1",
                     "note: argument 2 is NUMERIC(9,2), the entry point takes INTEGER",
                     "note: the result is 10 characters long, ours 32765 (longer results are the server's string right truncation)",
                     // Characters, not the 400 bytes they take.
                     "ok      U_UP (udflib_udr!u_upper, UDR)",
                     "note: argument 1 is 100 characters long, ours 8191",
                     "ok      STRBLOB_X (udflib_udr!strblob, UDR)",
                     "4 declarations of this library checked (4 UDR), 0 wrong",
                 });
}

// A DROP fails while a view or procedure uses the function ("there are 1
// dependencies"): the printed fix turns the declaration into a UDR in place.
TEST_F(CheckDb, FixOfAFunctionInUseKeepsItsDependents) {
    fb::TestDatabase db({});
    db.conn().run_script(R"(
DECLARE EXTERNAL FUNCTION mid CSTRING(40) CHARACTER SET ISO8859_1 NULL, INTEGER NULL, INTEGER NULL
  RETURNS CSTRING(40) CHARACTER SET ISO8859_1 ENTRY_POINT 'mid' MODULE_NAME 'udflib';
COMMIT;
CREATE VIEW v AS SELECT mid('abcdef', 2, 3) AS m FROM RDB$DATABASE;
SET TERM ^;
CREATE PROCEDURE p RETURNS (m VARCHAR(40)) AS BEGIN m = mid('abcdef', 1, 2); SUSPEND; END^
SET TERM ;^
)");
    const auto r = dba(db, "check");
    EXPECT_EQ(r.status, 1) << r.out;
    expect_lines(r.out, {"ERROR   MID (udflib!mid)",
                         "the result is passed by reference, the entry point needs by reference, FREE_IT",
                         "procedure P", "view V", ": a DROP would fail"});
    const std::string fix = fixes(r.out);
    EXPECT_EQ(fix.find("DROP"), std::string::npos) << fix;
    EXPECT_NE(fix.find("CREATE OR ALTER FUNCTION MID (\n  text VARCHAR(40) CHARACTER SET ISO8859_1,"), std::string::npos)
        << fix;
    db.conn().run_script(fix);
    const auto again = dba(db, "check");
    EXPECT_EQ(again.status, 0) << again.out;
    EXPECT_NE(again.out.find("ok      MID (udflib_udr!mid, UDR)"), std::string::npos) << again.out;
    EXPECT_EQ(db.conn().query_text("SELECT v.m, p.m FROM v CROSS JOIN p"), std::vector<std::string>{"cde|bc"});
}

// The engine's garbage collector crashes computing an expression index's key
// through a UDR (udr_index_gc_test): a UDR in such an index is a warning, and
// the fix of a legacy declaration that one uses is never a UDR. Nothing here
// deletes or updates rows, which would let the collector meet the UDR.
TEST_F(CheckDb, ExpressionIndexesKeepLegacyDeclarations) {
    fb::TestDatabase db({});
    db.conn().run_script(R"(
CREATE FUNCTION u_upper (p1 VARCHAR(100) CHARACTER SET UTF8) RETURNS VARCHAR(100) CHARACTER SET UTF8
  EXTERNAL NAME 'udflib_udr!u_upper' ENGINE UDR;
DECLARE EXTERNAL FUNCTION mid CSTRING(40) CHARACTER SET ISO8859_1 NULL, INTEGER NULL, INTEGER NULL
  RETURNS CSTRING(40) CHARACTER SET ISO8859_1 ENTRY_POINT 'mid' MODULE_NAME 'udflib';
DECLARE EXTERNAL FUNCTION c2f DOUBLE PRECISION NULL RETURNS DOUBLE PRECISION
  ENTRY_POINT 'c2f' MODULE_NAME 'udflib';
COMMIT;
CREATE TABLE t (id INTEGER, u VARCHAR(40), s VARCHAR(40), temp DOUBLE PRECISION);
COMMIT;
INSERT INTO t VALUES (1, 'élan', 'abcdef', 37);
CREATE INDEX t_upper ON t COMPUTED BY (u_upper(u));
CREATE DESCENDING INDEX t_mid ON t COMPUTED BY (mid(s, 1, 2));
CREATE INDEX t_f ON t COMPUTED BY (c2f(temp));
CREATE VIEW v AS SELECT c2f(temp) AS f FROM t;
)");
    const auto r = dba(db, "check");
    EXPECT_EQ(r.status, 1) << r.out;
    expect_lines(r.out, {
                            "WARNING U_UPPER (udflib_udr!u_upper, UDR): a UDR that an expression index uses",
                            "used by expression index T_UPPER: the engine's garbage collector thread crashes the server",
                            "GCPolicy = cooperative",
                            "ERROR   MID (udflib!mid)",
                            "used by expression index T_MID: no UDR fix for a function that expression index T_MID uses",
                            "ERROR   C2F (udflib!c2f)",
                            "no fix printed: other objects use it beside the expression indexes",
                            " 2 wrong, 1 warnings",
                        });
    const std::string fix = fixes(r.out);
    EXPECT_EQ(fix.find("ENGINE UDR"), std::string::npos) << fix;
    for (const char* w : {"DROP INDEX T_UPPER;\nDROP FUNCTION U_UPPER;\nDECLARE EXTERNAL FUNCTION U_UPPER",
                          "CREATE INDEX T_UPPER ON T COMPUTED BY (u_upper(u));\n",
                          "DROP INDEX T_MID;\nDROP EXTERNAL FUNCTION MID;\nDECLARE EXTERNAL FUNCTION MID",
                          "CREATE DESCENDING INDEX T_MID ON T COMPUTED BY (mid(s, 1, 2));\n"})
        EXPECT_NE(fix.find(w), std::string::npos) << w << "\n" << fix;
    db.conn().run_script(fix);
    const auto again = dba(db, "check");
    EXPECT_EQ(again.status, 1) << again.out;  // c2f, still wrong
    expect_lines(again.out, {"ok      U_UPPER (udflib!u_upper)", "ok      MID (udflib!mid)", "ERROR   C2F (udflib!c2f)"});
    // The indexes are back and serve the lookups.
    EXPECT_EQ(db.conn().query_text("SELECT id FROM t WHERE u_upper(u) = 'ÉLAN' AND mid(s, 1, 2) = 'bc'"),
              std::vector<std::string>{"1"});
    EXPECT_EQ(db.conn().query_text("SELECT COUNT(*) FROM RDB$INDICES WHERE RDB$INDEX_NAME IN ('T_UPPER', 'T_MID') "
                                   "AND COALESCE(RDB$INDEX_INACTIVE, 0) = 0"),
              std::vector<std::string>{"2"});
}

TEST_F(CheckDb, OtherNamesAndLengthsFitWithNotes) {
    fb::TestDatabase db({});
    db.conn().run_script(R"(
DECLARE EXTERNAL FUNCTION substr_bytes CSTRING(80) CHARACTER SET ISO8859_1 NULL, INTEGER NULL, INTEGER NULL
  RETURNS CSTRING(80) CHARACTER SET ISO8859_1 FREE_IT ENTRY_POINT 'mid' MODULE_NAME 'udflib';
DECLARE EXTERNAL FUNCTION len_of CSTRING(32765) CHARACTER SET WIN1251 NULL RETURNS INTEGER FREE_IT
  ENTRY_POINT 'stringlength' MODULE_NAME ')" +
                         udf_dir() + R"(/udflib.so';
DECLARE EXTERNAL FUNCTION "u upper" CSTRING(100) CHARACTER SET UTF8 NULL RETURNS CSTRING(100) CHARACTER SET UTF8
  FREE_IT ENTRY_POINT 'u_upper' MODULE_NAME 'udflib';
)");
    const auto r = dba(db, "check");
    EXPECT_EQ(r.status, 0) << r.out;
    expect_lines(r.out, {"ok      SUBSTR_BYTES (udflib!mid)",
                         "argument 1 is 80 characters long, ours 32765 (longer texts are refused)",
                         "ok      LEN_OF (udflib!stringlength)", "argument 1 has character set WIN1251, ours ISO8859_1",
                         "ok      \"u upper\" (udflib!u_upper)", "argument 1 is 100 characters long, ours 8191",
                         "3 declarations of this library checked (0 UDR), 0 wrong, 0 warnings, 5 notes"});
}

TEST_F(CheckDb, UsageAndUnreadableDatabase) {
    auto r = fbtest::dba_path("--help");
    EXPECT_EQ(r.status, 0) << r.out;
    expect_lines(r.out, {"udflib-dba check <database>", "udflib-dba migrate <database> [--to udr|legacy] [--dry-run]"});
    EXPECT_EQ(fbtest::dba_path("checkdb x.fdb").status, 2);
    EXPECT_EQ(fbtest::dba_path("migrate x.fdb --to sideways").status, 2);
    r = fbtest::dba_path("check /nonexistent-dir/none.fdb");
    EXPECT_EQ(r.status, 2) << r.out;
    EXPECT_NE(r.out.find("cannot read /nonexistent-dir/none.fdb"), std::string::npos) << r.out;
}

}  // namespace
