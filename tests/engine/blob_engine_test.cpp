// BLOB access through a real Firebird engine, on BLOBs stored by the client in
// segments of a chosen size.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fbdb.h"
#include "support/bytes.h"
#include "support/engine_suite.h"

namespace {

using fb::Param;
using testdata::pattern_bytes;
using testdata::printable_bytes;  // a text that is the whole BLOB

std::size_t segments(std::size_t size, std::size_t seg) { return (size + seg - 1) / seg; }

class BlobEngine : public fbtest::EngineSuite<BlobEngine> {
protected:
    static void SetUpTestSuite() {
        open(fb::library_scripts(fb::Binding::Legacy), "t",
             "CREATE TABLE t (id INTEGER, b BLOB SUB_TYPE 0, c BLOB SUB_TYPE 0)");
        // strblob handed a whole BLOB as its text (the test module udftest.so).
        conn().run_script(
            "DECLARE EXTERNAL FUNCTION udftest_strblob BLOB, BLOB RETURNS PARAMETER 2 "
            "ENTRY_POINT 'udftest_strblob' MODULE_NAME 'udftest';\n");
    }

    static void store(const std::string& b, std::size_t seg, const std::string& c = "x", std::size_t cseg = 1) {
        conn().execute("DELETE FROM t");
        conn().execute("INSERT INTO t (id, b, c) VALUES (1, ?, ?)", {Param::blob(b, seg), Param::blob(c, cseg)});
    }
    static std::string one(const std::string& sql, const std::vector<Param>& p = {}) {
        auto rows = conn().query(sql, p);
        EXPECT_EQ(rows.size(), 1u);
        if (rows.empty() || rows[0].empty()) return "<no row>";
        return rows[0][0].null ? "<NULL>" : rows[0][0].text;
    }
};

struct Stored {
    std::size_t size, segment;
};
const Stored kStored[] = {
    {0, 100},       {1, 1},        {65535, 65535},      {65535, 1000},      {65536, 65535},
    {65537, 65535}, {65537, 4096}, {10'000'000, 65535}, {10'000'000, 4096},
};

// The record fields the engine hands over for BLOBs stored in segments.
TEST_F(BlobEngine, SizeSegmentCountAndLongestSegment) {
    for (auto& s : kStored) {
        SCOPED_TRACE(testing::Message() << s.size << " bytes in segments of " << s.segment);
        store(pattern_bytes(s.size), s.segment);
        const auto rows = conn().query_text("SELECT blobsize(b), blobsegmentcount(b), blobmaxsegmentlength(b) FROM t");
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0], std::to_string(s.size) + "|" + std::to_string(segments(s.size, s.segment)) + "|" +
                               std::to_string(std::min(s.size, s.segment)));
    }
    EXPECT_EQ(conn().query_text("SELECT blobsize(NULL), blobsegmentcount(NULL), blobmaxsegmentlength(NULL) "
                                "FROM RDB$DATABASE"),
              std::vector<std::string>{"NULL|NULL|NULL"});
}

// blobaspchar reads all segments, drops trailing white space and ends at a NUL;
// a text longer than a string value can be is the engine's truncation error.
TEST_F(BlobEngine, AsPCharReadsAllSegments) {
    using namespace std::string_literals;
    const struct {
        std::string blob;
        std::size_t segment;
        std::string want;
    } cases[] = {
        {"", 10, ""},
        {"a", 1, "a"},
        {"abc \r\n\t", 2, "abc"},
        {"   ", 1, ""},
        {" a b  ", 65535, " a b"},
        {"ab\0cd  "s, 3, "ab"},
        {printable_bytes(32765), 1000, printable_bytes(32765)},
        {printable_bytes(32000) + std::string(767, ' '), 4096, printable_bytes(32000)},
        {"ab\0"s + printable_bytes(65535), 65535, "ab"},  // long BLOB, short text
    };
    for (auto& c : cases) {
        store(c.blob, c.segment);
        EXPECT_TRUE(one("SELECT blobaspchar(b) FROM t") == c.want) << c.blob.size();
    }
    // Every stored size: white space trailing over many segments is removed,
    // and a NUL ends the text however much follows it.
    for (auto& s : kStored) {
        SCOPED_TRACE(testing::Message() << s.size << " bytes in segments of " << s.segment);
        const std::size_t k = std::min<std::size_t>(s.size, 100), rest = s.size - k;
        std::string blank(rest, ' ');
        for (std::size_t i = 0; i < rest; i += 7) blank[i] = "\t\n\v\f\r  "[i % 5];
        store(printable_bytes(k) + blank, s.segment);
        EXPECT_EQ(one("SELECT blobaspchar(b) FROM t"), printable_bytes(k));
        if (rest == 0) continue;
        store(printable_bytes(k) + '\0' + pattern_bytes(rest - 1), s.segment);
        EXPECT_EQ(one("SELECT blobaspchar(b) FROM t"), printable_bytes(k));
    }
    // The client receives at most 32,765 bytes of a string.
    for (std::size_t n : {32766u, 65536u, 10'000'000u}) {
        store(printable_bytes(n), 65535);
        try {
            conn().query("SELECT blobaspchar(b) FROM t");
            ADD_FAILURE() << n << " bytes returned without error";
        } catch (const fb::Error& e) {
            EXPECT_NE(std::string(e.what()).find("string right truncation"), std::string::npos) << e.what();
        }
    }
    EXPECT_EQ(one("SELECT blobaspchar(NULL) FROM RDB$DATABASE"), "<NULL>");
}

