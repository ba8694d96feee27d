// The client wrapper the engine tests stand on: printing rules, values of
// every type as the engine delivers them, parameters, BLOBs written in
// segments, scripts and error texts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fbdb.h"
#include "support/engine_suite.h"

namespace {

// Checks the wrapper in two stages: the printing functions are called directly with hand-made
// cells, then real queries run through a connection and their rows are compared with expected
// text. The engine tests share a fixture whose database member is built anew for each test, so a
// test creates the tables it needs and relies on nothing left by another. Results come back either
// as raw cells, where bytes and the null flag can be examined, or as printed rows with columns
// joined by a bar.
struct EscapeCase {
    std::string in, out;
};

TEST(FbdbPrinting, EscapesControlBytesBackslashAndMalformedUtf8) {
    // In a malformed sequence each byte is escaped on its own, so the three bytes E0 80 AF give
    // three escapes, while well-formed multi-byte characters pass unchanged. The input with a NUL
    // needs its explicit length 3, because construction from a plain literal would stop after "a".
    const EscapeCase cases[] = {
        {"abc", "abc"},
        {"a\\b", "a\\\\b"},
        {std::string("a\0b", 3), "a\\x00b"},
        {"\n\t\x1F", "\\x0A\\x09\\x1F"},
        {"\x7F", "\\x7F"},
        {"\xC3\xA4", "\xC3\xA4"},                  // ä
        {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},  // U+1F600
        {"\xE4", "\\xE4"},                         // a Latin-1 byte
        {"\xC3", "\\xC3"},                         // cut short
        {"\xE2\x82", "\\xE2\\x82"},
        {"\xC0\x80", "\\xC0\\x80"},                    // overlong
        {"\xE0\x80\xAF", "\\xE0\\x80\\xAF"},           // overlong
        {"\xED\xA0\x80", "\\xED\\xA0\\x80"},           // surrogate
        {"\xF4\x90\x80\x80", "\\xF4\\x90\\x80\\x80"},  // above U+10FFFF
        {"\x80x", "\\x80x"},                           // stray continuation byte
    };
    for (const auto& c : cases) EXPECT_EQ(fb::escape(c.in), c.out) << c.out;
    // The null flag decides, not the text: both cells hold an empty string, yet one prints NULL
    // and the other (empty).
    EXPECT_EQ(fb::format_cell({true, ""}), "NULL");
    EXPECT_EQ(fb::format_cell({false, ""}), "(empty)");
    EXPECT_EQ(fb::format_row({{false, "a"}, {true, ""}, {false, ""}}), "a|NULL|(empty)");
}

class FbdbEngine : public fbtest::EngineTest {
protected:
    // GoogleTest constructs the fixture for each test after the suite's set-up has run, so this
    // member can rely on that set-up.
    fb::TestDatabase db{{}};
};

struct ValueCase {
    const char* expr;
    const char* printed;
};

TEST_F(FbdbEngine, PrintsEveryTypeAsTheTestFilesSpellIt) {
    // Several values sit on edges. -0.05 is stored as -5 with scale 2, and -5 / 100 is 0 in
    // integers, which would lose the sign. The NUMERIC(18,4) case holds the smallest 64-bit
    // integer, whose negation overflows. CHAR pads by characters, not bytes: a two-byte ä in
    // CHAR(3) gets two spaces, four bytes in all. The FLOAT 1.1 must be printed with single
    // precision, since widened to double it shows extra digits.
    const ValueCase cases[] = {
        {"CAST(12.34 AS NUMERIC(9,2))", "12.34"},
        {"CAST(-1.5 AS NUMERIC(4,1))", "-1.5"},
        {"CAST(-0.05 AS NUMERIC(18,2))", "-0.05"},
        {"CAST(-922337203685477.5808 AS NUMERIC(18,4))", "-922337203685477.5808"},
        {"CAST(-9223372036854775808 AS BIGINT)", "-9223372036854775808"},
        {"CAST(-32768 AS SMALLINT)", "-32768"},
        {"CAST(1e20 AS DOUBLE PRECISION)", "1e+20"},
        {"CAST(0.1 AS DOUBLE PRECISION)", "0.1"},
        {"CAST(-273.15 AS DOUBLE PRECISION)", "-273.15"},
        {"CAST(100 AS DOUBLE PRECISION)", "100"},
        {"CAST(1.1 AS FLOAT)", "1.1"},
        {"TIMESTAMP '0001-01-01 00:00:00'", "0001-01-01 00:00:00.0000"},
        {"TIMESTAMP '9999-12-31 23:59:59.9999'", "9999-12-31 23:59:59.9999"},
        {"DATE '2009-09-25'", "2009-09-25"},
        {"TIME '14:05:09.5'", "14:05:09.5000"},
        {"FALSE", "false"},
        {"1 = 1", "true"},
        {"CAST('ab' AS CHAR(4))", "ab  "},
        {"CAST(_utf8 '\xC3\xA4' AS CHAR(3))", "\xC3\xA4  "},
        {"CAST('x' AS CHAR(2) CHARACTER SET ISO8859_1)", "x "},
        {"CAST('' AS VARCHAR(5))", "(empty)"},
        {"CAST(NULL AS VARCHAR(5))", "NULL"},
        {"CAST(NULL AS BLOB)", "NULL"},
        {"ASCII_CHAR(0) || 'a' || ASCII_CHAR(13)", "\\x00a\\x0D"},
        {"CAST(X'E4' AS VARCHAR(1) CHARACTER SET OCTETS)", "\\xE4"},
        {"CAST('a|b' AS BLOB SUB_TYPE TEXT)", "a|b"},
        {"CAST('' AS BLOB SUB_TYPE TEXT)", "(empty)"},
    };
    for (const auto& c : cases) {
        const auto rows = db.conn().query_text(std::string("SELECT ") + c.expr + " FROM RDB$DATABASE");
        // Guards the access to rows[0] below; a failure here ends the test, so later cases are not
        // run.
        ASSERT_EQ(rows.size(), 1u) << c.expr;
        EXPECT_EQ(rows[0], c.printed) << c.expr;
    }
}

TEST_F(FbdbEngine, FetchesEveryRowAndColumn) {
    EXPECT_EQ(db.conn().query_text("SELECT 1, 'a' FROM RDB$DATABASE UNION ALL SELECT 2, NULL FROM RDB$DATABASE"),
              (std::vector<std::string>{"1|a", "2|NULL"}));
    EXPECT_TRUE(db.conn().query_text("SELECT 1 FROM RDB$DATABASE WHERE 1 = 0").empty());
    // EXECUTE BLOCK and RETURNING hand back their values as one row.
    EXPECT_EQ(db.conn().query_text("EXECUTE BLOCK RETURNS (x INTEGER) AS BEGIN x = 7; SUSPEND; END"),
              (std::vector<std::string>{"7"}));
}

// The total length in bytes and the length of the pieces in which the parameter is written.
struct BlobCase {
    std::size_t size, segment;
};

TEST_F(FbdbEngine, BlobParametersArriveWholeInAnySegmentSize) {
    db.conn().execute("CREATE TABLE b (id INTEGER, data BLOB SUB_TYPE BINARY)");
    // A segment's length is a 16-bit number, so 65535 is the largest: 65536 bytes then need a
    // second segment of one byte. 100000 bytes in sevens make 14285 full segments and a last one
    // of 5, while 10 MiB divides evenly into 320. Size 0 must arrive as an empty BLOB, not as
    // NULL.
    const BlobCase cases[] = {{0, 1}, {1, 1}, {65535, 65535}, {65536, 65535}, {100000, 7}, {10u << 20, 32768}};
    int id = 0;
    for (const auto& c : cases) {
        std::string data(c.size, '\0');
        // i * 7 alone repeats every 256 bytes; adding i / 251 shifts the pattern, so byte 0 is 0
        // but byte 256 is 1. Misplaced or repeated segments are thus more likely to show.
        for (std::size_t i = 0; i < c.size; ++i) data[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
        ++id;
        db.conn().execute("INSERT INTO b VALUES (?, ?)", {fb::Param::int64(id), fb::Param::blob(data, c.segment)});
        // The length is computed by the server and the bytes are fetched by the client, which
        // helps tell a fault in writing from one in reading.
        const auto rows = db.conn().query("SELECT OCTET_LENGTH(data), data FROM b WHERE id = ?", {fb::Param::int64(id)});
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0][0].text, std::to_string(c.size)) << "server's length, segment " << c.segment;
        // Compared inside EXPECT_TRUE so that a mismatch does not print megabytes of binary data.
        EXPECT_TRUE(rows[0][1].text == data) << "bytes read back, size " << c.size << " segment " << c.segment;
    }
}

