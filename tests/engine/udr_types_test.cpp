// A UDR may be declared with other SQL types than its entry point's: the
// engine converts between the two. Every declared type either answers what
// the right declaration gives with the engine's CAST applied (an argument:
// right(CAST(v AS entry type)); the result: CAST(right(...) AS declared type)),
// errors included, or is refused when declared or first called, with a
// message that names the function, the argument or the result, and both
// types.
//
// The matrix: declared types of every kind against one entry point of each
// kind the entry points take and give. Which cells must be refused is not
// written down here: the engine's own CAST decides it. A pair of kinds is
// convertible when CAST converts some value of the declared kind into the
// entry's type (or back, for results); the binding must refuse exactly the
// other pairs. UDR_TYPES_MATRIX=1 prints the matrix.
#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "fbdb.h"
#include "support/engine_suite.h"

namespace {

enum class K { Number, Text, Date, Time, Timestamp, Blob, Boolean };

const char* kind_name(K k) {
    switch (k) {
        case K::Number: return "number";
        case K::Text: return "text";
        case K::Date: return "date";
        case K::Time: return "time";
        case K::Timestamp: return "timestamp";
        case K::Blob: return "blob";
        case K::Boolean: return "boolean";
    }
    return "?";
}

// Texts in the engine's spelling: the refusal must show them as written.
struct Declared {
    const char* sql;
    K kind;
    std::vector<std::string> values;  // SQL literals, cast to the type; those that do not fit are skipped
};

const std::vector<std::string> kTexts = {"'37'",
                                         "' -2.5'",
                                         "'2024-02-29'",
                                         "'13:45:30.1234'",
                                         "'2024-02-29 13:45:30'",
                                         "'TRUE'",
                                         "'abc'",
                                         "'äöü'",
                                         "'Жук'",
                                         "''",
                                         "'abcdefghijklmnopqrstuvwxyz'"};

const std::vector<Declared> kDeclared = {
    {"INTEGER", K::Number, {"37", "-5", "2147483647"}},
    {"SMALLINT", K::Number, {"37", "-32768"}},
    {"BIGINT", K::Number, {"-37", "9223372036854775807"}},
    {"DOUBLE PRECISION", K::Number, {"37.5", "-2.5", "0.1", "1e300"}},
    {"NUMERIC(9,2)", K::Number, {"37.5", "-2.55"}},
    {"NUMERIC(18,4)", K::Number, {"98.6", "123456789012.3456"}},
    {"DATE", K::Date, {"'2024-02-29'", "'0001-01-01'"}},
    {"TIME", K::Time, {"'13:45:30.1234'", "'00:00:00'"}},
    {"TIMESTAMP", K::Timestamp, {"'2024-02-29 13:45:30.1234'", "'9999-12-31 23:59:59.9999'"}},
    {"CHAR(5) CHARACTER SET NONE", K::Text, kTexts},
    {"VARCHAR(3) CHARACTER SET UTF8", K::Text, kTexts},
    {"VARCHAR(40) CHARACTER SET UTF8", K::Text, kTexts},
    {"CHAR(30) CHARACTER SET ISO8859_1", K::Text, kTexts},
    {"VARCHAR(30) CHARACTER SET WIN1251", K::Text, kTexts},
    {"VARCHAR(8191) CHARACTER SET UTF8", K::Text, kTexts},
    {"BLOB SUB_TYPE BINARY", K::Blob, kTexts},
    {"BLOB SUB_TYPE TEXT CHARACTER SET UTF8", K::Blob, kTexts},
    {"BOOLEAN", K::Boolean, {"TRUE", "FALSE"}},
};

// An entry point, its right declaration, and the place under test: argument
// `position` (its value stands at `?` in each call) or the result (0; the
// calls are complete).
struct Target {
    const char* entry;
    std::vector<std::string> args;  // the right declaration
    std::string result;
    unsigned position;
    K kind;                          // of the entry's type there
    const char* expected_name;       // the entry's type as the refusal names it
    std::vector<std::string> calls;  // argument lists
};

const std::string kL1 = "VARCHAR(100) CHARACTER SET ISO8859_1";
const std::string kU8 = "VARCHAR(100) CHARACTER SET UTF8";
const std::string kNone = "VARCHAR(100) CHARACTER SET NONE";
const std::string kW1251 = "VARCHAR(100) CHARACTER SET WIN1251";

std::vector<std::string> text_calls(const std::string& suffix) {
    std::vector<std::string> out;
    for (const auto& t : kTexts) out.push_back(t + suffix);
    return out;
}

const std::vector<Target> kTargets = {
    // Arguments.
    {"integerabs", {"INTEGER"}, "INTEGER", 1, K::Number, "INTEGER", {"?"}},
    {"c2f", {"DOUBLE PRECISION"}, "DOUBLE PRECISION", 1, K::Number, "DOUBLE PRECISION", {"?"}},
    {"mid", {kL1, "INTEGER", "INTEGER"}, kL1, 1, K::Text, "VARCHAR", {"?, 0, 100"}},
    {"u_mid", {kU8, "INTEGER", "INTEGER"}, kU8, 1, K::Text, "VARCHAR", {"?, 0, 100"}},
    {"encryptmd5", {kNone}, "VARCHAR(32) CHARACTER SET NONE", 1, K::Text, "VARCHAR", {"?"}},
    {"rupper", {kW1251}, kW1251, 1, K::Text, "VARCHAR", {"?"}},
    {"addday", {"TIMESTAMP", "INTEGER"}, "TIMESTAMP", 1, K::Timestamp, "TIMESTAMP", {"?, 1"}},
    {"indminutesbetweenthr",
     {"TIMESTAMP", "TIMESTAMP", "TIME", "INTEGER", "TIME", "INTEGER"},
     "INTEGER",
     3,
     K::Time,
     "TIME",
     {"TIMESTAMP '2024-02-28 06:00', TIMESTAMP '2024-02-28 18:00', ?, 1, TIME '17:00', 1"}},
    {"blobaspchar", {"BLOB"}, kNone, 1, K::Blob, "BLOB", {"?"}},
    // Results.
    {"integerabs", {"INTEGER"}, "INTEGER", 0, K::Number, "INTEGER", {"-37", "2147483647", "0"}},
    {"ord", {kL1}, "SMALLINT", 0, K::Number, "SMALLINT", {"'a'", "'é'"}},
    {"c2f", {"DOUBLE PRECISION"}, "DOUBLE PRECISION", 0, K::Number, "DOUBLE PRECISION", {"37", "-273.15", "0.5", "1e300"}},
    {"mid", {kL1, "INTEGER", "INTEGER"}, kL1, 0, K::Text, "VARCHAR", text_calls(", 0, 100")},
    {"u_mid", {kU8, "INTEGER", "INTEGER"}, kU8, 0, K::Text, "VARCHAR", text_calls(", 0, 100")},
    {"encryptmd5", {kNone}, "VARCHAR(32) CHARACTER SET NONE", 0, K::Text, "VARCHAR", {"'abc'"}},
    {"rupper", {kW1251}, kW1251, 0, K::Text, "VARCHAR", {"'жук'", "'37'", "'true'"}},
    {"encodedate", {"INTEGER", "INTEGER", "INTEGER"}, "DATE", 0, K::Date, "DATE", {"2024, 2, 29", "1, 1, 1"}},
    {"encodetime", {"INTEGER", "INTEGER", "INTEGER"}, "TIME", 0, K::Time, "TIME", {"13, 45, 30", "0, 0, 0"}},
    {"addday", {"TIMESTAMP", "INTEGER"}, "TIMESTAMP", 0, K::Timestamp, "TIMESTAMP", {"TIMESTAMP '2024-02-28 13:45:30', 1"}},
    {"strblob", {kNone}, "BLOB", 0, K::Blob, "BLOB", {"'37'", "'2024-02-29'", "'abc'", "'TRUE'"}},
};

std::string declaration(const std::string& name, const std::vector<std::string>& args, const std::string& result,
                        const char* entry) {
    std::string s = "CREATE FUNCTION " + name + " (";
    for (std::size_t i = 0; i < args.size(); ++i) s += (i ? ", p" : "p") + std::to_string(i + 1) + " " + args[i];
    return s + ") RETURNS " + result + " EXTERNAL NAME 'udflib_udr!" + entry + "' ENGINE UDR";
}

std::string replace_placeholder(const std::string& call, const std::string& value) {
    std::string s = call;
    const auto q = s.find('?');
    if (q != std::string::npos) s.replace(q, 1, value);
    return s;
}

// The engine's error without the line it adds for errors inside a function,
// and without the figures of a truncation: the lengths it reports depend on
// the route (bytes or characters, the source's declared length), where the
// binding reports the declared characters and the text's.
std::string normalized_error(const std::string& e) {
    std::string out, line;
    for (std::size_t i = 0; i <= e.size(); ++i) {
        if (i == e.size() || e[i] == '\n') {
            if (line.rfind("expected length ", 0) == 0) line = "expected length, actual";
            if (line.find("At function") == std::string::npos) out += line + "\n";
            line.clear();
        } else {
            line += e[i];
        }
    }
    return out;
}

// One value: its printed row, or its error.
struct Outcome {
    bool error = false;
    std::string text;
    bool operator==(const Outcome&) const = default;
};

class UdrTypes : public fbtest::EngineTest {
protected:
    static void SetUpTestSuite() {
        fbtest::EngineTest::SetUpTestSuite();
        db_ = std::make_unique<fb::TestDatabase>(std::vector<std::string>{});
    }
    static void TearDownTestSuite() { db_.reset(); }

