// Search, replace and compare: non-overlapping left-to-right matches, case
// folding through the Latin-1 table, results far beyond 32 KB, the shared
// intern_ routines in both allocation forms, and quoting for spreadsheets.
#include <gtest/gtest.h>

#include <cctype>
#include <optional>
#include <string>

#include "string_functions/replace.h"
#include "support/results.h"

namespace {

using Str = res::Text;
using res::take;

TEST(Compare, UnsignedBytes) {
    struct Case {
        const char* a;
        const char* b;
        ISC_LONG cmp, equal;
    } cases[] = {
        {"a", "A", 1, 0}, {"a", "b", -1, 0},    {"b", "a", 1, 0},     {"\xe9", "z", 1, 0},
        {"", "", 0, 1},   {"ab", "abc", -1, 0}, {"abc", "abc", 0, 1}, {"", "a", -1, 0},
    };
    for (auto& c : cases) {
        EXPECT_EQ(take(r_strcmp(c.a, c.b)), c.cmp) << c.a << " " << c.b;
        EXPECT_EQ(take(equalstring(c.a, c.b)), c.equal) << c.a << " " << c.b;
    }
    EXPECT_EQ(r_strcmp(nullptr, "a"), nullptr);
    EXPECT_EQ(equalstring("a", nullptr), nullptr);
}

TEST(Stringcount, NonOverlappingAndEmpty) {
    struct Case {
        const char* s;
        const char* pattern;
        std::optional<ISC_LONG> want;
    } cases[] = {
        {"abcabc", "bc", 2}, {"aaa", "aa", 1},        {"aaaa", "aa", 2},       {"abc", "abcd", 0},
        {"abc", "x", 0},     {"", "a", std::nullopt}, {"a", "", std::nullopt}, {"abc", "abc", 1},
    };
    for (auto& c : cases) {
        EXPECT_EQ(take(stringcount(c.s, c.pattern)), c.want) << c.s << " / " << c.pattern;
        EXPECT_EQ(take(r_stringcount(c.pattern, c.s)), c.want) << c.s << " / " << c.pattern;
    }
    EXPECT_EQ(stringcount(nullptr, "a"), nullptr);
}

struct ReplaceCase {
    const char* s;
    const char* find;
    const char* repl;
    ISC_LONG all, nocase;
    const char* want;
};

const ReplaceCase kReplaceCases[] = {
    {"Hello hello", "HELLO", "bye", 1, 1, "bye bye"},
    {"Hello hello", "HELLO", "bye", 0, 1, "bye hello"},
    {"Hello hello", "HELLO", "bye", 1, 0, "Hello hello"},
    {"Hello hello", "hello", "bye", 1, 0, "Hello bye"},
    {"Hello hello", "", "bye", 1, 0, ""},
    {"abc", "abcdef", "x", 1, 0, "abc"},  // no match, shorter replacement
    {"abc", "abcdef", "x", 1, 1, "abc"},
    {"aaa", "a", "aa", 1, 0, "aaaaaa"},       // the replacement is not searched again
    {"aaa", "aa", "b", 1, 0, "ba"},           // matches never overlap
    {"\xc9t\xe9", "\xe9", "e", 1, 1, "ete"},  // É and é fold together
    {"\xc9t\xe9", "\xe9", "e", 1, 0, "\xc9te"},
    {"stra\xdf"
     "e",
     "SS", "x", 1, 1,
     "stra\xdf"
     "e"},  // ß has no upper case in the table
    {"a-b-c", "-", "", 1, 0, "abc"},
    {"abab", "ab", "", 0, 0, "ab"},
    {"xyz", "xyz", "", 1, 1, ""},
    {"", "a", "b", 1, 1, ""},
    {"abc", "c", "CDE", 7, 3, "abCDE"},  // any nonzero switch counts as set
};

TEST(Replacestring, Cases) {
    for (auto& c : kReplaceCases) {
        EXPECT_EQ(take(replacestring(c.s, c.find, c.repl, &c.all, &c.nocase)), c.want)
            << c.s << " / " << c.find << " / " << c.repl << " all=" << c.all << " nocase=" << c.nocase;
        // The working-memory form gives the same text.
        EXPECT_EQ(take(intern_replacestring(c.s, c.find, c.repl, &c.all, &c.nocase, udf::kWorkingMemory)), c.want);
    }
    const ISC_LONG one = 1;
    EXPECT_EQ(replacestring(nullptr, "a", "b", &one, &one), nullptr);
    EXPECT_EQ(replacestring("a", "a", "b", &one, nullptr), nullptr);
    EXPECT_EQ(intern_replacestring("a", nullptr, "b", &one, &one, udf::kWorkingMemory), nullptr);
}

TEST(Replace, EveryOccurrenceCaseSensitive) {
    struct Case {
        const char* s;
        const char* find;
        const char* repl;
        const char* want;
    } cases[] = {
        {"a-b-c", "-", "", "abc"}, {"a-b-c", "-", "--", "a--b--c"}, {"aAa", "a", "b", "bAb"},
        {"aaa", "aa", "x", "xa"},  {"abc", "", "x", "abc"},  // an empty find leaves s as it is
        {"", "", "", ""},          {"abc", "abcd", "", "abc"},      {"abc", "abc", "", ""},
    };
    for (auto& c : cases) EXPECT_EQ(take(replace(c.s, c.find, c.repl)), c.want) << c.s << " / " << c.find;
    EXPECT_EQ(replace("a", nullptr, "b"), nullptr);
}

// Results of 100,000 bytes and more, growing and shrinking, through every
// entry point; each must equal a plain reference replacement. The shared
// routine gives the whole result (the BLOB functions need it); the SQL
// functions hand over an over-long result cut to 32,768 bytes.
TEST(Replace, ResultsFarBeyond32K) {
    auto reference = [](std::string s, const std::string& f, const std::string& r) {
        std::string out;
        std::size_t pos = 0, m;
        while ((m = s.find(f, pos)) != std::string::npos) {
            out.append(s, pos, m - pos).append(r);
            pos = m + f.size();
        }
        return out.append(s, pos);
    };
    const ISC_LONG all = 1, exact = 0, fold = 1;
    struct Case {
        std::string s, find, repl;
    } cases[] = {
        {std::string(10000, 'x'), "x", "0123456789"},  // 10,000 -> 100,000
        {std::string(32765, '-'), "-", "abcd"},        // 32,765 -> 131,060
        {[] {
             std::string t;
             for (int i = 0; i < 20000; ++i) t += "ab;";
             return t;
         }(),
         ";", "<br/>"},
        {std::string(100000, 'a') + "tail", "aaaa", "b"},  // 100,004 -> 25,004
    };
    for (auto& c : cases) {
        const std::string want = reference(c.s, c.find, c.repl);
        std::string sql_want = want.substr(0, udf::kOverlongResult);
        udf::mark_overlong_result(sql_want.data(), sql_want.size());
        const auto got = take(replace(c.s.c_str(), c.find.c_str(), c.repl.c_str()));
        ASSERT_TRUE(got);
        EXPECT_EQ(got->size(), sql_want.size());
        EXPECT_TRUE(*got == sql_want);
        const auto got2 = take(replacestring(c.s.c_str(), c.find.c_str(), c.repl.c_str(), &all, &exact));
        ASSERT_TRUE(got2);
        EXPECT_EQ(got2->size(), sql_want.size());
        EXPECT_TRUE(*got2 == sql_want);
        for (int flag : {0, 1}) {
            auto a = take(intern_replacestring(c.s.c_str(), c.find.c_str(), c.repl.c_str(), &all, &exact, flag));
            ASSERT_TRUE(a);
            EXPECT_TRUE(*a == want);
            // Upper-case find: only the folding search matches it.
            std::string upper_find = c.find;
            for (auto& ch : upper_find) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
            auto b = take(intern_replacestring(c.s.c_str(), upper_find.c_str(), c.repl.c_str(), &all, &fold, flag));
            ASSERT_TRUE(b);
            EXPECT_TRUE(*b == want);
        }
    }
    EXPECT_EQ(reference(std::string(10000, 'x'), "x", "0123456789").size(), 100000u);
}

// The SQL functions hand over a result longer than the longest CSTRING cut
// to 32,766 bytes, so the server reports it as too long (a text of 65,536
// bytes or more it would pass on cut to its length modulo 65,536); up to
// 32,765 bytes the result is whole. The cut falls inside the copied text or
// inside a replacement, with every match or the first only.
TEST(Replace, SqlResultsStopOneBeyondTheLongestCString) {
    const ISC_LONG all = 1, first = 0, exact = 0, fold = 1;
    struct Case {
        std::string s, find, repl;
        ISC_LONG every;
        std::size_t size;  // of the whole result
    } cases[] = {
        {std::string(100, 'x'), "x", std::string(656, 'y'), 1, 65600},
        {std::string(128, 'x'), "x", std::string(512, 'y'), 1, 65536},
        {std::string(64, 'x') + "z", "x", std::string(512, 'y'), 1, 32769},
        {std::string(64, 'x'), "x", std::string(512, 'y'), 1, 32768},
        {std::string(63, 'x') + std::string(510, 'z'), "x", std::string(512, 'y'), 1, 32766},
        {std::string(63, 'x') + std::string(509, 'z'), "x", std::string(512, 'y'), 1, 32765},  // whole
        {std::string(40000, ' '), "x", "y", 1, 40000},  // blanks at the cut are refused too
        {std::string(20000, 'z') + "x" + std::string(20000, 'z'), "x", "", 1, 40000},  // cut in the copied text
        {std::string(20000, 'z') + "xx", "x", std::string(32765, 'y'), 0, 52766},      // cut in the replacement
    };
    for (auto& c : cases) {
        std::string want = c.s;
        for (std::size_t m = 0; (m = want.find(c.find, m)) != std::string::npos; m += c.repl.size()) {
            want.replace(m, c.find.size(), c.repl);
            if (!c.every) break;
        }
        ASSERT_EQ(want.size(), c.size);
        if (want.size() > udf::kMaxCString) {
            want.resize(udf::kOverlongResult);
            udf::mark_overlong_result(want.data(), want.size());  // never a blank at the cut
        }
        for (const ISC_LONG* nocase : {&exact, &fold}) {
            const auto got = take(replacestring(c.s.c_str(), c.find.c_str(), c.repl.c_str(), &c.every, nocase));
            ASSERT_TRUE(got);
            EXPECT_EQ(got->size(), want.size());
            EXPECT_TRUE(*got == want);
        }
        if (c.every) {
            const auto got = take(replace(c.s.c_str(), c.find.c_str(), c.repl.c_str()));
            ASSERT_TRUE(got);
            EXPECT_EQ(got->size(), want.size());
            EXPECT_TRUE(*got == want);
        }
        // The shared routine keeps the whole text.
        const auto whole =
            take(intern_replacestring(c.s.c_str(), c.find.c_str(), c.repl.c_str(), c.every ? &all : &first, &exact, 0));
        ASSERT_TRUE(whole);
        EXPECT_EQ(whole->size(), c.size);
    }
}

// Patterns of every length class the search treats apart (short ones by
// first byte, long ones by memmem) in texts of near misses, matches at the
// very start and end: replace, stringcount and the folding search agree with
// a plain reference.
TEST(Replace, NearMissesForEveryPatternLength) {
    const ISC_LONG all = 1, fold = 1;
    for (std::size_t len : {1u, 2u, 3u, 15u, 16u, 17u, 40u, 300u}) {
        const std::string find = std::string(len - 1, 'a') + "b";
        std::string s;
        for (std::size_t k = 0; k < 2 * len + 3; ++k) s += std::string(k, 'a') + "b";
        s += find;  // a match that ends the text
        std::string want;
        std::size_t pos = 0, m, count = 0;
        while ((m = s.find(find, pos)) != std::string::npos) {
            want.append(s, pos, m - pos).append("<>");
            pos = m + find.size();
            ++count;
        }
        want.append(s, pos);
        // replace hands the SQL caller at most 32,766 bytes; the shared
        // routine gives the whole text.
        EXPECT_EQ(take(replace(s.c_str(), find.c_str(), "<>")), want.substr(0, udf::kOverlongResult)) << len;
        const ISC_LONG exact = 0;
        EXPECT_EQ(take(intern_replacestring(s.c_str(), find.c_str(), "<>", &all, &exact, udf::kWorkingMemory)), want)
            << len;
        EXPECT_EQ(take(stringcount(s.c_str(), find.c_str())), static_cast<ISC_LONG>(count)) << len;
        std::string upper_find = std::string(len - 1, 'A') + "B";
        EXPECT_EQ(take(intern_replacestring(s.c_str(), upper_find.c_str(), "<>", &all, &fold, udf::kWorkingMemory)), want)
            << len;
        // Only the last len bytes match when the text is the pattern's tail.
        EXPECT_EQ(take(replace(find.c_str() + 1, find.c_str(), "<>")), find.substr(1)) << len;
    }
}

TEST(Convertsymbols, ByteForByte) {
    struct Case {
        const char* s;
        const char* from;
        const char* to;
        Str want;
    } cases[] = {
        {"abba", "ab", "ba", "baab"},  // one pass: a swap, not a round trip
        {"M\xfcller", "\xe4\xf6\xfc", "aou", "Muller"},
        {"abc", "abc", "ab", std::nullopt},  // from longer than to
        {"abc", "", "", "abc"},
        {"aaa", "aa", "xy", "xxx"},  // the first occurrence in from decides
        {"abc", "c", "XYZ", "abX"},  // bytes of to beyond from are unused
        {"", "a", "b", ""},
    };
    for (auto& c : cases) EXPECT_EQ(take(convertsymbols(c.s, c.from, c.to)), c.want) << c.s;
    EXPECT_EQ(convertsymbols("a", nullptr, "b"), nullptr);
}

TEST(Strstuff, CutAndInsert) {
    struct Case {
        const char* s;
        ISC_LONG pos, count;
        const char* ins;
        const char* want;
    } cases[] = {
        {"abcdef", 3, 2, "XY", "abXYef"},
        {"abcdef", 3, 0, "XY", "abXYcdef"},
        {"abcdef", 3, 2, "", "abef"},
        {"abcdef", 0, 0, "XY", "XYabcdef"},
        {"abcdef", -5, 2, "XY", "XYcdef"},
        {"abcdef", 99, 3, "XY", "abcdefXY"},
        {"abcdef", 7, 0, "XY", "abcdefXY"},
        {"abcdef", 6, 99, "XY", "abcdeXY"},
        {"abcdef", 2, 2147483647, "", "a"},
        {"abcdef", 3, -2, "XY", "abXYcdef"},  // a negative count removes nothing
        {"abcdef", 3, -2147483647 - 1, "", "abcdef"},
        {"", 1, 5, "XY", "XY"},
    };
    for (auto& c : cases)
        EXPECT_EQ(take(strstuff(c.s, &c.pos, &c.count, c.ins)), c.want) << c.s << " " << c.pos << "," << c.count;
    const ISC_LONG one = 1;
    EXPECT_EQ(strstuff("a", &one, nullptr, "b"), nullptr);
}

// A result longer than any fetchable text goes to the engine whole, for its
// truncation error; the engine would drop blanks beyond the declaration
// silently, so the byte beyond the longest CSTRING is never a blank.
TEST(Strstuff, OverlongResultEndingInBlanksIsRefusedLikeAnyOther) {
    const std::string a = "x" + std::string(32764, ' '), b(5, ' ');
    const ISC_LONG pos = 32766, none = 0, one = 1;
    const auto r = take(strstuff(a.c_str(), &pos, &none, b.c_str()));
    ASSERT_TRUE(r);
    ASSERT_EQ(r->size(), 32770u);
    EXPECT_NE((*r)[udf::kMaxCString], ' ');
    EXPECT_TRUE(r->substr(0, udf::kMaxCString) == a.substr(0, udf::kMaxCString));
    const ISC_LONG shorter = 32765;
    EXPECT_TRUE(take(strstuff(a.c_str(), &shorter, &one, "")) == a.substr(0, 32764));
}

TEST(Excelstring, QuotedField) {
    struct Case {
        const char* s;
        const char* want;
    } cases[] = {
        {"", "\"\""},     {"plain", "\"plain\""}, {"say \"hi\"\r\nnext\nlast", "\"say \"\"hi\"\"\nnext\nlast\""},
        {"\r\r", "\"\""}, {"\"", "\"\"\"\""},
    };
    for (auto& c : cases) {
        EXPECT_EQ(take(excelstring(c.s)), c.want) << c.s;
        EXPECT_EQ(take(intern_excelstring(c.s, udf::kWorkingMemory)), c.want) << c.s;
    }
    EXPECT_EQ(excelstring(nullptr), nullptr);
    EXPECT_EQ(intern_excelstring(nullptr, udf::kWorkingMemory), nullptr);
}

// Content is cut at 31,997 bytes; a doubled mark is never split in two.
TEST(Excelstring, LongTextIsCut) {
    const std::size_t max = udf::str::kExcelMaxContent;
    struct Case {
        std::string s;
        std::string content;
    } cases[] = {
        {std::string(40000, 'a'), std::string(max, 'a')},
        {std::string(max, 'a'), std::string(max, 'a')},
        {std::string(max - 1, 'a') + "\"", std::string(max - 1, 'a')},  // no room for both halves
        {std::string(max - 2, 'a') + "\"b", std::string(max - 2, 'a') + "\"\""},
        {std::string(20000, '"'), std::string(max - 1, '"')},
        {std::string(50000, '\r') + "x", "x"},  // dropped CRs take no room
    };
    for (auto& c : cases) {
        const auto got = take(excelstring(c.s.c_str()));
        ASSERT_TRUE(got);
        EXPECT_LE(got->size(), max + 2);
        EXPECT_TRUE(*got == "\"" + c.content + "\"") << got->size();
    }
}

}  // namespace
