// The database check's judgement of UDR declarations, on declarations as the
// catalogue describes them. Declarations the binding refuses cannot be made
// with the binding in place (the engine asks it at CREATE FUNCTION), but a
// database declared before, or restored, holds them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "checkdb.h"

namespace {

using udf::dba::Declaration;
using udf::dba::Param;

Param typed(int position, int blr, int chars = 0, const char* charset = "", int bytes_per_char = 1) {
    Param p;
    p.position = position;
    p.name = position ? "P" + std::to_string(position) : "";
    p.blr = blr;
    p.chars = chars;
    p.bytes = chars * bytes_per_char;
    p.charset = charset;
    p.bytes_per_char = bytes_per_char;
    return p;
}

Declaration udr(const char* entry, std::vector<Param> params) {
    Declaration d;
    d.name = "F";
    d.udr = true;
    d.module = "udflib_udr";
    d.entry = entry;
    d.params = std::move(params);
    return d;
}

constexpr int kSmall = 7, kInt = 8, kDate = 12, kTime = 13, kBool = 23, kDouble = 27, kTs = 35, kVarchar = 37,
              kBlob = 261;

TEST(DeclaredCheck, UdrTypesAreRefusedWhereCastDoesNotConvert) {
    struct Case {
        const char* entry;
        std::vector<Param> params;
        const char* error;  // nullptr: fits (maybe with notes)
    };
    const Case cases[] = {
        {"c2f", {typed(0, kDouble), typed(1, kDouble)}, nullptr},
        {"c2f", {typed(0, kDouble), typed(1, kInt)}, nullptr},
        {"c2f", {typed(0, kInt), typed(1, kVarchar, 20, "NONE")}, nullptr},
        {"c2f",
         {typed(0, kDouble), typed(1, kDate)},
         "function F: argument 1 (P1) is declared DATE, the entry point takes DOUBLE PRECISION, which CAST does not convert"},
        // A BLOB converts as its text does, into numbers as into texts.
        {"c2f", {typed(0, kDouble), typed(1, kBlob)}, nullptr},
        {"c2f", {typed(0, kDouble), typed(1, kBool)}, "argument 1 (P1) is declared BOOLEAN"},
        {"c2f",
         {typed(0, kTs), typed(1, kDouble)},
         "function F: the result is declared TIMESTAMP, the entry point gives DOUBLE PRECISION"},
        {"c2f", {typed(0, kDouble), typed(1, kDouble), typed(2, kInt)}, "2 arguments declared, the entry point takes 1"},
        {"c2f", {typed(0, kDouble)}, "0 arguments declared, the entry point takes 1"},
        {"c2f", {typed(1, kDouble)}, "the result is missing"},
        {"mid", {typed(0, kVarchar, 10, "UTF8", 4), typed(1, kBlob), typed(2, kSmall), typed(3, kInt)}, nullptr},
        {"mid",
         {typed(0, kVarchar, 10, "UTF8", 4), typed(1, kBlob), typed(2, kTime), typed(3, kInt)},
         "argument 2 (P2) is declared TIME, the entry point takes INTEGER"},
        {"addday", {typed(0, kDate), typed(1, kTime), typed(2, kInt)}, nullptr},
        {"addday", {typed(0, kBool), typed(1, kTs), typed(2, kInt)}, "the result is declared BOOLEAN"},
        {"addday", {typed(0, kTs), typed(1, kDouble), typed(2, kInt)}, "argument 1 (P1) is declared DOUBLE PRECISION"},
        // RETURNS PARAMETER 2 in the legacy form: one SQL argument and a BLOB result.
        {"strblob", {typed(0, kBlob), typed(1, kVarchar, 100, "NONE")}, nullptr},
        {"strblob", {typed(0, kVarchar, 100, "NONE"), typed(1, kVarchar, 100, "NONE")}, nullptr},
        {"strblob", {typed(0, kDate), typed(1, kVarchar, 100, "NONE")}, nullptr},
        {"blobsize", {typed(0, kDate), typed(1, kBlob)}, "the result is declared DATE, the entry point gives INTEGER"},
    };
    for (const auto& c : cases) {
        const auto d = udr(c.entry, c.params);
        const auto mine = udf::checkdb::ours(d);
        ASSERT_TRUE(mine) << c.entry;
        const auto v = udf::checkdb::judge(d, *mine);
        std::string all;
        for (const auto& e : v.errors) all += e + "\n";
        if (!c.error) {
            EXPECT_TRUE(v.errors.empty()) << c.entry << ": " << all;
            continue;
        }
        EXPECT_NE(all.find(c.error), std::string::npos) << c.entry << ": want " << c.error << "\ngot " << all;
    }
}

// The fix of a wrong UDR alters it in place with the entry point's types,
// keeping its argument names and its texts' lengths and character sets.
TEST(DeclaredCheck, UdrFixKeepsNamesAndTexts) {
    auto d = udr("mid", {typed(0, kVarchar, 10, "WIN1251"), typed(1, kVarchar, 10, "WIN1251"), typed(2, kDate),
                         typed(3, kInt)});
    d.params[1].name = "S";
    const auto mine = udf::checkdb::ours(d);
    ASSERT_TRUE(mine);
    EXPECT_EQ(udf::checkdb::fix(d, *mine),
              "CREATE OR ALTER FUNCTION F (\n  S VARCHAR(10) CHARACTER SET WIN1251,\n  P2 INTEGER,\n  P3 INTEGER)\n"
              "  RETURNS VARCHAR(10) CHARACTER SET WIN1251 DETERMINISTIC\n  EXTERNAL NAME 'udflib_udr!mid' ENGINE UDR;\n");
}

// A legacy text longer than a VARCHAR holds is cut to the longest VARCHAR of its character set.
TEST(DeclaredCheck, LegacyTextsBecomeTheLongestVarcharThatHoldsThem) {
    Declaration d;
    d.name = "U";
    d.module = "udflib";
    d.entry = "u_upper";
    d.params = {typed(0, 40, 32765, "UTF8", 4), typed(1, 40, 100, "UTF8", 4)};
    d.params[0].mechanism = -1;
    d.params[1].mechanism = 5;
    const auto mine = udf::checkdb::ours(d);
    ASSERT_TRUE(mine);
    const auto t = udf::checkdb::texts_of(d, *mine->function, true);
    ASSERT_EQ(t.args.size(), 1u);
    EXPECT_EQ(t.args[0].length, 100);
    EXPECT_EQ(t.result.length, 8191);
    ASSERT_EQ(t.notes.size(), 1u);
    EXPECT_EQ(t.notes[0], "the result: 32765 characters of UTF8 are more than a VARCHAR holds; declared with 8191");
}

TEST(DeclaredCheck, OnlyOurModulesInTheirOwnBinding) {
    auto d = udr("c2f", {});
    d.module = "libudflib_udr";
    EXPECT_TRUE(udf::checkdb::ours(d));
    d.module = "udflib";  // a UDR named after the legacy library
    EXPECT_FALSE(udf::checkdb::ours(d));
    d.module = "other_udr";
    EXPECT_FALSE(udf::checkdb::ours(d));
    d.udr = false;
    d.module = "/usr/lib/firebird/UDF/udflib.so";
    EXPECT_TRUE(udf::checkdb::ours(d));
    d.module = "udflib_udr";
    EXPECT_FALSE(udf::checkdb::ours(d));
}

}  // namespace
