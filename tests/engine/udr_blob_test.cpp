// Every function that reads a BLOB answers through the UDR binding what it
// answers as a legacy UDF, on the same stored BLOBs: the bytes as stored (a
// text BLOB in another character set than the connection's is not
// transliterated), the same segment count and longest segment, for BLOBs in
// many small segments, in one large one, across the 65,535-byte segment
// limit, empty and NULL. Generated from the registry: a new BLOB function is
// compared as soon as it is registered.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "declarations.h"
#include "fbdb.h"
#include "support/engine_suite.h"

namespace {

using namespace udf;
using fb::Param;

struct UdrBlob : fbtest::EngineTest {};

struct Stored {
    const char* what;
    std::string bytes;
    std::size_t segment;
    bool null = false;
};

// Text with letters outside ASCII, lines and words, trailing blanks; sent as
// UTF-8, stored as Latin-1 by the engine.
std::string latin1_text(std::size_t n) {
    const std::string line = "Grüße aus Köln, été à la plage fox\r\n";
    std::string s;
    while (s.size() + line.size() <= n) s += line;
    return s + "  ";
}

void fill(fb::TestDatabase& db, const std::vector<Stored>& stored) {
    db.conn().run_script(
        "CREATE TABLE t (id INTEGER, b BLOB SUB_TYPE TEXT CHARACTER SET ISO8859_1, c BLOB SUB_TYPE BINARY);\n"
        "COMMIT;\n");
    for (std::size_t i = 0; i < stored.size(); ++i) {
        const Stored& s = stored[i];
        db.conn().execute("INSERT INTO t (id, b, c) VALUES (?, ?, ?)",
                          {Param::int64(static_cast<long>(i)), s.null ? Param::null() : Param::blob(s.bytes, s.segment),
                           Param::blob(latin1_text(300), 50)});
    }
}

// The answer of one call on one row, or the error it raised.
std::string answer(fb::Connection& c, const std::string& sql) {
    try {
        const auto rows = c.query(sql);
        if (rows.size() != 1 || rows[0].size() != 1) return "<" + std::to_string(rows.size()) + " rows>";
        return fb::format_cell(rows[0][0]);
    } catch (const fb::Error& e) {
        // The same error either way; only the engine's text of it is compared.
        std::string w = e.what();
        return "error: " + w.substr(0, w.find('\n'));
    }
}

TEST_F(UdrBlob, EveryBlobFunctionAnswersAsTheLegacyCall) {
    const std::vector<Stored> stored = {
        {"Latin-1 text, one segment", latin1_text(200), 65535},
        {"70,000 bytes in segments of 7", latin1_text(70000), 7},
        {"100,000 bytes in segments of 65,535", latin1_text(100000), 65535},
        {"65,536 bytes in segments of 1,000", std::string(65534, 'a') + "\n ", 1000},
        {"one segment of 1 byte", "x", 1},
        {"empty", "", 100},
        {"NULL", "", 1, true},
    };
    // The UDRs with texts as long as the legacy declarations', so that a long
    // answer is compared and not refused by a shorter declaration.
    fb::TestDatabase legacy(fb::library_scripts(fb::Binding::Legacy)), udr({});
    for (auto m : {reg::Module::Udflib, reg::Module::Fileudf})
        udr.conn().run_script(decl::udr_script(m, {reg::kText, reg::kUtf8Text, reg::kText}));
    fill(legacy, stored);
    fill(udr, stored);
    // The engine keeps the client's segments when it stores the text.
    const auto small = legacy.conn().query_text("SELECT blobsegmentcount(b) FROM t WHERE id = 1");
    ASSERT_EQ(small.size(), 1u);
    ASSERT_GT(std::atol(small[0].c_str()), 9000);
    int compared = 0;
    for (auto m : {reg::Module::Udflib, reg::Module::Fileudf}) {
        for (const auto& e : decl::functions(m)) {
            const reg::Function& f = *e.function;
            const std::size_t n = reg::sql_arg_count(f);
            bool reads_blob = false;
            for (std::size_t i = 0; i < n; ++i) reads_blob |= f.args[i].type == reg::Type::Blob;
            if (!reads_blob || !f.deterministic) continue;
            // The BLOB arguments from the table (the first b, any other c),
            // the others the smoke call's values.
            const std::vector<std::string> samples = decl::smoke_values(f);
            std::string call = decl::sql_name(f.name) + "(";
            bool first_blob = true;
            for (std::size_t i = 0; i < n; ++i) {
                std::string v = samples[i];
                if (f.args[i].type == reg::Type::Blob) v = first_blob ? "b" : "c", first_blob = false;
                call += (i ? ", " : "") + v;
            }
            call += ")";
            // A BLOB result is compared by its bytes and segment count.
            const bool blob_result = f.result.type == reg::Type::Blob;
            for (std::size_t row = 0; row < stored.size(); ++row) {
                SCOPED_TRACE(testing::Message() << call << " on " << stored[row].what);
                const std::string sql = blob_result ? "SELECT CAST(" + call +
                                                          " AS BLOB SUB_TYPE BINARY) || '#' || blobsegmentcount(" +
                                                          call + ") FROM t WHERE id = " + std::to_string(row)
                                                    : "SELECT " + call + " FROM t WHERE id = " + std::to_string(row);
                const std::string want = answer(legacy.conn(), sql);
                const std::string got = answer(udr.conn(), sql);
                EXPECT_TRUE(got == want) << "UDR: " << got.substr(0, 200) << "\nlegacy: " << want.substr(0, 200);
            }
            ++compared;
        }
    }
    EXPECT_GT(compared, 0);
}

}  // namespace