    static fb::Connection& conn() { return db_->conn(); }

    static Outcome run(const std::string& sql) {
        try {
            const auto rows = conn().query_text(sql);
            std::string t;
            for (const auto& r : rows) t += r + "\n";
            return {false, t};
        } catch (const fb::Error& e) {
            return {true, normalized_error(e.what())};
        }
    }

    static bool ok(const std::string& sql) { return !run(sql).error; }

    static inline std::unique_ptr<fb::TestDatabase> db_;
};

std::string value_of(const Declared& d, const std::string& literal) { return "CAST(" + literal + " AS " + d.sql + ")"; }

TEST_F(UdrTypes, EveryDeclaredTypeConvertsAsCastOrIsRefused) {
    // The right declarations.
    std::set<std::string> declared;
    for (const auto& t : kTargets)
        if (declared.insert(t.entry).second)
            conn().execute(declaration(std::string("R_") + t.entry, t.args, t.result, t.entry));

    // The values each declared type holds.
    std::vector<std::vector<std::string>> values(kDeclared.size());
    for (std::size_t d = 0; d < kDeclared.size(); ++d)
        for (const auto& v : kDeclared[d].values)
            if (ok("SELECT " + value_of(kDeclared[d], v) + " FROM RDB$DATABASE")) values[d].push_back(v);

    // Which kinds CAST converts into each target's type (or back from it):
    // some value of some declared type of the kind converts.
    auto pool = [&](K k) {
        std::vector<std::string> out;
        for (std::size_t d = 0; d < kDeclared.size(); ++d)
            if (kDeclared[d].kind == k) out.insert(out.end(), values[d].begin(), values[d].end());
        return out;
    };
    std::map<std::pair<std::size_t, K>, bool> castable;
    for (std::size_t t = 0; t < kTargets.size(); ++t) {
        const Target& tg = kTargets[t];
        const std::string& type = tg.position ? tg.args[tg.position - 1] : tg.result;
        for (std::size_t d = 0; d < kDeclared.size(); ++d) {
            bool& c = castable[{t, kDeclared[d].kind}];
            if (tg.position) {
                for (const auto& v : values[d])
                    if (!c) c = ok("SELECT CAST(" + value_of(kDeclared[d], v) + " AS " + type + ") FROM RDB$DATABASE");
            } else {
                for (const auto& v : pool(tg.kind))
                    if (!c)
                        c = ok("SELECT CAST(CAST(" + v + " AS " + type + ") AS " + kDeclared[d].sql +
                               ") FROM RDB$DATABASE");
            }
        }
    }

    std::map<std::pair<std::size_t, std::size_t>, char> matrix;
    int cell = 0, compared = 0;
    for (std::size_t t = 0; t < kTargets.size(); ++t) {
        const Target& tg = kTargets[t];
        for (std::size_t d = 0; d < kDeclared.size(); ++d) {
            const Declared& dec = kDeclared[d];
            const std::string name = "W" + std::to_string(++cell);
            std::vector<std::string> args = tg.args;
            std::string result = tg.result;
            (tg.position ? args[tg.position - 1] : result) = dec.sql;
            const std::string where =
                std::string(tg.entry) + (tg.position ? " argument " : " result ") + "declared " + dec.sql;
            const bool convertible = castable[{t, dec.kind}];

            // Declared, then called once: a refusal comes at one of the two.
            std::string refusal;
            try {
                conn().execute(declaration(name, args, result, tg.entry));
            } catch (const fb::Error& e) {
                refusal = e.what();
            }
            const std::string first_call =
                "SELECT " + name + "(" + replace_placeholder(tg.calls[0], "NULL") + ") FROM RDB$DATABASE";
            if (refusal.empty()) {
                const Outcome o = run(first_call);
                if (o.error && o.text.find("CAST does not convert") != std::string::npos) refusal = o.text;
            }
            matrix[{t, d}] = refusal.empty() ? 'C' : 'R';

            if (!convertible) {
                EXPECT_FALSE(refusal.empty())
                    << where << ": CAST converts no " << kind_name(dec.kind) << " value, but the declaration is taken";
                if (refusal.empty()) continue;
                const std::string place =
                    tg.position ? "argument " + std::to_string(tg.position) + " (P" + std::to_string(tg.position) + ")"
                                : std::string("the result");
                EXPECT_NE(refusal.find("function " + name + ": " + place + " is declared " + dec.sql), std::string::npos)
                    << where << ":\n"
                    << refusal;
                EXPECT_NE(refusal.find(std::string(tg.position ? "takes " : "gives ") + tg.expected_name), std::string::npos)
                    << where << ":\n"
                    << refusal;
                continue;
            }
            ASSERT_TRUE(refusal.empty()) << where << ": refused, though CAST converts it:\n" << refusal;

            // Every value: the same answer, or the same error.
            const std::string right = std::string("R_") + tg.entry;
            auto compare = [&](const std::string& actual, const std::string& expected, const std::string& what) {
                ++compared;
                const Outcome both = run("SELECT " + actual + ", " + expected + " FROM RDB$DATABASE");
                if (!both.error) {
                    const auto bar = both.text.rfind('|');
                    // Printed values hold no '|' here: the row is "actual|expected".
                    ASSERT_NE(bar, std::string::npos) << both.text;
                    const std::string a = both.text.substr(0, bar) + "\n";
                    const std::string e = both.text.substr(bar + 1);
                    EXPECT_EQ(a, e) << where << ", " << what;
                    return;
                }
                const Outcome a = run("SELECT " + actual + " FROM RDB$DATABASE");
                const Outcome e = run("SELECT " + expected + " FROM RDB$DATABASE");
                EXPECT_EQ(a.error, e.error) << where << ", " << what << ":\n" << a.text << "--- right:\n" << e.text;
                EXPECT_EQ(a.text, e.text) << where << ", " << what;
            };
            if (tg.position) {
                const std::string& type = tg.args[tg.position - 1];
                for (const auto& v : values[d]) {
                    const std::string val = value_of(dec, v);
                    compare(name + "(" + replace_placeholder(tg.calls[0], val) + ")",
                            right + "(" + replace_placeholder(tg.calls[0], "CAST(" + val + " AS " + type + ")") + ")", v);
                }
            } else {
                for (const auto& call : tg.calls)
                    compare(name + "(" + call + ")", "CAST(" + right + "(" + call + ") AS " + dec.sql + ")", call);
            }
        }
    }

    if (std::getenv("UDR_TYPES_MATRIX")) {
        std::cout << "Firebird "
                  << conn().query_text("SELECT rdb$get_context('SYSTEM', 'ENGINE_VERSION') FROM RDB$DATABASE")[0]
                  << ": " << compared << " values compared\n";
        std::cout << "C converts, R refused; rows: entry point (argument n or result), columns: declared types\n";
        for (std::size_t d = 0; d < kDeclared.size(); ++d)
            std::cout << "  " << char('a' + d) << " " << kDeclared[d].sql << "\n";
        for (std::size_t t = 0; t < kTargets.size(); ++t) {
            std::string row = std::string(kTargets[t].entry) +
                              (kTargets[t].position ? " arg " + std::to_string(kTargets[t].position) : " result");
            row.resize(30, ' ');
            for (std::size_t d = 0; d < kDeclared.size(); ++d) row += matrix[{t, d}];
            std::cout << row << "\n";
        }
    }
}

}  // namespace
