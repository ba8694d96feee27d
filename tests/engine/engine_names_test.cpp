// A declared function shadows the engine's built-in of the same name for every
// query of the database, and a reserved word cannot be declared at all. The
// engine itself is asked here, independently of the generator's name lists:
// in a database without our declarations, every name the scripts declare must
// be unknown to Firebird.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <utility>
#include <vector>

#include "fbdb.h"
#include "support/engine_suite.h"

namespace {

struct EngineNames : fbtest::EngineTest {};

// Whether the engine answers "Function unknown" to a call of name().
bool unknown_to(fb::TestDatabase& bare, const std::string& name) {
    try {
        bare.conn().query("SELECT " + name + "() FROM RDB$DATABASE");
    } catch (const fb::Error& e) {
        return std::string(e.what()).find("Function unknown") != std::string::npos;
    }
    return false;
}

TEST_F(EngineNames, NoDeclaredNameIsABuiltinOrReservedWord) {
    std::vector<std::string> declared;
    {
        fb::TestDatabase db(fb::library_scripts(fb::Binding::Legacy));
        for (const auto& row : db.conn().query("SELECT TRIM(RDB$FUNCTION_NAME) FROM RDB$FUNCTIONS "
                                               "WHERE RDB$SYSTEM_FLAG = 0 ORDER BY 1"))
            declared.push_back(row.at(0).text);
    }
    ASSERT_FALSE(declared.empty());

    fb::TestDatabase bare({});
    for (const auto& name : declared) {
        try {
            bare.conn().query("SELECT " + name + "() FROM RDB$DATABASE");
            ADD_FAILURE() << name << " is a built-in function of the engine";
        } catch (const fb::Error& e) {
            const std::string m = e.what();
            EXPECT_NE(m.find("Function unknown"), std::string::npos) << name << ": " << m;
        }
    }
}

// Each udf_<name> declaration keeps the entry point <name>, and <name> really
// is taken by the engine (so the rename is needed, not arbitrary).
TEST_F(EngineNames, RenamedFunctionsKeepTheirEntryPointWhoseNameTheEngineOwns) {
    std::vector<std::pair<std::string, std::string>> renamed;  // SQL name, entry point
    {
        fb::TestDatabase db(fb::library_scripts(fb::Binding::Legacy));
        for (const auto& row : db.conn().query("SELECT TRIM(RDB$FUNCTION_NAME), TRIM(RDB$ENTRYPOINT) FROM RDB$FUNCTIONS "
                                               "WHERE RDB$SYSTEM_FLAG = 0 AND RDB$FUNCTION_NAME STARTING WITH 'UDF_'"))
            renamed.emplace_back(row.at(0).text, row.at(1).text);
    }
    if (renamed.empty()) GTEST_SKIP() << "no function is declared under another name";
    fb::TestDatabase bare({});
    for (const auto& [sql, entry] : renamed) {
        std::string lower = sql.substr(4);
        for (auto& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        EXPECT_EQ(entry, lower) << sql;
        EXPECT_FALSE(unknown_to(bare, lower)) << sql << ": " << lower << " is free; it could be declared under its own name";
    }
}

// The probe above can tell: a built-in and a reserved word give other errors.
TEST_F(EngineNames, TheProbeRecognisesBuiltinsAndReservedWords) {
    fb::TestDatabase bare({});
    for (const char* name : {"reverse", "left", "lpad", "pi", "ascii_char", "hash", "upper", "year"}) {
        EXPECT_FALSE(unknown_to(bare, name)) << name;
    }
}

}  // namespace