TEST_F(FbdbEngine, ScalarParametersAndTextIntoABlob) {
    db.conn().execute("CREATE TABLE p (i BIGINT, d DOUBLE PRECISION, s VARCHAR(20), t BLOB SUB_TYPE TEXT)");
    db.conn().execute("INSERT INTO p VALUES (?, ?, ?, ?)", {fb::Param::int64(-5), fb::Param::dbl(2.5),
                                                            fb::Param::text("\xC3\xA4x"), fb::Param::text("long")});
    // A NULL parameter has to be accepted for each of the four column types, the BLOB included.
    db.conn().execute("INSERT INTO p VALUES (?, ?, ?, ?)",
                      {fb::Param::null(), fb::Param::null(), fb::Param::null(), fb::Param::null()});
    // The explicit NULLS LAST fixes the row order that the expected list depends on.
    EXPECT_EQ(db.conn().query_text("SELECT i, d, s, t FROM p ORDER BY i NULLS LAST"),
              (std::vector<std::string>{"-5|2.5|\xC3\xA4x|long", "NULL|NULL|NULL|NULL"}));
    EXPECT_THROW(db.conn().execute("INSERT INTO p (i) VALUES (?)"), fb::Error);  // parameter missing
}

TEST_F(FbdbEngine, ScriptsHonourTerminatorsCommitAndRollback) {
    // The procedure body contains semicolons, so the terminator is switched to ^ around it;
    // splitting at each semicolon would cut the body apart. The last INSERT spans two lines and
    // has no COMMIT after it.
    db.conn().run_script(R"(-- a comment line
CREATE TABLE s (a INTEGER);
COMMIT;
SET TERM ^ ;
CREATE PROCEDURE twice (x INTEGER) RETURNS (y INTEGER) AS
BEGIN
  y = x * 2;
  SUSPEND;
END^
SET TERM ; ^
INSERT INTO s VALUES (1);
COMMIT;
INSERT INTO s VALUES (2);
ROLLBACK;
INSERT INTO s
  VALUES (3);
)");
    // Row 2 was rolled back, and row 3 must be visible on this connection although the script
    // never commits it.
    EXPECT_EQ(db.conn().query_text("SELECT a FROM s ORDER BY a"), (std::vector<std::string>{"1", "3"}));
    EXPECT_EQ(db.conn().query_text("SELECT y FROM twice(21)"), (std::vector<std::string>{"42"}));
}

