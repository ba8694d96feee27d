// udflib-dba migrate on real databases: legacy declarations that views, a
// procedure, a PSQL function, a package, a trigger, a computed column, check
// constraints of a table and a domain use become UDRs in one transaction and
// go back to legacy declarations, and every one of them answers as before
// and keeps its definition; expression indexes go back with their functions;
// wrong declarations, warnings, and objects that cannot be released refuse
// the move, and a move that fails changes nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "fbdb.h"
#include "support/dba_run.h"
#include "support/engine_suite.h"

namespace {

using fbtest::dba;

// Four legacy declarations, the "4" in the tool's reports below. SUBSTR_80 is named differently
// from its entry point mid, so reports must keep both names apart. Its length of 80 and U_UPPER's
// of 100 are shorter than the library's own, so a move that fell back to the library's lengths
// would show in the checks.
const char kLegacy[] = R"(
DECLARE EXTERNAL FUNCTION substr_80 CSTRING(80) CHARACTER SET ISO8859_1 NULL, INTEGER NULL, INTEGER NULL
  RETURNS CSTRING(80) CHARACTER SET ISO8859_1 FREE_IT ENTRY_POINT 'mid' MODULE_NAME 'udflib';
DECLARE EXTERNAL FUNCTION u_upper CSTRING(100) CHARACTER SET UTF8 NULL
  RETURNS CSTRING(100) CHARACTER SET UTF8 FREE_IT ENTRY_POINT 'u_upper' MODULE_NAME 'udflib';
DECLARE EXTERNAL FUNCTION c2f DOUBLE PRECISION NULL RETURNS DOUBLE PRECISION FREE_IT
  ENTRY_POINT 'c2f' MODULE_NAME 'udflib';
DECLARE EXTERNAL FUNCTION addday TIMESTAMP NULL, INTEGER NULL RETURNS TIMESTAMP FREE_IT
  ENTRY_POINT 'addday' MODULE_NAME 'udflib';
COMMIT;
)";

// One object of each kind that can depend on a function, each calling at least one function of
// kLegacy, except "v on v", which depends only through view v and so fails if v loses a column or
// its type. Domains come before the table and the procedure that use them. The grants cover a
// procedure, PUBLIC, and a user with and without GRANT OPTION, since dropping a function or view
// would lose them.
const char kDependents[] = R"(
CREATE DOMAIN warmth AS DOUBLE PRECISION CHECK (c2f(VALUE) > -100);
CREATE DOMAIN label AS VARCHAR(12) CHARACTER SET ISO8859_1;
CREATE TABLE t (id INTEGER NOT NULL, s VARCHAR(40), u VARCHAR(40), d TIMESTAMP, d2 TIMESTAMP, temp DOUBLE PRECISION,
  w warmth,
  c COMPUTED BY (substr_80(s, 1, 2)),
  c5 VARCHAR(5) COMPUTED BY (substr_80(s, 2, 3)),
  CONSTRAINT warm CHECK (c2f(temp) > -100));
CREATE INDEX t_upper ON t COMPUTED BY (u_upper(u));
CREATE VIEW v (id, head, up) AS SELECT id, substr_80(s, 0, 3), u_upper(u) FROM t;
CREATE VIEW "v on v" AS SELECT id, head || '!' AS shout FROM v;
SET TERM ^;
CREATE PROCEDURE fahrenheit (celsius DOUBLE PRECISION NOT NULL, tag TYPE OF label = 'x',
  name VARCHAR(10) CHARACTER SET ISO8859_1 COLLATE FR_FR DEFAULT 'n', since TYPE OF COLUMN t.d = NULL)
  RETURNS (f DOUBLE PRECISION, note label) AS
BEGIN f = c2f(celsius); note = tag || name; SUSPEND; END^
CREATE FUNCTION head_of (text VARCHAR(40)) RETURNS VARCHAR(80) CHARACTER SET ISO8859_1 DETERMINISTIC AS
BEGIN RETURN substr_80(text, 0, 2); END^
CREATE PACKAGE weather AS BEGIN FUNCTION f_of (c DOUBLE PRECISION) RETURNS DOUBLE PRECISION; END^
CREATE PACKAGE BODY weather AS BEGIN
  FUNCTION f_of (c DOUBLE PRECISION) RETURNS DOUBLE PRECISION AS BEGIN RETURN c2f(c) + 0; END
END^
CREATE TRIGGER t_next FOR t BEFORE INSERT POSITION 3 AS BEGIN NEW.d2 = addday(NEW.d, 1); END^
SET TERM ;^
GRANT EXECUTE ON FUNCTION c2f TO PROCEDURE fahrenheit;
GRANT EXECUTE ON FUNCTION c2f TO PUBLIC;
GRANT EXECUTE ON FUNCTION substr_80 TO USER someone WITH GRANT OPTION;
GRANT SELECT ON v TO USER someone;
COMMIT;
)";

