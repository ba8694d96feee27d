// BLOB text functions through a real Firebird engine, on BLOBs of sub-types 0
// and 1 stored by the client in segments of 1 to 65,535 bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "fbdb.h"
#include "support/bytes.h"
#include "support/engine_suite.h"
#include "support/text_counts.h"

namespace {

using fb::Param;

class BlobTextEngine : public fbtest::EngineSuite<BlobTextEngine> {
protected:
    static void SetUpTestSuite() {
        open(fb::library_scripts(fb::Binding::Legacy), "t",
             "CREATE TABLE t (id INTEGER, b BLOB SUB_TYPE 0, c BLOB SUB_TYPE TEXT CHARACTER SET NONE)");
    }
    static void store(const std::string& bytes, std::size_t seg, std::size_t cseg) {
        conn().execute("DELETE FROM t");
        conn().execute("INSERT INTO t (id, b, c) VALUES (1, ?, ?)", {Param::blob(bytes, seg), Param::blob(bytes, cseg)});
    }
    static fb::Row row(const std::string& sql) {
        auto rows = conn().query(sql);
        EXPECT_EQ(rows.size(), 1u);
        return rows.empty() ? fb::Row{} : rows[0];
    }
    static void expect_truncation(const std::string& sql) {
        try {
            conn().query(sql);
            ADD_FAILURE() << sql << ": no error";
        } catch (const fb::Error& e) {
            EXPECT_NE(std::string(e.what()).find("string right truncation"), std::string::npos) << e.what();
        }
    }
};

// n bytes of words ("w<i>") between blanks and tabs, in lines ending with
// "\r\n" or a bare "\n", the last byte a 'Z' found nowhere else: the whole
// BLOB is its text.
std::string text_of(std::size_t n) {
    std::string s;
    s.reserve(n + 16);
    for (std::size_t i = 0; s.size() < n; ++i) {
        s += "w" + std::to_string(i);
        s += i % 13 == 12 ? (i % 2 ? "\r\n" : "\n") : i % 5 == 4 ? "\t" : " ";
    }
    s.resize(n);
    if (n) s.back() = 'Z';
    return s;
}

// What the functions should answer, computed plainly from the text.
struct Model {
    long words = 0, lines = 0;
    std::string last_line, replaced, excel;
    explicit Model(const std::string& s) {
        const testdata::TextCounts n = testdata::count_words_and_lines(s);
        words = n.words;
        lines = n.lines;
        last_line = s.substr(s.rfind('\n') == std::string::npos ? 0 : s.rfind('\n') + 1);
        for (char c : s) replaced += c == 'w' ? std::string("WW") : std::string(1, c);
        excel = "\"";
        for (char c : s)
            if (c != '\r' && excel.size() < 31'998) excel += c;
        excel += "\"";
    }
};

struct Stored {
    std::size_t size, segment;
};
const Stored kStored[] = {
    {0, 100},       {1, 1},     {65535, 65535}, {65535, 1000},       {65536, 65535},
    {65537, 65535}, {65537, 1}, {65537, 4096},  {10'000'000, 65535}, {10'000'000, 4096},
};

std::string num(std::size_t v) { return std::to_string(v); }

// Every function over every stored size, sub-type 0 (b) and 1 (c) alike.
TEST_F(BlobTextEngine, EveryFunctionOnEveryStoredSize) {
    for (auto& s : kStored) {
        SCOPED_TRACE(testing::Message() << s.size << " bytes in segments of " << s.segment);
        const std::string text = text_of(s.size);
        const Model m(text);
        store(text, s.segment, s.segment >= 65535 ? 4093 : 65535);
        const std::size_t n = s.size, half = n / 2;
        for (const char* col : {"b", "c"}) {
            SCOPED_TRACE(col);
            const std::string b = col;
            const auto r = row("SELECT b_strpos('Z', " + b + "), b_textpos('z', " + b + "), blobsubstr(" + b +
                               ", 'Z'), blobwordcount(" + b + "), bloblinecount(" + b + "), blobline(" + b + ", " +
                               num(m.lines) + "), blobleft(" + b + ", 20), blobright(" + b + ", 5), blobmid(" + b +
                               ", " + num(half) + ", 10), r_blobmid(" + b + ", " + num(half + 1) + ", 10), " +
                               "blobcompare(b, c), b_strcmp(c, b), excelblob(" + b + ") FROM t");
            ASSERT_EQ(r.size(), 13u);
            EXPECT_EQ(r[0].text, num(n));
            EXPECT_EQ(r[1].text, num(n));
            EXPECT_EQ(r[2].text, n ? num(n - 1) : "-1");
            EXPECT_EQ(r[3].text, num(m.words));
            EXPECT_EQ(r[4].text, num(m.lines));
            EXPECT_EQ(r[5].text, m.last_line);
            EXPECT_EQ(r[6].text, text.substr(0, 20));
            EXPECT_EQ(r[7].text, text.substr(n - std::min<std::size_t>(n, 5)));
            EXPECT_EQ(r[8].text, text.substr(half, 10));
            EXPECT_EQ(r[9].text, text.substr(half, 10));
            EXPECT_EQ(r[10].text, "1");
            EXPECT_EQ(r[11].text, "0");
            EXPECT_TRUE(r[12].text == m.excel) << r[12].text.size();
        }
        // The replaced text read back byte for byte, in 65,535-byte segments.
        const auto r =
            row("SELECT blobreplacestring(b, 'w', 'WW', 1, 0), blobsize(blobreplacestring(c, 'w', 'WW', 1, 0)), "
                "blobsegmentcount(blobreplacestring(b, 'w', 'WW', 1, 0)) FROM t");
        ASSERT_EQ(r.size(), 3u);
        EXPECT_TRUE(r[0].text == m.replaced) << r[0].text.size() << " bytes, " << m.replaced.size() << " expected";
        EXPECT_EQ(r[1].text, num(m.replaced.size()));
        EXPECT_EQ(r[2].text, num(std::max<std::size_t>(1, (m.replaced.size() + 65534) / 65535)));
    }
}

// A NUL ends the text and trailing white space is not part of it, however
// many segments they span; positions of the cuts still count over the BLOB.
TEST_F(BlobTextEngine, NulAndTrailingWhiteSpaceOverSegments) {
    const std::string head = text_of(40'000);
    std::string tail(30'000, ' ');
    for (std::size_t i = 0; i < tail.size(); i += 3) tail[i] = "\t\r\n"[i % 3 == 0 ? (i / 3) % 3 : 0];
    const std::string with_nul = head + '\0' + testdata::pattern_bytes(30'000);
    for (std::size_t seg : {1000u, 65535u}) {
        SCOPED_TRACE(seg);
        store(head + tail, seg, 7);
        auto r =
            row("SELECT b_strpos('Z', b), bloblinecount(c), blobcompare(b, c), '[' || blobright(b, 3) || ']', "
                "octet_length(blobleft(b, 32765)), blobreplacestring(c, 'Z', 'end', 0, 0) FROM t");
        ASSERT_EQ(r.size(), 6u);
        EXPECT_EQ(r[0].text, "40000");
        EXPECT_EQ(r[1].text, num(Model(head).lines));
        EXPECT_EQ(r[2].text, "1");
        EXPECT_EQ(r[3].text, "[" + tail.substr(tail.size() - 3) + "]");
        EXPECT_EQ(r[4].text, "32765");
        EXPECT_TRUE(r[5].text == head.substr(0, head.size() - 1) + "end");
        store(with_nul, seg, 4096);
        r =
            row("SELECT b_strpos('Z', b), blobsize(blobreplacestring(b, 'q', 'r', 1, 0)), blobwordcount(c), "
                "blobline(b, 100000), octet_length(blobmid(b, 40002, 1000)) FROM t");
        ASSERT_EQ(r.size(), 5u);
        EXPECT_EQ(r[0].text, "40000");
        EXPECT_EQ(r[1].text, "40000");
        EXPECT_EQ(r[2].text, num(Model(head).words));
        EXPECT_EQ(r[3].text, "");
        // Behind the NUL the cut returns the BLOB's own bytes up to their next NUL.
        EXPECT_EQ(r[4].text, num(std::min<std::size_t>(1000, with_nul.find('\0', 40'002) - 40'002)));
    }
}

// Patterns up to the longest CSTRING argument, found or longer than the text.
TEST_F(BlobTextEngine, PatternsOfThirtyTwoKilobytes) {
    const std::string text = text_of(100'000);
    const std::string pattern = text.substr(50'000, 32'765);
    const std::string cast = "CAST(? AS VARCHAR(32765) CHARACTER SET NONE)";
    for (std::size_t stored : {100'000u, 30'000u}) {
        SCOPED_TRACE(stored);
        store(stored == 100'000 ? text : text_of(stored), 65535, 4096);
        const bool found = stored == 100'000;
        const auto rows =
            conn().query("SELECT b_strpos(" + cast + ", b), b_textpos(" + cast + ", c), blobsubstr(c, " + cast +
                             "), blobsize(blobreplacestring(b, " + cast + ", 'x', 1, 0)) FROM t",
                         {Param::text(pattern), Param::text(pattern), Param::text(pattern), Param::text(pattern)});
        ASSERT_EQ(rows.size(), 1u);
        ASSERT_EQ(rows[0].size(), 4u);
        EXPECT_EQ(rows[0][0].text, found ? "50001" : "0");
        EXPECT_EQ(rows[0][1].text, found ? "50001" : "0");
        EXPECT_EQ(rows[0][2].text, found ? "50000" : "-1");
        EXPECT_EQ(rows[0][3].text, num(found ? 100'000 - 32'765 + 1 : 30'000));
    }
}

// Results longer than a string value can hold are the engine's truncation
// error, on a 10 MB BLOB too (never a length wrapped to 16 bits).
TEST_F(BlobTextEngine, OverlongResultsAreTruncationErrors) {
    const std::string one_line = testdata::printable_bytes(10'000'000);
    store(one_line, 65535, 4096);
    for (const char* sql : {"SELECT blobline(b, 1) FROM t", "SELECT blobleft(b, 10000000) FROM t",
                            "SELECT blobright(c, 65536) FROM t", "SELECT blobmid(b, 100, 65537) FROM t",
                            "SELECT r_blobmid(c, 1, 2147483647) FROM t", "SELECT blobleft(b, 32766) FROM t"})
        expect_truncation(sql);
    const auto r =
        row("SELECT octet_length(blobleft(b, 32765)), octet_length(blobright(c, 32765)), "
            "octet_length(excelblob(b)), bloblinecount(b), blobwordcount(c) FROM t");
    ASSERT_EQ(r.size(), 5u);
    EXPECT_EQ(r[0].text, "32765");
    EXPECT_EQ(r[1].text, "32765");
    EXPECT_EQ(r[2].text, "31999");
    EXPECT_EQ(r[3].text, "1");
    EXPECT_EQ(r[4].text, "1");
}

// Thousands of calls of every function in one statement: the server's result
// buffers go back to the server, working memory to malloc (a server buffer
// given to free() would take the engine down).
TEST_F(BlobTextEngine, ManyRowsThroughTheServersAllocator) {
    conn().execute("DELETE FROM t");
    conn().execute(
        "EXECUTE BLOCK AS DECLARE i INTEGER = 0; BEGIN WHILE (i < 3000) DO BEGIN "
        "INSERT INTO t (id, b, c) VALUES (:i, 'Line one ' || :i || ASCII_CHAR(13) || ASCII_CHAR(10) || 'Line two', "
        "'line ONE ' || :i); i = i + 1; END END");
    const auto r = row(
        "SELECT SUM(b_strpos('two', b)), SUM(b_textpos('ONE', b)), SUM(blobsubstr(c, 'ONE')), SUM(blobwordcount(b)), "
        "SUM(bloblinecount(b)), SUM(b_strcmp(b, c)), SUM(blobcompare(b, b)), "
        "SUM(octet_length(blobline(b, 2))), SUM(blobsize(blobreplacestring(b, 'LINE', 'x', 1, 1))), "
        "SUM(octet_length(excelblob(b))), SUM(octet_length(blobmid(b, 5, 3))), SUM(octet_length(r_blobmid(b, 6, 3))), "
        "SUM(octet_length(blobleft(c, 4))), SUM(octet_length(blobright(c, 3))) FROM t");
    ASSERT_EQ(r.size(), 14u);
    // The numbers 0..2999 take 10 + 90*2 + 900*3 + 2000*4 = 10,890 bytes.
    const long digits = 10'890;
    const std::vector<std::string> want = {
        num(3000 * 17 + digits),  // "Line one <i>\r\nLine two": 'two' at 17 + digits
        num(3000 * 6),            // b_textpos('ONE') in "LINE ONE"
        num(3000 * 5),            // blobsubstr(c, 'ONE') 0-based
        num(3000 * 5),            // words: Line one <i>\r Line two
        num(3000 * 2),
        num(3000 * 1),  // 'line ONE' sorts after 'Line one'
        num(3000),
        num(3000 * 8),            // "Line two"
        num(3000 * 13 + digits),  // "x one <i>\r\nx two"
        num(3000 * 20 + digits),  // the CR dropped, two marks
        num(3000 * 3),
        num(3000 * 3),
        num(3000 * 4),
        num(3000 * 3),
    };
    for (std::size_t k = 0; k < want.size(); ++k) EXPECT_EQ(r[k].text, want[k]) << "column " << k;
}

}  // namespace
