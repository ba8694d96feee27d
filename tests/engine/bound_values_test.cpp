// Values a client can bind that no SQL literal makes: infinite and NaN
// doubles. Through the engine and the committed declarations, for every
// registered function that takes such an argument, in both bindings.
// Generated from the registry, so a function is held to it once registered.
#include <gtest/gtest.h>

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

std::unique_ptr<fb::TestDatabase> open_database(const char* binding) {
    setenv("UDF_BINDING", binding, 1);
    auto db = std::make_unique<fb::TestDatabase>(fb::library_scripts());
    unsetenv("UDF_BINDING");
    return db;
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
void non_finite_doubles_never_fail_the_statement(const char* binding) {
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

TEST_F(BoundValues, NonFiniteDoublesNeverFailTheStatement) { non_finite_doubles_never_fail_the_statement("legacy"); }

TEST_F(BoundValues, NonFiniteDoublesNeverFailTheStatementThroughTheUdrBinding) {
    non_finite_doubles_never_fail_the_statement("udr");
}

}  // namespace