// What every dependent answers, a new row through the trigger included, and
// whether the check constraints still refuse.
std::vector<std::string> answers(fb::Connection& c) {
    // The result is a list of lines to be compared whole, so their order matters. The function
    // changes the data in table t, but leaves the same rows behind on each call, which lets a test
    // call it before and after a move.
    std::vector<std::string> out;
    // Rows 1 and 2 are stored by the first call only. Later calls read the rows stored under the
    // earlier kind of declaration, so they also show that a move keeps the table's data.
    if (c.query_text("SELECT COUNT(*) FROM t") == std::vector<std::string>{"0"}) {
        c.execute("INSERT INTO t (id, s, u, d, temp) VALUES (1, 'abcdef', 'élan', TIMESTAMP '2009-09-25 14:05:09', 37)");
        // Row 2 puts NULL into every function argument taken from a column, where a legacy call
        // and a UDR could most easily answer differently.
        c.execute("INSERT INTO t (id, s, u, d, temp) VALUES (2, NULL, NULL, NULL, NULL)");
    }
    // Each row is prefixed with its query, so a failed comparison names the query. A query without
    // rows adds no line at all.
    auto add = [&](const std::string& sql) {
        for (auto& r : c.query_text(sql)) out.push_back(sql + " -> " + r);
    };
    // Row 3 is stored anew on each call, so trigger T_NEXT and the check constraints run with the
    // functions as they are declared now. The date is 28 February of a leap year: addday by 1 must
    // give 2000-02-29. On the first call the DELETE finds nothing.
    c.execute("DELETE FROM t WHERE id = 3");
    c.execute("INSERT INTO t (id, s, u, d, temp) VALUES (3, 'xyz', 'straße', TIMESTAMP '2000-02-28 00:00:00', 0)");
    add("SELECT id, head, up FROM v ORDER BY id");
    add("SELECT id, shout FROM \"v on v\" ORDER BY id");
    add("SELECT f, note FROM fahrenheit(100)");
    add("SELECT f, note FROM fahrenheit(-10, 'a', 'b')");
    add("SELECT head_of('qwerty'), weather.f_of(100) FROM RDB$DATABASE");
    add("SELECT id, c, c5, d2 FROM t ORDER BY id");
    // The condition has the same expression as index T_UPPER, so the answer must be the same
    // whether the engine uses the index or, once it is dropped, reads the table.
    add("SELECT id FROM t WHERE u_upper(u) = 'ÉLAN'");
    // Gives one line, 0 for active, while the index exists, and none after it is dropped. That is
    // why the tests take a new baseline after DROP INDEX.
    add("SELECT COALESCE(RDB$INDEX_INACTIVE, 0) FROM RDB$INDICES WHERE RDB$INDEX_NAME = 'T_UPPER'");
    // -80 degrees is -80 * 1.8 + 32 = -112, below the limit of -100. Column temp meets the table's
    // constraint WARM and column w the check of domain WARMTH, so both kinds of check must call
    // c2f and refuse.
    for (const char* cold : {"temp", "w"}) try {
            c.execute(std::string("INSERT INTO t (id, ") + cold + ") VALUES (4, -80)");
            // Reached only when a check has stopped working. Row 4 then stays in the table and
            // also appears in later answers.
            out.push_back(std::string("cold ") + cold + " taken");
        } catch (const fb::Error& e) {
            // The message is cut to the word that tells which check refused: the table's
            // constraint is known by its name, the domain's by "validation". Another error is kept
            // in full, so it cannot pass for a refusal.
            const std::string m = e.what();
            out.push_back(std::string("cold ") + cold + " refused: " +
                          (m.find("WARM") != std::string::npos         ? "WARM"
                           : m.find("validation") != std::string::npos ? "validation"
                                                                       : m));
        }
    return out;
}

