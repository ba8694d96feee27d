// The general NULL rule, through the engine and the committed declarations:
// a function called with SQL NULL in any argument declared NULL answers NULL,
// unless its registry entry says it reads NULL as a value. Generated from the
// registry, so every function is held to it as soon as it is registered.
// By-value results (never NULL) and BLOB results written into the caller's
// BLOB are left to their families' own tests.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "declarations.h"
#include "fbdb.h"
#include "support/engine_suite.h"

namespace {

using namespace udf;

struct EngineNulls : fbtest::EngineTest {};

void any_null_argument_gives_a_null_result(fb::Binding binding) {
    fb::TestDatabase db(fb::library_scripts(binding));
    int checked = 0;
    for (auto m : {reg::Module::Udflib, reg::Module::Fileudf}) {
        for (const auto& e : decl::functions(m)) {
            const reg::Function& f = *e.function;
            if (f.nulls_as_values || f.result.form == reg::Form::ByValue || f.result.form == reg::Form::Parameter)
                continue;
            const std::size_t n = reg::arg_count(f);
            const std::vector<std::string> samples = decl::smoke_values(f);
            // One column per argument that can be NULL, with NULL in that place.
            std::vector<std::string> columns;
            for (std::size_t i = 0; i < n; ++i) {
                if (!f.args[i].null && f.args[i].type != reg::Type::Blob) continue;
                std::string call = decl::sql_name(f.name) + "(";
                for (std::size_t k = 0; k < n; ++k)
                    call += (k ? ", " : "") + (k == i ? decl::null_literal(f.args[k]) : samples[k]);
                columns.push_back(call + ")");
            }
            if (columns.empty()) continue;
            std::string sql = "SELECT ";
            for (std::size_t c = 0; c < columns.size(); ++c) sql += (c ? ", " : "") + columns[c];
            sql += " FROM RDB$DATABASE";
            try {
                const auto rows = db.conn().query(sql);
                ASSERT_EQ(rows.size(), 1u) << sql;
                for (std::size_t c = 0; c < columns.size(); ++c)
                    EXPECT_TRUE(rows[0][c].null)
                        << columns[c] << " answered " << fb::format_cell(rows[0][c]) << " (" << e.table->file << ")";
            } catch (const fb::Error& err) {
                ADD_FAILURE() << sql << "\n" << err.what();
            }
            ++checked;
        }
    }
    EXPECT_GT(checked, 0);
    ::testing::Test::RecordProperty("functions_checked", checked);
}

TEST_F(EngineNulls, AnyNullArgumentGivesANullResult) {
    if (const auto why = fbtest::legacy_calls_unavailable(); !why.empty()) GTEST_SKIP() << why;
    any_null_argument_gives_a_null_result(fb::Binding::Legacy);
}

// The UDR binding applies the same rule itself, before the function is called.
TEST_F(EngineNulls, AnyNullArgumentGivesANullResultThroughTheUdrBinding) {
    any_null_argument_gives_a_null_result(fb::Binding::Udr);
}

}  // namespace
