// udflib-dba migrate on real databases: legacy declarations that a view, a
// procedure, a trigger, a computed column, an expression index and a check
// constraint use become UDRs in one transaction, and every one of them
// answers as before; back to legacy declarations where nothing uses them;
// wrong declarations and warnings refuse the move.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "fbdb.h"
#include "support/dba_run.h"
#include "support/engine_suite.h"

namespace {

using fbtest::dba;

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

const char kDependents[] = R"(
CREATE TABLE t (id INTEGER NOT NULL, s VARCHAR(40), u VARCHAR(40), d TIMESTAMP, d2 TIMESTAMP, temp DOUBLE PRECISION,
  c COMPUTED BY (substr_80(s, 1, 2)),
  CONSTRAINT warm CHECK (c2f(temp) > -100));
CREATE INDEX t_upper ON t COMPUTED BY (u_upper(u));
CREATE VIEW v (id, head, up) AS SELECT id, substr_80(s, 0, 3), u_upper(u) FROM t;
SET TERM ^;
CREATE PROCEDURE fahrenheit (celsius DOUBLE PRECISION) RETURNS (f DOUBLE PRECISION) AS
BEGIN f = c2f(celsius); SUSPEND; END^
CREATE TRIGGER t_next FOR t BEFORE INSERT AS BEGIN NEW.d2 = addday(NEW.d, 1); END^
SET TERM ;^
COMMIT;
)";

// What every dependent answers, a new row through the trigger included, and
// whether the check constraint still refuses.
std::vector<std::string> answers(fb::Connection& c) {
    std::vector<std::string> out;
    if (c.query_text("SELECT COUNT(*) FROM t") == std::vector<std::string>{"0"}) {
        c.execute("INSERT INTO t (id, s, u, d, temp) VALUES (1, 'abcdef', 'élan', TIMESTAMP '2009-09-25 14:05:09', 37)");
        c.execute("INSERT INTO t (id, s, u, d, temp) VALUES (2, NULL, NULL, NULL, NULL)");
    }
    auto add = [&](const std::string& sql) {
        for (auto& r : c.query_text(sql)) out.push_back(sql + " -> " + r);
    };
    c.execute("DELETE FROM t WHERE id = 3");
    c.execute("INSERT INTO t (id, s, u, d, temp) VALUES (3, 'xyz', 'straße', TIMESTAMP '2000-02-28 00:00:00', 0)");
    add("SELECT id, head, up FROM v ORDER BY id");
    add("SELECT f FROM fahrenheit(37)");
    add("SELECT id, c, d2 FROM t ORDER BY id");
    add("SELECT id FROM t WHERE u_upper(u) = 'ÉLAN'");
    add("SELECT COALESCE(RDB$INDEX_INACTIVE, 0) FROM RDB$INDICES WHERE RDB$INDEX_NAME = 'T_UPPER'");
    try {
        c.execute("INSERT INTO t (id, temp) VALUES (4, -80)");
        out.push_back("cold row taken");
    } catch (const fb::Error& e) {
        out.push_back(std::string("cold row refused: ") +
                      (std::string(e.what()).find("WARM") != std::string::npos ? "WARM" : e.what()));
    }
    return out;
}

struct Migrate : fbtest::EngineTest {};