// The definitions that a move must keep: every column's type (views' and
// computed ones' included) and source, the view, procedure, function, package
// and trigger texts, the procedures' and PSQL functions' parameters, the
// indexes, the constraints and domains, and the privileges.
std::vector<std::string> definitions(fb::Connection& c) {
    // Reads the system tables, one query for each kind of object, each with an ORDER BY so that
    // two calls can be compared line by line. A move may drop and create objects, so names and
    // numbers that the engine generates must stay out of the result.
    std::vector<std::string> out;
    auto add = [&](const std::string& what, const std::string& sql) {
        for (auto& r : c.query_text(sql)) out.push_back(what + ": " + r);
    };
    // A column without a named domain gets a generated one, RDB$ and a number, which changes when
    // the column or view is made again. IIF blanks that name but keeps a named domain such as
    // WARMTH. The type is read from the domain's row, so it is compared either way. The collation
    // is the column's own or else the domain's.
    add("column",
        "SELECT rf.RDB$RELATION_NAME, rf.RDB$FIELD_NAME, rf.RDB$FIELD_POSITION, f.RDB$FIELD_TYPE, f.RDB$FIELD_SUB_TYPE, "
        "f.RDB$FIELD_SCALE, f.RDB$FIELD_LENGTH, f.RDB$CHARACTER_LENGTH, f.RDB$CHARACTER_SET_ID, "
        "COALESCE(rf.RDB$COLLATION_ID, f.RDB$COLLATION_ID), rf.RDB$NULL_FLAG, f.RDB$COMPUTED_SOURCE, "
        "IIF(rf.RDB$FIELD_SOURCE STARTING 'RDB$', '', rf.RDB$FIELD_SOURCE), rf.RDB$BASE_FIELD, rf.RDB$VIEW_CONTEXT "
        "FROM RDB$RELATION_FIELDS rf JOIN RDB$FIELDS f ON f.RDB$FIELD_NAME = rf.RDB$FIELD_SOURCE "
        "WHERE COALESCE(rf.RDB$SYSTEM_FLAG, 0) = 0 ORDER BY 1, 3");
    add("relation",
        "SELECT RDB$RELATION_NAME, RDB$RELATION_TYPE, RDB$VIEW_SOURCE FROM RDB$RELATIONS "
        "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 ORDER BY 1");
    add("procedure",
        "SELECT RDB$PROCEDURE_NAME, RDB$PROCEDURE_TYPE, RDB$PROCEDURE_INPUTS, RDB$PROCEDURE_OUTPUTS, "
        "RDB$PROCEDURE_SOURCE FROM RDB$PROCEDURES WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 ORDER BY 1");
    // The mechanism tells TYPE OF LABEL, as for TAG, from LABEL itself, as for NOTE. The relation
    // and field names keep TYPE OF COLUMN T.D. Without these, a procedure made again with only the
    // plain type would look unchanged.
    add("parameter",
        "SELECT p.RDB$PROCEDURE_NAME, p.RDB$PARAMETER_TYPE, p.RDB$PARAMETER_NUMBER, p.RDB$PARAMETER_NAME, "
        "IIF(p.RDB$FIELD_SOURCE STARTING 'RDB$', '', p.RDB$FIELD_SOURCE), p.RDB$PARAMETER_MECHANISM, p.RDB$NULL_FLAG, "
        "p.RDB$DEFAULT_SOURCE, COALESCE(p.RDB$COLLATION_ID, f.RDB$COLLATION_ID), p.RDB$RELATION_NAME, p.RDB$FIELD_NAME, "
        "f.RDB$FIELD_TYPE, f.RDB$FIELD_LENGTH, f.RDB$CHARACTER_LENGTH, f.RDB$CHARACTER_SET_ID FROM RDB$PROCEDURE_PARAMETERS p "
        "JOIN RDB$FIELDS f ON f.RDB$FIELD_NAME = p.RDB$FIELD_SOURCE WHERE COALESCE(p.RDB$SYSTEM_FLAG, 0) = 0 ORDER BY 1, 2, 3");
    // PSQL functions, packaged ones included; the library's own change by design.
    add("function",
        "SELECT RDB$PACKAGE_NAME, RDB$FUNCTION_NAME, RDB$DETERMINISTIC_FLAG, RDB$FUNCTION_SOURCE "
        "FROM RDB$FUNCTIONS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 AND RDB$MODULE_NAME IS NULL AND RDB$ENGINE_NAME IS NULL "
        "ORDER BY 1, 2");
    // A function outside a package has NULL as its package name, so the join uses IS NOT DISTINCT
    // FROM; with "=" the arguments of HEAD_OF would drop out unnoticed. The last two conditions
    // leave out the library's functions, whose declarations are meant to change.
    add("argument",
        "SELECT a.RDB$PACKAGE_NAME, a.RDB$FUNCTION_NAME, a.RDB$ARGUMENT_POSITION, a.RDB$ARGUMENT_NAME, "
        "IIF(a.RDB$FIELD_SOURCE STARTING 'RDB$', '', a.RDB$FIELD_SOURCE), a.RDB$ARGUMENT_MECHANISM, a.RDB$NULL_FLAG, "
        "a.RDB$DEFAULT_SOURCE, f.RDB$FIELD_TYPE, f.RDB$FIELD_LENGTH, f.RDB$CHARACTER_SET_ID "
        "FROM RDB$FUNCTION_ARGUMENTS a JOIN RDB$FUNCTIONS fn ON fn.RDB$FUNCTION_NAME = a.RDB$FUNCTION_NAME "
        "AND fn.RDB$PACKAGE_NAME IS NOT DISTINCT FROM a.RDB$PACKAGE_NAME "
        "JOIN RDB$FIELDS f ON f.RDB$FIELD_NAME = a.RDB$FIELD_SOURCE WHERE COALESCE(fn.RDB$SYSTEM_FLAG, 0) = 0 "
        "AND fn.RDB$MODULE_NAME IS NULL AND fn.RDB$ENGINE_NAME IS NULL ORDER BY 1, 2, 3");
    // Header and body are compared apart, because the way back to legacy drops only the body and
    // must restore it beneath an untouched header.
    add("package",
        "SELECT RDB$PACKAGE_NAME, RDB$PACKAGE_HEADER_SOURCE, RDB$PACKAGE_BODY_SOURCE FROM RDB$PACKAGES "
        "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 ORDER BY 1");
    // The triggers behind check constraints carry a system flag and are left out here, since their
    // generated names change when a constraint is added again. Their source is compared by the
    // constraint query below.
    add("trigger",
        "SELECT RDB$TRIGGER_NAME, RDB$RELATION_NAME, RDB$TRIGGER_TYPE, RDB$TRIGGER_SEQUENCE, RDB$TRIGGER_INACTIVE, "
        "RDB$TRIGGER_SOURCE FROM RDB$TRIGGERS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 ORDER BY 1");
    add("index",
        "SELECT RDB$INDEX_NAME, RDB$RELATION_NAME, RDB$UNIQUE_FLAG, RDB$INDEX_TYPE, RDB$INDEX_INACTIVE, "
        "RDB$SEGMENT_COUNT, RDB$EXPRESSION_SOURCE FROM RDB$INDICES WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 ORDER BY 1");
    // The engine enforces one CHECK by two triggers, for insert and update, with the same source;
    // DISTINCT makes them one text. A NOT NULL constraint has no such trigger and shows NULL. A
    // check source longer than 200 characters would make the cast fail, so test constraints must
    // stay below that.
    add("constraint",
        "SELECT rc.RDB$CONSTRAINT_NAME, rc.RDB$CONSTRAINT_TYPE, rc.RDB$RELATION_NAME, rc.RDB$INDEX_NAME, "
        "(SELECT LIST(DISTINCT CAST(tr.RDB$TRIGGER_SOURCE AS VARCHAR(200))) FROM RDB$CHECK_CONSTRAINTS cc "
        "JOIN RDB$TRIGGERS tr ON tr.RDB$TRIGGER_NAME = cc.RDB$TRIGGER_NAME WHERE cc.RDB$CONSTRAINT_NAME = rc.RDB$CONSTRAINT_NAME) "
        "FROM RDB$RELATION_CONSTRAINTS rc ORDER BY 1");
    // Generated domains are left out by their RDB$ prefix, as their names change. What remains are
    // the named ones, with the check that a move has to drop and add again.
    add("domain",
        "SELECT RDB$FIELD_NAME, RDB$FIELD_TYPE, RDB$FIELD_LENGTH, RDB$CHARACTER_SET_ID, RDB$VALIDATION_SOURCE "
        "FROM RDB$FIELDS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 AND RDB$FIELD_NAME NOT STARTING 'RDB$' ORDER BY 1");
    // For a grant on a function, RDB$RELATION_NAME holds the function's name, so these are covered
    // with those on views. The rows are sorted by every selected column, so the order in which
    // grants were made again has no effect. The grantor is not compared.
    add("privilege",
        "SELECT RDB$USER, RDB$USER_TYPE, RDB$PRIVILEGE, RDB$GRANT_OPTION, RDB$RELATION_NAME, RDB$FIELD_NAME, "
        "RDB$OBJECT_TYPE FROM RDB$USER_PRIVILEGES WHERE RDB$RELATION_NAME NOT STARTING 'RDB$' AND RDB$RELATION_NAME NOT STARTING 'MON$' "
        "AND RDB$RELATION_NAME NOT STARTING 'SEC$' ORDER BY 1, 2, 3, 4, 5, 6, 7");
    return out;
}