TEST_F(FbdbEngine, ErrorsCarryTheServersWholeMessage) {
    try {
        db.conn().query("SELECT * FROM no_such_table");
        FAIL() << "no error";
    } catch (const fb::Error& e) {
        const std::string m = e.what();
        EXPECT_NE(m.find("Table unknown"), std::string::npos) << m;
        // The server folds unquoted identifiers to upper case, hence the different spelling from
        // the query.
        EXPECT_NE(m.find("NO_SUCH_TABLE"), std::string::npos) << m;
    }
    try {
        db.conn().run_script("CREATE TABLE ok1 (a INTEGER);\nSELEC 1 FROM RDB$DATABASE;\n", "x.sql");
        FAIL() << "no error";
    } catch (const fb::Error& e) {
        const std::string m = e.what();
        // rfind with position 0 tests for a prefix: the message must start with the script name
        // passed in and the line of the failing statement, here the second.
        EXPECT_EQ(m.rfind("x.sql:2: ", 0), 0u) << m;
        EXPECT_NE(m.find("Token unknown"), std::string::npos) << m;
    }
    // A failed statement leaves the connection usable.
    EXPECT_EQ(db.conn().query_text("SELECT 1 FROM RDB$DATABASE"), (std::vector<std::string>{"1"}));
}

TEST_F(FbdbEngine, ConnectionCharacterSetDecidesTheBytes) {
    db.conn().execute("CREATE TABLE c (v VARCHAR(5) CHARACTER SET ISO8859_1)");
    db.conn().execute("INSERT INTO c VALUES ('\xC3\xA4')");
    // The two UTF-8 bytes sent are stored as the single byte E4, so the length is 1, and reading
    // converts it back to two bytes.
    EXPECT_EQ(db.conn().query_text("SELECT v, OCTET_LENGTH(v) FROM c"), (std::vector<std::string>{"\xC3\xA4|1"}));
    db.reconnect("NONE");
    // With NONE the server does not convert, so the stored byte E4 arrives as it is and is escaped
    // as malformed UTF-8.
    EXPECT_EQ(db.conn().query_text("SELECT v FROM c"), (std::vector<std::string>{"\\xE4"}));
    db.reconnect("WIN1251");
    EXPECT_THROW(db.conn().query_text("SELECT v FROM c"), fb::Error);  // no ä in Windows-1251
}

}  // namespace
