// The text lengths of the UDR declarations: the committed sql/*_udr.sql take
// every text the legacy scripts take, the short script refuses texts beyond
// its 4,000 bytes, and gen_decls udr declares the lengths a DBA asks for. The
// engine holds every text to its declaration: a longer argument or result is
// its "string right truncation".
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "declarations.h"
#include "fbdb.h"
#include "support/engine_suite.h"

namespace {

using namespace udf;

struct UdrLengths : fbtest::EngineTest {};

std::string mid_of(int length) {
    return "SELECT CHAR_LENGTH(mid(RPAD('', " + std::to_string(length) + ", 'x'), 0, " + std::to_string(length) +
           ")) FROM RDB$DATABASE";
}

void expect_truncation(fb::TestDatabase& db, const std::string& sql) {
    try {
        db.conn().query_text(sql);
        ADD_FAILURE() << "no error: " << sql;
    } catch (const fb::Error& e) {
        EXPECT_NE(std::string(e.what()).find("string right truncation"), std::string::npos) << e.what();
    }
}

// Calls that need more than 4,000 bytes (UTF-8: 1,000 characters) in an
// argument or the result answer through the committed UDR scripts, and as
// through the legacy ones (compared unless UDF_BINDING=udr asks for the UDR
// binding alone, as on an engine without legacy UDFs).
TEST_F(UdrLengths, CommittedScriptsTakeWhatTheLegacyScriptsTake) {
    const std::string b30000 = "CAST(strofchar('b', 30000) AS BLOB SUB_TYPE TEXT CHARACTER SET NONE)";
    const std::vector<std::pair<std::string, std::string>> calls = {
        {"encryptmd5(RPAD('', 5000, 'a'))", "7aaa7dec709fa4fa82f3746abfd80bdb"},
        {"stringlength(RPAD('', 8000, 'a'))", "8000"},
        {"stringlength(strofchar('a', 32765))", "32765"},
        {"CHAR_LENGTH(replacestring(RPAD('', 3000, 'a'), 'a', 'aa', 1, 0))", "6000"},
        {"CHAR_LENGTH(blobaspchar(" + b30000 + "))", "30000"},
        {"u_stringlength(RPAD('', 3000, 'é'))", "3000"},
        {"CHAR_LENGTH(u_upper(RPAD('', 8191, 'é')))", "8191"},
        {"CHAR_LENGTH(mid(strofchar('x', 32765), 0, 32765))", "32765"},
    };
    std::vector<fb::Binding> bindings = {fb::Binding::Udr};
    if (fb::binding_from_environment() != fb::Binding::Udr) bindings.push_back(fb::Binding::Legacy);
    for (const fb::Binding b : bindings) {
        fb::TestDatabase db(fb::library_scripts(b));
        for (const auto& [c, want] : calls) {
            try {
                EXPECT_EQ(db.conn().query_text("SELECT " + c + " FROM RDB$DATABASE"), std::vector<std::string>{want})
                    << fb::name(b) << ": " << c;
            } catch (const fb::Error& e) {
                ADD_FAILURE() << fb::name(b) << ": " << c << ": " << e.what();
            }
        }
        // Beyond the legacy lengths both refuse.
        expect_truncation(db, "SELECT u_stringlength(RPAD('', 8192, 'a')) FROM RDB$DATABASE");
    }
}

TEST_F(UdrLengths, ShortScriptRefusesTextsBeyondItsLength) {
    fb::TestDatabase db({std::string(UDFLIB_SOURCE_DIR) + "/sql/" + decl::short_udr_script_name(reg::Module::Udflib)});
    EXPECT_EQ(db.conn().query_text(mid_of(decl::kUdrShortText)),
              std::vector<std::string>{std::to_string(decl::kUdrShortText)});
    expect_truncation(db, mid_of(decl::kUdrShortText + 1));
    const std::string n = std::to_string(decl::kUdrShortUtf8Text);
    EXPECT_EQ(db.conn().query_text("SELECT u_stringlength(RPAD('', " + n + ", 'é')) FROM RDB$DATABASE"),
              std::vector<std::string>{n});
    expect_truncation(db, "SELECT u_stringlength(RPAD('', " + std::to_string(decl::kUdrShortUtf8Text + 1) +
                              ", 'é')) FROM RDB$DATABASE");
}

TEST_F(UdrLengths, GeneratedScriptsTakeTheLengthsAsked) {
    fb::TempDir dir("udr_lengths");
    const std::string path = dir.path() + "/udflib_udr.sql";
    decl::UdrLengths l = decl::default_udr_lengths();
    l.text = 100;
    l.result = 10;
    std::ofstream(path) << decl::udr_script(reg::Module::Udflib, l);
    fb::TestDatabase db({path});
    EXPECT_EQ(db.conn().query_text("SELECT mid(RPAD('', 100, 'x'), 0, 10) FROM RDB$DATABASE"),
              std::vector<std::string>{"xxxxxxxxxx"});
    expect_truncation(db, "SELECT mid(RPAD('', 101, 'x'), 0, 10) FROM RDB$DATABASE");
    // The result: 11 bytes for a declared 10, with the engine's own figures.
    try {
        db.conn().query_text("SELECT mid(RPAD('', 100, 'x'), 0, 11) FROM RDB$DATABASE");
        ADD_FAILURE() << "no error for an 11-byte result";
    } catch (const fb::Error& e) {
        EXPECT_NE(std::string(e.what()).find("expected length 10, actual 11"), std::string::npos) << e.what();
    }
}

}  // namespace