// Puts one answer on each line for the failure message.
std::string joined(const std::vector<std::string>& v) {
    std::string s;
    for (const auto& x : v) s += x + "\n";
    return s;
}

// Each test makes a database of its own and fills it by script, so a move in one test cannot
// change what another finds.
struct Migrate : fbtest::EngineTest {};

TEST_F(Migrate, BothWaysKeepEveryDependentAnsweringAndDefined) {
    // No library script is given, so the database holds only the declarations of kLegacy and the
    // counts in the reports are exact.
    fb::TestDatabase db({});
    db.conn().run_script(kLegacy);
    db.conn().run_script(kDependents);
    const auto before_all = answers(db.conn());
    // Three rows each from v, "v on v" and t make 9; two calls of FAHRENHEIT, one row of HEAD_OF
    // with the package, one row found by U_UPPER and one index line make 14; two refused inserts
    // make 16. A query that answered nothing would otherwise go unseen in the comparisons.
    ASSERT_EQ(before_all.size(), 16u);
    // Known values, because comparing before with after would also succeed if both were wrong.
    // FAHRENHEIT(100) answers 212 with the note "xn" from its two defaults 'x' and 'n'; substr_80
    // counts from 0, so 'xyz' from 1 gives "yz".
    for (const char* w :
         {"SELECT id, head, up FROM v ORDER BY id -> 1|abc|ÉLAN", "SELECT id, shout FROM \"v on v\" ORDER BY id -> 3|xyz!",
          "SELECT f, note FROM fahrenheit(100) -> 212|xn", "SELECT f, note FROM fahrenheit(-10, 'a', 'b') -> 14|ab",
          "SELECT head_of('qwerty'), weather.f_of(100) FROM RDB$DATABASE -> qw|212",
          "SELECT id, c, c5, d2 FROM t ORDER BY id -> 3|yz|z|2000-02-29 00:00:00.0000", "cold temp refused: WARM",
          "cold w refused: validation"})
        EXPECT_NE(std::find(before_all.begin(), before_all.end(), w), before_all.end()) << w << "\n"
                                                                                        << joined(before_all);

    // The engine's garbage collector crashes computing an expression index's
    // key through a UDR (udr_index_gc_test): the move is refused while the
    // index exists.
    {
        const auto r = dba(db, "migrate");
        EXPECT_EQ(r.status, 1) << r.out;
        EXPECT_NE(r.out.find("U_UPPER is used by expression index T_UPPER: the engine's garbage collector crashes"),
                  std::string::npos)
            << r.out;
        // The refusal is of the whole move: none of the other three functions became a UDR either.
        EXPECT_NE(dba(db, "check").out.find("(0 UDR)"), std::string::npos);
    }
    db.conn().run_script("DROP INDEX t_upper;");
    // The baseline for the rest of the test, taken again because the index line is gone: 15
    // answers instead of 16, and no T_UPPER among the definitions.
    const auto before = answers(db.conn());
    const auto defined = definitions(db.conn());

    // The dry run prints the script and changes nothing.
    auto r = dba(db, "migrate", "--dry-run");
    EXPECT_EQ(r.status, 0) << r.out;
    // In this direction no dependent is released: CREATE OR ALTER FUNCTION replaces the
    // declaration in place. SET AUTODDL OFF keeps isql from committing each DDL statement by
    // itself, so the one COMMIT ends the whole script. Legacy declarations have no argument names,
    // so "text" and "pos" are supplied by the tool.
    for (const char* w :
         {"-- 4 declarations to UDR, in one transaction\nSET AUTODDL OFF;\n",
          "CREATE OR ALTER FUNCTION SUBSTR_80 (\n  text VARCHAR(80) CHARACTER SET ISO8859_1,\n  pos INTEGER,",
          "RETURNS VARCHAR(80) CHARACTER SET ISO8859_1 DETERMINISTIC\n  EXTERNAL NAME 'udflib_udr!mid' ENGINE UDR;",
          "CREATE OR ALTER FUNCTION U_UPPER (\n  text VARCHAR(100) CHARACTER SET UTF8)",
          "EXTERNAL NAME 'udflib_udr!addday' ENGINE UDR;", "\nCOMMIT;\n"})
        EXPECT_NE(r.out.find(w), std::string::npos) << w << "\n" << r.out;
    EXPECT_NE(dba(db, "check").out.find("4 declarations of this library checked (0 UDR)"), std::string::npos);

    r = dba(db, "migrate");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("4 declarations moved to UDR declarations"), std::string::npos) << r.out;
    // The names and the lengths 80 and 100 are the database's own and must outlive the move; only
    // the binding behind each name changes.
    const auto check = dba(db, "check");
    EXPECT_EQ(check.status, 0) << check.out;
    for (const char* w : {"ok      SUBSTR_80 (udflib_udr!mid, UDR)", "argument 1 is 80 characters long",
                          "ok      U_UPPER (udflib_udr!u_upper, UDR)", "argument 1 is 100 characters long",
                          "4 declarations of this library checked (4 UDR), 0 wrong"})
        EXPECT_NE(check.out.find(w), std::string::npos) << w << "\n" << check.out;
    // Row 3 is stored again here, so trigger and checks now run through the UDRs, while rows 1 and
    // 2 date from before the move.
    EXPECT_EQ(answers(db.conn()), before);
    EXPECT_EQ(definitions(db.conn()), defined);

    // Back: the dry run releases every dependent, declares, and makes them again.
    r = dba(db, "migrate", "--to legacy --dry-run");
    EXPECT_EQ(r.status, 0) << r.out;
    // The functions must be dropped here, so each dependent first gets a form that calls none of
    // them. CAST(NULL AS type) keeps a column's exact type, so "v on v" stays valid over the
    // emptied V, and FAHRENHEIT keeps its parameters and defaults while only its body goes.
    // Dropping a function also drops its privileges, hence the GRANT statements at the end.
    for (const char* w :
         {"-- Released, so that the functions can be dropped: ",
          "CREATE OR ALTER VIEW V (ID, HEAD, UP) AS SELECT "
          "CAST(NULL AS INTEGER), CAST(NULL AS VARCHAR(80) CHARACTER SET ISO8859_1), CAST(NULL AS VARCHAR(100) "
          "CHARACTER SET UTF8) FROM RDB$DATABASE;",
          "ALTER TABLE T ALTER C5 TYPE VARCHAR(5) CHARACTER SET UTF8 COMPUTED BY (CAST(NULL AS VARCHAR(5) CHARACTER SET "
          "UTF8));",
          "ALTER TABLE T DROP CONSTRAINT WARM;", "ALTER DOMAIN WARMTH DROP CONSTRAINT;", "DROP PACKAGE BODY WEATHER;",
          "SET TERM ^ ;\nALTER PROCEDURE FAHRENHEIT (\n  CELSIUS DOUBLE PRECISION NOT NULL,\n  TAG TYPE OF LABEL = 'x',\n"
          "  NAME VARCHAR(10) CHARACTER SET ISO8859_1 COLLATE FR_FR DEFAULT 'n',\n  SINCE TYPE OF COLUMN T.D = NULL)\n"
          "RETURNS (\n  F DOUBLE PRECISION,\n  NOTE LABEL)\nAS BEGIN SUSPEND; END^\nSET TERM ; ^\n",
          "DROP FUNCTION SUBSTR_80;\n\nDECLARE EXTERNAL FUNCTION SUBSTR_80\n", "-- Made again as they were:\n",
          "ALTER TABLE T ADD CONSTRAINT WARM CHECK (c2f(temp) > -100);",
          "ALTER TRIGGER T_NEXT AS BEGIN NEW.d2 = addday(NEW.d, 1); END^",
          "GRANT EXECUTE ON FUNCTION C2F TO PROCEDURE FAHRENHEIT;\n\nGRANT EXECUTE ON FUNCTION C2F TO PUBLIC;",
          "GRANT EXECUTE ON FUNCTION SUBSTR_80 TO USER SOMEONE WITH GRANT OPTION;"})
        EXPECT_NE(r.out.find(w), std::string::npos) << w << "\n" << r.out;
    // Still four UDRs, so the dry run released and dropped nothing.
    EXPECT_NE(dba(db, "check").out.find("(4 UDR), 0 wrong"), std::string::npos);

    r = dba(db, "migrate", "--to legacy");
    EXPECT_EQ(r.status, 0) << r.out;
    // The report names every dependent it touched, so the user can see what was made again.
    for (const char* w : {"4 declarations moved to legacy declarations", "released and made again: ", "view V",
                          "computed column T.C5", "check constraint WARM", "domain WARMTH", "procedure FAHRENHEIT",
                          "function HEAD_OF", "package WEATHER", "trigger T_NEXT"})
        EXPECT_NE(r.out.find(w), std::string::npos) << w << "\n" << r.out;
    EXPECT_NE(dba(db, "check").out.find("(0 UDR), 0 wrong"), std::string::npos);
    EXPECT_EQ(answers(db.conn()), before);
    // Compares with the definitions taken before the first move, so the full way there and back
    // must leave sources, types, constraints and privileges as they were.
    EXPECT_EQ(definitions(db.conn()), defined);
}

