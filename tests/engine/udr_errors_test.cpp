// The errors the UDR binding raises name the function as the database
// declares it, as a legacy UDF's errors do: a text result longer than its
// declaration, an infinite or NaN double, a declaration the entry point
// cannot serve.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fbdb.h"
#include "support/engine_suite.h"

namespace {

struct UdrErrors : fbtest::EngineTest {};

std::string error_of(fb::Connection& c, const std::string& sql) {
    try {
        c.execute(sql);
    } catch (const fb::Error& e) {
        return e.what();
    }
    return "no error: " + sql;
}

TEST_F(UdrErrors, NameTheFunctionAsDeclared) {
    fb::TestDatabase db({});
    fb::Connection& c = db.conn();
    c.execute(
        "CREATE FUNCTION short_mid (p1 VARCHAR(100) CHARACTER SET ISO8859_1, p2 INTEGER, p3 INTEGER) "
        "RETURNS VARCHAR(5) CHARACTER SET ISO8859_1 EXTERNAL NAME 'udflib_udr!mid' ENGINE UDR");
    c.execute(
        "CREATE FUNCTION my_quotient (p1 DOUBLE PRECISION, p2 DOUBLE PRECISION, p3 DOUBLE PRECISION) "
        "RETURNS DOUBLE PRECISION EXTERNAL NAME 'udflib_udr!r_dividezero' ENGINE UDR");
    struct Case {
        const char* sql;
        std::vector<std::string> texts;  // each in the error
    };
    const Case cases[] = {
        {"SELECT short_mid('abcdefgh', 0, 6) FROM RDB$DATABASE",
         {"string right truncation", "expected length 5, actual 6", "SHORT_MID"}},
        // Blanks beyond the declared length are no exception: never a shorter text.
        {"SELECT short_mid('abcde   ', 0, 8) FROM RDB$DATABASE",
         {"string right truncation", "expected length 5, actual 8", "SHORT_MID"}},
        {"SELECT my_quotient(1e308, 0.1, 0) FROM RDB$DATABASE",
         {"Floating point overflow in result from UDF MY_QUOTIENT"}},
        {"CREATE FUNCTION two_args (p1 VARCHAR(10), p2 INTEGER) RETURNS VARCHAR(10) "
         "EXTERNAL NAME 'udflib_udr!mid' ENGINE UDR",
         {"function TWO_ARGS: the entry point mid takes 3 arguments, declared with 2"}},
        {"CREATE FUNCTION dated_c2f (celsius DATE) RETURNS DOUBLE PRECISION "
         "EXTERNAL NAME 'udflib_udr!c2f' ENGINE UDR",
         {"function DATED_C2F: argument 1 (CELSIUS) is declared DATE, the entry point takes DOUBLE PRECISION"}},
        {"CREATE FUNCTION numeric_date (p1 INTEGER, p2 INTEGER, p3 INTEGER) RETURNS NUMERIC(18,4) "
         "EXTERNAL NAME 'udflib_udr!encodedate' ENGINE UDR",
         {"function NUMERIC_DATE: the result is declared NUMERIC(18,4), the entry point gives DATE"}},
    };
    for (const Case& k : cases) {
        const std::string e = error_of(c, k.sql);
        for (const auto& t : k.texts) EXPECT_NE(e.find(t), std::string::npos) << k.sql << "\n" << e;
    }
}

}  // namespace
