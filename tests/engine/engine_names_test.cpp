// A declared function shadows the engine's built-in of the same name for every
// query of the database, and a keyword cannot be declared or called unquoted.
// The engine under test is asked, whichever version it is: every name the
// scripts declare must be unknown to it, every name it takes must be on the
// generator's list for its version, and each rename must be forced by that
// list. One script serves every version, so the names are the same on each.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "declarations.h"
#include "fbdb.h"
#include "support/engine_suite.h"

namespace {

using namespace udf;

struct EngineNames : fbtest::EngineTest {};

std::string lower(std::string s) {
    for (auto& ch : s) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return s;
}

// Whether the engine takes name: a call of it is anything but "Function
// unknown" (a keyword fails to parse, a built-in resolves or refuses the
// arguments). Eight arguments and no row: some engines' built-ins crash at
// prepare on too few arguments, and nothing is evaluated.
bool taken_by(fb::Connection& bare, const std::string& name) {
    try {
        bare.query("SELECT " + name + "(1, 2, 3, 4, 5, 6, 7, 8) FROM RDB$DATABASE WHERE 1 = 0");
    } catch (const fb::Error& e) {
        return std::string(e.what()).find("Function unknown") == std::string::npos;
    }
    return true;
}

// The engine's major version, held to the versions the generator knows.
int engine_version(fb::Connection& c) {
    const auto v = c.query_text("SELECT rdb$get_context('SYSTEM', 'ENGINE_VERSION') FROM RDB$DATABASE").at(0);
    return std::clamp(std::stoi(v), decl::kFirstFirebird, decl::kLastFirebird);
}

// SQL name (upper case) and entry point of every declared function; a UDR's
// external name "module!entry" counts as its entry.
std::vector<std::pair<std::string, std::string>> declared_functions() {
    fb::TestDatabase db(fb::library_scripts(fb::binding_from_environment()));
    std::vector<std::pair<std::string, std::string>> out;
    for (const auto& row : db.conn().query("SELECT TRIM(RDB$FUNCTION_NAME), TRIM(RDB$ENTRYPOINT) FROM RDB$FUNCTIONS "
                                           "WHERE RDB$SYSTEM_FLAG = 0 ORDER BY 1")) {
        std::string entry = row.at(1).text;
        if (auto bang = entry.find('!'); bang != std::string::npos) entry.erase(0, bang + 1);
        out.emplace_back(row.at(0).text, entry);
    }
    return out;
}

TEST_F(EngineNames, NoDeclaredNameIsTakenByTheEngine) {
    const auto declared = declared_functions();
    ASSERT_FALSE(declared.empty());
    fb::TestDatabase bare({});
    for (const auto& [name, entry] : declared) {
        try {
            bare.conn().query("SELECT " + name + "() FROM RDB$DATABASE");
            ADD_FAILURE() << name << " is a built-in function of the engine";
        } catch (const fb::Error& e) {
            const std::string m = e.what();
            EXPECT_NE(m.find("Function unknown"), std::string::npos) << name << ": " << m;
        }
    }
}

// Each udf_<name> keeps the entry point <name>, and the engine takes <name>
// exactly when the generator says this version does: the rename of quarter
// (a keyword from Firebird 5 on) finds the name free on Firebird 3 and 4.
TEST_F(EngineNames, EachRenameMatchesWhatTheEngineTakes) {
    fb::TestDatabase bare({});
    const int version = engine_version(bare.conn());
    int renamed = 0;
    for (const auto& [sql, entry] : declared_functions()) {
        const std::string plain = lower(entry);
        const bool is_renamed = lower(sql) == "udf_" + plain;
        EXPECT_TRUE(is_renamed || lower(sql) == plain) << sql << " is declared for " << entry;
        EXPECT_EQ(is_renamed, decl::needs_rename(plain.c_str())) << sql;
        if (!is_renamed) continue;
        ++renamed;
        const int since = decl::taken_since(plain);
        EXPECT_EQ(taken_by(bare.conn(), plain), since <= version)
            << plain << ": the generator says taken from Firebird " << since << ", the engine is " << version;
    }
    EXPECT_GT(renamed, 0);
}

// Every name of the generator's lists (any version) that this engine takes is
// on its list for this version, so nothing it refuses can be declared
// unrenamed. Where the engine lists its keywords (RDB$KEYWORDS, Firebird 5
// on), each is on the list too.
TEST_F(EngineNames, EveryNameTheEngineTakesIsOnItsVersionsList) {
    fb::TestDatabase bare({});
    const int version = engine_version(bare.conn());
    const auto own = decl::taken_names(version);
    const std::set<std::string> listed(own.begin(), own.end());
    for (const auto& name : decl::taken_names(decl::kLastFirebird)) {
        if (!listed.count(name)) {
            EXPECT_FALSE(taken_by(bare.conn(), name)) << name << " is taken by Firebird " << version;
        }
    }

    const bool has_keywords =
        !bare.conn().query("SELECT 1 FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'RDB$KEYWORDS'").empty();
    if (!has_keywords) return;
    const auto keywords = bare.conn().query("SELECT TRIM(RDB$KEYWORD_NAME) FROM RDB$KEYWORDS");
    EXPECT_GT(keywords.size(), 400u);
    for (const auto& row : keywords)
        EXPECT_TRUE(listed.count(lower(row.at(0).text))) << row.at(0).text << " is a keyword of Firebird " << version;
}

// The probe tells: built-ins and keywords of every version are taken, a
// fresh name is not.
TEST_F(EngineNames, TheProbeRecognisesBuiltinsAndKeywords) {
    fb::TestDatabase bare({});
    for (const char* name : {"reverse", "left", "lpad", "pi", "ascii_char", "hash", "upper", "year", "week"})
        EXPECT_TRUE(taken_by(bare.conn(), name)) << name;
    EXPECT_FALSE(taken_by(bare.conn(), "udf_no_such_function"));
}

}  // namespace