// The same two moves without dependents. Here the declarations themselves are looked at: what the
// legacy form says, such as NULL and lengths, has to be there again after the way through UDRs.
TEST_F(Migrate, BackToLegacyKeepsLengthsAndAnswers) {
    fb::TestDatabase db({});
    db.conn().run_script(kLegacy);
    // One call of each function, with a letter that grows in upper case ('straße' becomes
    // 'STRASSE'), a leap day, and a NULL text.
    const std::string probe =
        "SELECT substr_80('abcdef', 1, 3), u_upper('straße'), c2f(37), "
        "addday(TIMESTAMP '2000-02-28 12:00:00', 1), substr_80(NULL, 1, 2) FROM RDB$DATABASE";
    const auto before = db.conn().query_text(probe);
    ASSERT_EQ(dba(db, "migrate", "--to udr").status, 0);
    EXPECT_EQ(db.conn().query_text(probe), before);
    auto r = dba(db, "migrate", "--to legacy --dry-run");
    EXPECT_EQ(r.status, 0) << r.out;
    // The length comes from the UDR's VARCHAR(80), the only place where it is kept between the two
    // moves.
    EXPECT_NE(r.out.find("DROP FUNCTION SUBSTR_80;\n\nDECLARE EXTERNAL FUNCTION SUBSTR_80\n"
                         "  CSTRING(80) CHARACTER SET ISO8859_1 NULL,"),
              std::string::npos)
        << r.out;
    r = dba(db, "migrate", "--to legacy");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("4 declarations moved to legacy declarations"), std::string::npos) << r.out;
    EXPECT_EQ(db.conn().query_text(probe), before);
    // The same declarations as at the start: lengths, character sets, NULL and FREE_IT.
    const auto check = dba(db, "check");
    EXPECT_EQ(check.status, 0) << check.out;
    // Lengths shorter than the library's count as notes, neither wrong nor warnings, so they do
    // not stand in the way of a move.
    for (const char* w : {"ok      SUBSTR_80 (udflib!mid)", "argument 1 is 80 characters long, ours 32765",
                          "ok      U_UPPER (udflib!u_upper)", "argument 1 is 100 characters long, ours 8191",
                          "(0 UDR), 0 wrong, 0 warnings, 4 notes"})
        EXPECT_NE(check.out.find(w), std::string::npos) << w << "\n" << check.out;
    // With every declaration already legacy, a second move finds nothing to do and says so.
    EXPECT_NE(dba(db, "migrate", "--to legacy").out.find("no declaration of this library to move"), std::string::npos);
}

