// Values a client can bind that no SQL literal makes: infinite and NaN
// doubles, timestamps outside 0001-01-01 .. 9999-12-31 or at 24:00 and
// later, times of day of 24:00 and later. Through the engine and the committed declarations, for every
// registered function that takes such an argument, in both bindings.
// Generated from the registry, so a function is held to it once registered.
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "declarations.h"
#include "fbdb.h"
#include "support/engine_suite.h"

namespace {

using namespace udf;

struct BoundValues : fbtest::EngineTest {};

std::unique_ptr<fb::TestDatabase> open_database(fb::Binding binding) {
    return std::make_unique<fb::TestDatabase>(fb::library_scripts(binding));
}

// One SELECT per function: a column for each argument of the given type and
// each value, the value bound in that place and the sample values elsewhere.
struct Probe {
    std::string sql;
    std::vector<std::string> columns;
    std::vector<fb::Param> params;
};

Probe probe(const reg::Function& f, reg::Type type, const std::vector<fb::Param>& values) {
    Probe p;
    const std::size_t n = reg::sql_arg_count(f);
    const std::vector<std::string> samples = decl::smoke_values(f);
    for (std::size_t i = 0; i < n; ++i) {
        if (f.args[i].type != type) continue;
        for (const fb::Param& v : values) {
            std::string call = decl::sql_name(f.name) + "(";
            for (std::size_t k = 0; k < n; ++k) call += (k ? ", " : "") + (k == i ? std::string("?") : samples[k]);
            p.columns.push_back(call + ")");
            p.params.push_back(v);
        }
    }
    if (p.columns.empty()) return p;
    p.sql = "SELECT ";
    for (std::size_t c = 0; c < p.columns.size(); ++c) p.sql += (c ? ", " : "") + p.columns[c];
    p.sql += " FROM RDB$DATABASE";
    return p;
}

// Every function with a DOUBLE PRECISION argument answers +Inf, -Inf and NaN
// without failing the statement: a result the server would refuse (an
// infinite or NaN double) is NULL instead. By-value results cannot be NULL
// and are left to their family's tests.
void non_finite_doubles_never_fail_the_statement(fb::Binding binding) {
    const auto db = open_database(binding);
    const std::vector<fb::Param> values = {fb::Param::dbl(std::numeric_limits<double>::infinity()),
                                           fb::Param::dbl(-std::numeric_limits<double>::infinity()),
                                           fb::Param::dbl(std::numeric_limits<double>::quiet_NaN())};
    int checked = 0;
    for (const auto& e : decl::functions(reg::Module::Udflib)) {
        const reg::Function& f = *e.function;
        if (f.result.form == reg::Form::ByValue) continue;
        const Probe p = probe(f, reg::Type::Double, values);
        if (p.columns.empty()) continue;
        try {
            const auto rows = db->conn().query(p.sql, p.params);
            EXPECT_EQ(rows.size(), 1u) << p.sql;
        } catch (const fb::Error& err) {
            ADD_FAILURE() << p.sql << " (" << e.table->file << ")\n" << err.what();
        }
        ++checked;
    }
    EXPECT_GT(checked, 0);
}

TEST_F(BoundValues, NonFiniteDoublesNeverFailTheStatement) {
    non_finite_doubles_never_fail_the_statement(fb::Binding::Legacy);
}

TEST_F(BoundValues, NonFiniteDoublesNeverFailTheStatementThroughTheUdrBinding) {
    non_finite_doubles_never_fail_the_statement(fb::Binding::Udr);
}

// Every function with a TIMESTAMP or TIME argument answers NULL for a value
// out of range: the legacy call hands it on unchecked (the statement must not
// answer a number computed from it); the UDR binding may refuse it before
// the call. Either way no value comes back.
void out_of_range_dates_give_no_value(fb::Binding binding) {
    const auto db = open_database(binding);
    const std::vector<fb::Param> stamps = {
        fb::Param::timestamp(INT_MIN, 0),        fb::Param::timestamp(-678576, 0),          // before 0001-01-01
        fb::Param::timestamp(2973484, 0),        fb::Param::timestamp(INT_MAX, 0),          // after 9999-12-31
        fb::Param::timestamp(55099, 864000000u), fb::Param::timestamp(55099, 0xFFFFFFFFu),  // 24:00 and beyond
    };
    const std::vector<fb::Param> times = {fb::Param::time_of_day(864000000u), fb::Param::time_of_day(0xFFFFFFFFu)};
    int checked = 0;
    for (const auto& e : decl::functions(reg::Module::Udflib)) {
        const reg::Function& f = *e.function;
        if (f.result.form == reg::Form::ByValue) continue;
        for (const Probe& p : {probe(f, reg::Type::Timestamp, stamps), probe(f, reg::Type::Time, times)}) {
            if (p.columns.empty()) continue;
            ++checked;
            std::vector<fb::Row> rows;
            try {
                rows = db->conn().query(p.sql, p.params);
            } catch (const fb::Error&) {
                continue;  // refused: no value either
            }
            ASSERT_EQ(rows.size(), 1u) << p.sql;
            for (std::size_t c = 0; c < p.columns.size(); ++c)
                EXPECT_TRUE(rows[0][c].null) << p.columns[c] << " with the bound value " << c << " answered "
                                             << fb::format_cell(rows[0][c]) << " (" << e.table->file << ")";
        }
    }
    EXPECT_GT(checked, 0);
}

TEST_F(BoundValues, OutOfRangeDatesGiveNoValue) { out_of_range_dates_give_no_value(fb::Binding::Legacy); }

TEST_F(BoundValues, OutOfRangeDatesGiveNoValueThroughTheUdrBinding) {
    out_of_range_dates_give_no_value(fb::Binding::Udr);
}

// What the manual says of long texts from a UTF8 connection: the server takes
// at most 8,191 characters for a text parameter and fetches at most 8,191 of
// a single-byte result (an excess of blanks dropped without an error); a
// BLOB parameter cast on the server passes 32,765 bytes, a NONE connection
// fetches them. Legacy declarations (CSTRING(32765)).
TEST_F(BoundValues, LongTextsFromAUtf8Connection) {
    const auto db = open_database(fb::Binding::Legacy);
    const std::string text(32765, 'x');
    try {
        db->conn().query("SELECT stringlength(?) FROM RDB$DATABASE", {fb::Param::text(text)});
        ADD_FAILURE() << "a 32,765-character parameter passed";
    } catch (const fb::Error& e) {
        EXPECT_NE(std::string(e.what()).find("string right truncation"), std::string::npos) << e.what();
    }
    EXPECT_EQ(db->conn().query_text("SELECT stringlength(?) FROM RDB$DATABASE", {fb::Param::text(std::string(9000, ' '))}),
              std::vector<std::string>{"8191"});
    EXPECT_EQ(db->conn().query_text("SELECT stringlength(CAST(CAST(? AS BLOB SUB_TYPE TEXT) AS VARCHAR(32765) CHARACTER "
                                    "SET ISO8859_1)) FROM RDB$DATABASE",
                                    {fb::Param::blob(text)}),
              std::vector<std::string>{"32765"});
    const std::string fetch = "SELECT udf_space(9000), strrepeat(' ', 9000), padright('', ' ', 9000) FROM RDB$DATABASE";
    auto fetched = [&] {
        const auto rows = db->conn().query(fetch);
        std::vector<std::size_t> lengths;
        for (const auto& cell : rows.at(0))  // the length of an all-blank text, else 0
            lengths.push_back(cell.text.find_first_not_of(' ') == std::string::npos ? cell.text.size() : 0);
        return lengths;
    };
    EXPECT_EQ(fetched(), (std::vector<std::size_t>{8191, 8191, 8191}));
    db->reconnect("NONE");
    EXPECT_EQ(fetched(), (std::vector<std::size_t>{9000, 9000, 9000}));
}

}  // namespace