// blobcat and blobcatstr copy every byte of BLOBs of any size unchanged and
// put "\r\n" between the parts; a NULL part adds nothing.
TEST_F(BlobEngine, CatCopiesBytesWithSeparator) {
    const std::string other = pattern_bytes(65537) + "  \n";
    for (auto& s : kStored) {
        SCOPED_TRACE(testing::Message() << s.size << " bytes in segments of " << s.segment);
        const std::string b = pattern_bytes(s.size) + (s.size > 1 ? " \t" : "");
        store(b, s.segment, other, 4096);
        const auto rows = conn().query(
            "SELECT blobcat(b, c), blobcat(b, NULL), blobcat(NULL, b), blobcatstr(b, ' tail  '), "
            "blobsegmentcount(blobcat(b, c)) FROM t");
        ASSERT_EQ(rows.size(), 1u);
        ASSERT_EQ(rows[0].size(), 5u);
        EXPECT_TRUE(rows[0][0].text == b + "\r\n" + other);
        EXPECT_TRUE(rows[0][1].text == b + "\r\n");
        EXPECT_TRUE(rows[0][2].text == "\r\n" + b);
        EXPECT_TRUE(rows[0][3].text == b + "\r\n tail");
        // One result segment per segment read, and the separator on its own.
        EXPECT_EQ(rows[0][4].text, std::to_string(segments(b.size(), s.segment) + 1 + segments(other.size(), 4096)));
    }
}

TEST_F(BlobEngine, NullAndEmptyParts) {
    store("", 10, "", 10);
    EXPECT_EQ(conn().query_text("SELECT blobcat(NULL, NULL), blobcat(b, c), blobcatstr(NULL, NULL), "
                                "blobcatstr(b, '   '), blobcatstr(NULL, 'y  ') FROM t"),
              std::vector<std::string>{"\\x0D\\x0A|\\x0D\\x0A|\\x0D\\x0A|\\x0D\\x0A|\\x0D\\x0Ay"});
}

// strblob writes the text without trailing white space; NULL gives an empty
// BLOB, not NULL. The longest text a CSTRING argument carries is one segment.
TEST_F(BlobEngine, StrBlobWritesTrimmedText) {
    const std::string longest = printable_bytes(32765);
    const struct {
        Param text;
        std::string want;
    } cases[] = {
        {Param::text("abc  \t"), "abc"},
        {Param::text("  a"), "  a"},
        {Param::text("   "), ""},
        {Param::null(), ""},
        {Param::text(longest), longest},
        {Param::text(longest.substr(0, 32000) + std::string(765, ' ')), longest.substr(0, 32000)},
    };
    for (auto& c : cases) {
        const auto rows =
            conn().query("SELECT strblob(CAST(? AS VARCHAR(32765) CHARACTER SET NONE)) FROM RDB$DATABASE", {c.text});
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_FALSE(rows[0][0].null);
        EXPECT_TRUE(rows[0][0].text == c.want) << c.want.size();
    }
    EXPECT_EQ(one("SELECT blobsegmentcount(strblob(CAST(? AS VARCHAR(32765) CHARACTER SET NONE))) FROM RDB$DATABASE",
                  {Param::text(longest)}),
              "1");
}

// A text above 65,535 bytes reaches the engine as 65,535-byte segments and a
// shorter last one, without its trailing white space; leading white space
// stays, and a text of white space only is one empty segment.
TEST_F(BlobEngine, StrBlobSplitsLongTextsInto65535ByteSegments) {
    const std::string ws = " \t\r\n\v\f ";
    const struct {
        std::string text;
        std::size_t segments;
    } cases[] = {
        {"  " + printable_bytes(65533), 1},
        {"  " + printable_bytes(65534), 2},
        {printable_bytes(65537), 2},
        {printable_bytes(131070), 2},
        {printable_bytes(131071), 3},
        {ws + printable_bytes(10'000'000), 153},
        {"", 1},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.text.size());
        store(c.text + ws + std::string(70'000, ' '), 4096);
        const auto rows = conn().query(
            "SELECT udftest_strblob(b), blobsize(udftest_strblob(b)), blobsegmentcount(udftest_strblob(b)), "
            "blobmaxsegmentlength(udftest_strblob(b)) FROM t");
        ASSERT_EQ(rows.size(), 1u);
        ASSERT_EQ(rows[0].size(), 4u);
        EXPECT_TRUE(rows[0][0].text == c.text);
        EXPECT_EQ(rows[0][1].text, std::to_string(c.text.size()));
        EXPECT_EQ(rows[0][2].text, std::to_string(c.segments));
        EXPECT_EQ(rows[0][3].text, std::to_string(std::min<std::size_t>(c.text.size(), 65535)));
    }
}

// blob_load writes 4,096-byte segments and a shorter last one, an empty one
// when the length is a multiple of 4,096; blobcat passes on those that carry
// the announced length, one by one.
TEST_F(BlobEngine, LoadedFilesArriveIn4096ByteSegments) {
    fb::TempDir dir("blobload");
    const std::string file = dir.path() + "/f";
    for (std::size_t size : {0u, 1u, 4095u, 4096u, 4097u, 10'000'000u}) {
        SCOPED_TRACE(size);
        testdata::write_file(file, pattern_bytes(size));
        const std::string count = std::to_string(size / 4096 + 1);
        EXPECT_EQ(one("SELECT blobsize(blob_load(?)) || '|' || blobsegmentcount(blob_load(?)) || '|' || "
                      "blobmaxsegmentlength(blob_load(?)) || '|' || blobsegmentcount(blobcat(blob_load(?), NULL)) "
                      "FROM RDB$DATABASE",
                      {Param::text(file), Param::text(file), Param::text(file), Param::text(file)}),
                  std::to_string(size) + "|" + count + "|" + std::to_string(std::min<std::size_t>(size, 4096)) + "|" +
                      std::to_string(segments(size, 4096) + 1));
    }
}

}  // namespace