// Expression indexes over UDRs (which the tool never makes, but a database
// may have) go back to legacy declarations with their name, uniqueness,
// direction, expression and activity. The table only gets new rows: with no
// old row version to remove, the garbage collector computes no key through
// the UDR.
TEST_F(Migrate, BackToLegacyMakesExpressionIndexesAgain) {
    fb::TestDatabase db({});
    db.conn().run_script(kLegacy);
    // The functions must become UDRs before the indexes are made: with an active expression index
    // in place, this move would be refused.
    ASSERT_EQ(dba(db, "migrate").status, 0);
    // TI_UPPER is unique and descending, and "ti head" inactive with a name that needs quotes, so
    // a property lost on the way shows in the definitions. The rows come after the indexes, so
    // TI_UPPER gets its keys through the UDR at each insert.
    db.conn().run_script(R"(
CREATE TABLE ti (id INTEGER, u VARCHAR(40), s VARCHAR(40));
CREATE UNIQUE DESCENDING INDEX ti_upper ON ti COMPUTED BY (u_upper(u));
CREATE INDEX "ti head" ON ti COMPUTED BY (substr_80(s, 0, 2));
ALTER INDEX "ti head" INACTIVE;
COMMIT;
INSERT INTO ti VALUES (1, 'élan', 'abc');
INSERT INTO ti VALUES (2, 'straße', 'abd');
COMMIT;
)");
    const std::string probe = "SELECT id FROM ti WHERE u_upper(u) = 'STRASSE'";
    // Taken while the functions are UDRs; the definitions leave the library's functions out, so
    // they can be compared with those after the move.
    const auto defined = definitions(db.conn());
    ASSERT_EQ(db.conn().query_text(probe), std::vector<std::string>{"2"});
    auto r = dba(db, "migrate", "--to legacy --dry-run");
    for (const char* w :
         {"-- Released, so that the functions can be dropped: expression index TI_UPPER\n", "DROP INDEX TI_UPPER;",
          "CREATE UNIQUE DESCENDING INDEX TI_UPPER ON TI COMPUTED BY (u_upper(u));"})
        EXPECT_NE(r.out.find(w), std::string::npos) << w << "\n" << r.out;
    // An inactive index holds no dependency: the engine lets the function go
    // and the index keeps its expression, to be computed when it is active.
    EXPECT_EQ(r.out.find("ti head"), std::string::npos) << r.out;
    r = dba(db, "migrate", "--to legacy");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(definitions(db.conn()), defined);
    EXPECT_EQ(db.conn().query_text(probe), std::vector<std::string>{"2"});
    db.conn().run_script("ALTER INDEX \"ti head\" ACTIVE;");
    // Activating the index computes its keys, now through the legacy function. 'abc' and 'abd'
    // both give 'ab', which this index, not being unique, must hold twice.
    EXPECT_EQ(db.conn().query_text("SELECT id FROM ti WHERE substr_80(s, 0, 2) = 'ab' ORDER BY id"),
              (std::vector<std::string>{"1", "2"}));
    // The unique index is there and computes its keys through the legacy call.
    EXPECT_THROW(db.conn().execute("INSERT INTO ti VALUES (3, 'ÉLAN', NULL)"), fb::Error);
    EXPECT_NE(dba(db, "check").out.find("(0 UDR), 0 wrong"), std::string::npos);
}

