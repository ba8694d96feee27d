// Declared types written as SQL writes them: lengths in characters, character
// sets by name, exact numerics with their scale.
#include <gtest/gtest.h>

#include "udf/declared_type.h"

namespace {

using namespace udf::declared;

// Each row gives the raw fields of a type and the exact SQL text expected; that text is also the
// failure message, so a mismatch names its row.
TEST(DeclaredType, WrittenAsSql) {
    struct Case {
        unsigned type;
        int sub_type;
        unsigned length;  // bytes
        int scale;
        unsigned charset;
        unsigned precision;
        const char* sql;
    };
    // The byte length is divided by the character set's widest character: 40 bytes at four each
    // give VARCHAR(10), 12 at three give VARCHAR(4). Only the low byte of charset picks the set,
    // so 0x0515 reads as 0x15, the 21 of the BLOB row, and an unknown set prints its number.
    const Case cases[] = {
        {kVarying, 0, 40, 0, 4, 0, "VARCHAR(10) CHARACTER SET UTF8"},
        {kText | 1, 0, 30, 0, 52, 0, "CHAR(30) CHARACTER SET WIN1251"},
        {kVarying, 0, 12, 0, 3, 0, "VARCHAR(4) CHARACTER SET UNICODE_FSS"},
        {kVarying, 0, 5, 0, 0x0515, 0, "VARCHAR(5) CHARACTER SET ISO8859_1"},  // a collation above the set
        {kVarying, 0, 5, 0, 200, 0, "VARCHAR(5) CHARACTER SET 200"},
        {kLong, 1, 4, -2, 0, 0, "NUMERIC(9,2)"},
        {kLong, 1, 4, -2, 0, 5, "NUMERIC(5,2)"},
        {kInt64, 2, 8, -4, 0, 0, "DECIMAL(18,4)"},
        {kShort, 0, 2, 0, 0, 0, "SMALLINT"},
        {kDouble, 0, 8, 0, 0, 0, "DOUBLE PRECISION"},
        {kBlob, 1, 8, 0, 21, 0, "BLOB SUB_TYPE TEXT CHARACTER SET ISO8859_1"},
        {kBlob, 0, 8, 0, 0, 0, "BLOB SUB_TYPE BINARY"},
        {kBlob, 7, 8, 0, 0, 0, "BLOB SUB_TYPE 7"},
        {kTimestampTz, 0, 12, 0, 0, 0, "TIMESTAMP WITH TIME ZONE"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sql_text(c.type, c.sub_type, c.length, c.scale, c.charset, c.precision), c.sql) << c.sql;
}

}  // namespace