TEST_F(Migrate, LegacyToUdrKeepsEveryDependentAnswering) {
    fb::TestDatabase db({});
    db.conn().run_script(kLegacy);
    db.conn().run_script(kDependents);
    const auto before_all = answers(db.conn());
    ASSERT_EQ(before_all.size(), 10u);
    EXPECT_EQ(before_all[0], "SELECT id, head, up FROM v ORDER BY id -> 1|abc|ÉLAN");
    EXPECT_EQ(before_all[6], "SELECT id, c, d2 FROM t ORDER BY id -> 3|yz|2000-02-29 00:00:00.0000");
    EXPECT_EQ(before_all[9], "cold row refused: WARM");

    // The engine's garbage collector crashes computing an expression index's
    // key through a UDR (udr_index_gc_test): the move is refused while the
    // index exists.
    {
        const auto r = dba(db, "migrate");
        EXPECT_EQ(r.status, 1) << r.out;
        EXPECT_NE(r.out.find("U_UPPER is used by expression index T_UPPER: the engine's garbage collector crashes"),
                  std::string::npos)
            << r.out;
        EXPECT_NE(dba(db, "check").out.find("(0 UDR)"), std::string::npos);
    }
    db.conn().run_script("DROP INDEX t_upper;");
    const auto before = answers(db.conn());

    // The dry run prints the script and changes nothing.
    auto r = dba(db, "migrate", "--dry-run");
    EXPECT_EQ(r.status, 0) << r.out;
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
    const auto check = dba(db, "check");
    EXPECT_EQ(check.status, 0) << check.out;
    for (const char* w : {"ok      SUBSTR_80 (udflib_udr!mid, UDR)", "argument 1 is 80 characters long",
                          "ok      U_UPPER (udflib_udr!u_upper, UDR)", "argument 1 is 100 characters long",
                          "4 declarations of this library checked (4 UDR), 0 wrong"})
        EXPECT_NE(check.out.find(w), std::string::npos) << w << "\n" << check.out;
    EXPECT_EQ(answers(db.conn()), before);

    // A UDR that other objects use cannot go back in place: refused, nothing changed.
    r = dba(db, "migrate", "--to legacy");
    EXPECT_EQ(r.status, 1) << r.out;
    for (const char* w :
         {"refused, nothing changed:", "SUBSTR_80 is used by ", "computed column T.C", "view V", "C2F is used by ",
          "check constraint WARM", "procedure FAHRENHEIT", "ADDDAY is used by trigger T_NEXT"})
        EXPECT_NE(r.out.find(w), std::string::npos) << w << "\n" << r.out;
    EXPECT_NE(dba(db, "check").out.find("(4 UDR), 0 wrong"), std::string::npos);
    EXPECT_EQ(answers(db.conn()), before);
}

TEST_F(Migrate, BackToLegacyKeepsLengthsAndAnswers) {
    fb::TestDatabase db({});
    db.conn().run_script(kLegacy);
    const std::string probe =
        "SELECT substr_80('abcdef', 1, 3), u_upper('straße'), c2f(37), "
        "addday(TIMESTAMP '2000-02-28 12:00:00', 1), substr_80(NULL, 1, 2) FROM RDB$DATABASE";
    const auto before = db.conn().query_text(probe);
    ASSERT_EQ(dba(db, "migrate", "--to udr").status, 0);
    EXPECT_EQ(db.conn().query_text(probe), before);
    auto r = dba(db, "migrate", "--to legacy --dry-run");
    EXPECT_EQ(r.status, 0) << r.out;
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
    for (const char* w : {"ok      SUBSTR_80 (udflib!mid)", "argument 1 is 80 characters long, ours 32765",
                          "ok      U_UPPER (udflib!u_upper)", "argument 1 is 100 characters long, ours 8191",
                          "(0 UDR), 0 wrong, 0 warnings, 4 notes"})
        EXPECT_NE(check.out.find(w), std::string::npos) << w << "\n" << check.out;
    EXPECT_NE(dba(db, "migrate", "--to legacy").out.find("no declaration of this library to move"), std::string::npos);
}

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
    auto r = dba(db, "migrate", "--accept-warnings");
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_NE(r.out.find("ADDDAY is wrong: the result is passed by reference, the entry point needs by reference, FREE_IT"),
              std::string::npos)
        << r.out;
    EXPECT_NE(dba(db, "check").out.find("(0 UDR)"), std::string::npos);

    db.conn().run_script("DROP EXTERNAL FUNCTION addday;");
    // mid lacks NULL: as a UDR, mid(NULL, ...) would answer NULL instead of ''.
    r = dba(db, "migrate");
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_NE(r.out.find("MID: argument 1 is declared without NULL"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("--accept-warnings"), std::string::npos) << r.out;
    EXPECT_NE(dba(db, "check").out.find("(0 UDR)"), std::string::npos);
    r = dba(db, "migrate", "--accept-warnings");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(db.conn().query_text("SELECT mid(NULL, 0, 2), mid('abcdef', 2, 3), c2f(100) FROM RDB$DATABASE"),
              std::vector<std::string>{"NULL|cde|212"});
}

}  // namespace