// A view whose query (not only a column) uses a function is refused with its
// reason; a move that fails half way (here: the user owns the view, not the
// function) rolls back every statement.
TEST_F(Migrate, RefusedAndFailedMovesChangeNothing) {
    fb::TestDatabase db({});
    db.conn().run_script(kLegacy);
    ASSERT_EQ(dba(db, "migrate").status, 0);
    // View w calls substr_80 in its WHERE clause, so putting CAST(NULL ...) in place of its
    // columns would not free the function. The grants are for the second half: they let OTHER
    // create a view that calls c2f, without owning c2f.
    db.conn().run_script(R"(
CREATE TABLE t (id INTEGER, s VARCHAR(40), temp DOUBLE PRECISION);
COMMIT;
INSERT INTO t VALUES (1, 'abc', 100);
CREATE VIEW w AS SELECT id FROM t WHERE substr_80(s, 0, 1) = 'a';
GRANT SELECT ON t TO other;
GRANT EXECUTE ON FUNCTION c2f TO other;
GRANT CREATE VIEW TO USER other;
COMMIT;
)");
    auto r = dba(db, "migrate", "--to legacy");
    EXPECT_EQ(r.status, 1) << r.out;
    // This refusal comes before any statement is run, unlike the failure further below. The count
    // of four UDRs after it shows that the functions w does not use stayed as well.
    EXPECT_NE(r.out.find("refused, nothing changed:\n  SUBSTR_80 is used by view W, which cannot be released and made "
                         "again: its query uses the function outside its columns' expressions"),
              std::string::npos)
        << r.out;
    EXPECT_NE(dba(db, "check").out.find("(4 UDR), 0 wrong"), std::string::npos);
    // Without this the next move would be refused for the same reason and never reach the
    // statement that has to fail.
    db.conn().run_script("DROP VIEW w;");

    {
        // View HOT must belong to OTHER, so it is created over a connection of that user. The
        // test's own connection is closed first and opened again afterwards; until reconnect,
        // db.conn() cannot be used.
        fb::ConnectOptions as_other = db.options();
        as_other.user = "OTHER";
        db.conn().close();
        auto other = fb::Connection::attach(db.path(), as_other);
        other.run_script("CREATE VIEW hot (id, f) AS SELECT id, c2f(temp) FROM t;");
        other.close();
        db.reconnect("UTF8");
    }
    const auto defined = definitions(db.conn());
    const std::string probe = "SELECT id, f FROM hot";
    ASSERT_EQ(db.conn().query_text(probe), std::vector<std::string>{"1|212"});
    // OTHER may alter its own view, so releasing HOT succeeds, but dropping a function it does not
    // own fails. The transaction is then left half done and has to be rolled back.
    r = dba(db, "migrate", "--to legacy --user OTHER");
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_NE(r.out.find("failed, nothing changed: "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("no permission for DROP access to FUNCTION"), std::string::npos) << r.out;
    EXPECT_EQ(definitions(db.conn()), defined);
    // Had the release of HOT stayed, the view would select only CAST(NULL ...) from RDB$DATABASE
    // and answer NULL|NULL instead of 1|212.
    EXPECT_EQ(db.conn().query_text(probe), std::vector<std::string>{"1|212"});
    EXPECT_NE(dba(db, "check").out.find("(4 UDR), 0 wrong"), std::string::npos);
}

// Two grades of trouble: addday lacks FREE_IT, which is wrong and stops a move whatever the
// options, and mid lacks NULL on its first argument, a warning that the user may accept. C2F is
// right and shows whether a refusal holds for all declarations.
TEST_F(Migrate, WrongDeclarationsAndWarningsRefuseTheMove) {
    fb::TestDatabase db({});
    db.conn().run_script(R"(
DECLARE EXTERNAL FUNCTION c2f DOUBLE PRECISION NULL RETURNS DOUBLE PRECISION FREE_IT
  ENTRY_POINT 'c2f' MODULE_NAME 'udflib';
DECLARE EXTERNAL FUNCTION mid CSTRING(80), INTEGER NULL, INTEGER NULL
  RETURNS CSTRING(80) FREE_IT ENTRY_POINT 'mid' MODULE_NAME 'udflib';
DECLARE EXTERNAL FUNCTION addday TIMESTAMP NULL, INTEGER NULL RETURNS TIMESTAMP
  ENTRY_POINT 'addday' MODULE_NAME 'udflib';
)");
    // The option is given on purpose, to show that it does not cover a wrong declaration.
    auto r = dba(db, "migrate", "--accept-warnings");
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_NE(r.out.find("ADDDAY is wrong: the result is passed by reference, the entry point needs by reference, FREE_IT"),
              std::string::npos)
        << r.out;
    EXPECT_NE(dba(db, "check").out.find("(0 UDR)"), std::string::npos);

    // With the wrong declaration gone, only the warning about mid is left to refuse the move.
    db.conn().run_script("DROP EXTERNAL FUNCTION addday;");
    // mid lacks NULL: as a UDR, mid(NULL, ...) would answer NULL instead of ''.
    r = dba(db, "migrate");
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_NE(r.out.find("MID: argument 1 is declared without NULL"), std::string::npos) << r.out;
    // The refusal has to name the option that lets the move go on.
    EXPECT_NE(r.out.find("--accept-warnings"), std::string::npos) << r.out;
    EXPECT_NE(dba(db, "check").out.find("(0 UDR)"), std::string::npos);
    r = dba(db, "migrate", "--accept-warnings");
    EXPECT_EQ(r.status, 0) << r.out;
    // The accepted change is real: mid(NULL, 0, 2) now answers NULL. The other two calls answer as
    // usual, 'cde' being three characters of 'abcdef' from position 2, counted from 0.
    EXPECT_EQ(db.conn().query_text("SELECT mid(NULL, 0, 2), mid('abcdef', 2, 3), c2f(100) FROM RDB$DATABASE"),
              std::vector<std::string>{"NULL|cde|212"});
}

}  // namespace
