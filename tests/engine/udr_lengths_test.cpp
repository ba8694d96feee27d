// The text lengths of the UDR declarations: the committed scripts declare
// texts of at most 4,000 bytes, and gen_decls udr declares the lengths a DBA
// asks for. The engine holds every text to its declaration: a longer argument
// or result is its "string right truncation".
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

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

TEST_F(UdrLengths, CommittedScriptsDeclareTextsOf4000Bytes) {
    fb::TestDatabase db(fb::library_scripts(fb::Binding::Udr));
    EXPECT_EQ(db.conn().query_text(mid_of(decl::kUdrText)), std::vector<std::string>{std::to_string(decl::kUdrText)});
    expect_truncation(db, mid_of(decl::kUdrText + 1));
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
