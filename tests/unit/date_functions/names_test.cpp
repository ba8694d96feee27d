// Weekday and month names: the three tables compared name by name with the
// transcription in names_fixture.txt, every language reached through its
// code, the short-name rules, and the name functions' NULL and range answers.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "date_fixture.h"
#include "date_functions/names.h"
#include "shared/calendar.h"
#include "shared/language.h"

namespace {

using datefix::ts;

// UTF-8 to Latin-1 bytes; U+2019 (the Breton apostrophe) is the byte 0x92 of
// Windows-1252. Any other character outside Latin-1 fails the test.
std::string latin1(const std::string& utf8) {
    std::string out;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        unsigned cp = c;
        std::size_t n = 1;
        // The larger lead byte is tested first, because a three-byte lead such as 0xE2 would also
        // pass the 0xC0 test. "é", the bytes C3 A9, becomes 3 << 6 | 0x29 = 0xE9; the bytes E2 80
        // 99 become 0x2019.
        if (c >= 0xE0) {
            cp = (c & 0x0Fu) << 12 | (utf8[i + 1] & 0x3Fu) << 6 | (utf8[i + 2] & 0x3Fu);
            n = 3;
        } else if (c >= 0xC0) {
            cp = (c & 0x1Fu) << 6 | (utf8[i + 1] & 0x3Fu);
            n = 2;
        }
        if (cp == 0x2019) cp = 0x92;
        // EXPECT rather than ASSERT, since a fatal assertion needs a function that returns void.
        // The message uses cp after the apostrophe has been mapped, so 0x92 passes here.
        EXPECT_LE(cp, 0xFFu) << "no Latin-1 byte for U+" << std::hex << cp << " in " << utf8;
        out += static_cast<char>(cp);
        // The loop header has no increment; the step is the length of the sequence just decoded.
        i += n;
    }
    return out;
}

struct Row {
    std::string code;
    std::vector<std::string> names;  // Latin-1
};

// table name -> rows by language index
using Fixture = std::map<std::string, std::vector<Row>>;

// Parsed once, on the first call, and shared by all tests that read the transcription. If the file
// can't be opened, the map stays empty and the table count in TablesMatchTheTranscription fails as
// well.
const Fixture& fixture() {
    static const Fixture f = [] {
        Fixture out;
        std::ifstream in(std::string(UDFLIB_SOURCE_DIR) + "/tests/unit/date_functions/names_fixture.txt");
        EXPECT_TRUE(in) << "names_fixture.txt not found";
        std::string line;
        while (std::getline(in, line)) {
            if (line.empty() || line[0] == '#') continue;
            std::istringstream fields(line);
            std::string table, code, rest;
            std::size_t index = 0;
            fields >> table >> index >> code;
            // The names are the rest of the line and not one more field, because a name may
            // contain spaces; only the blanks before the first name are dropped.
            std::getline(fields >> std::ws, rest);
            auto& rows = out[table];
            // A row's position in the vector serves as its language index, so each table's rows
            // must be listed from 0 upwards without a gap.
            EXPECT_EQ(index, rows.size()) << line;
            Row row{code, {}};
            std::size_t start = 0;
            // Each bar closes one name and the rest after the last bar is added below the loop, so
            // a line with 6 bars gives 7 names.
            for (std::size_t bar; (bar = rest.find('|', start)) != std::string::npos; start = bar + 1)
                row.names.push_back(latin1(rest.substr(start, bar - start)));
            row.names.push_back(latin1(rest.substr(start)));
            rows.push_back(row);
        }
        return out;
    }();
    return f;
}

// An unknown table gives an empty list, so callers fail on a size check instead of on a missing
// key. The references stay valid because both the map and the empty list are static.
const std::vector<Row>& rows(const char* table) {
    static const std::vector<Row> none;
    const auto it = fixture().find(table);
    return it == fixture().end() ? none : it->second;
}

// The codes stand 3 characters apart and 2 of them are read: language 2 starts at offset 6.
std::string code_of(int lang) { return std::string(LANG_INDEX + 3 * lang, 2); }

// Taking the table by reference keeps both dimensions in its type. N is deduced from it, and a
// table with another number of languages does not compile.
template <std::size_t N>
void compare_table(const char* name, const char* const (&table)[udf::names::kLanguages][N]) {
    const auto& want = rows(name);
    // A failed ASSERT leaves only this helper, so the caller still goes on to compare the next
    // table.
    ASSERT_EQ(want.size(), udf::names::kLanguages) << name;
    for (std::size_t l = 0; l < want.size(); ++l) {
        EXPECT_EQ(want[l].code, code_of(static_cast<int>(l))) << name << " row " << l;
        ASSERT_EQ(want[l].names.size(), N) << name << " row " << l;
        for (std::size_t i = 0; i < N; ++i)
            EXPECT_EQ(std::string(table[l][i]), want[l].names[i]) << name << "[" << l << "][" << i << "]";
    }
}

TEST(Names, TablesMatchTheTranscription) {
    // Every table name found in the file makes its own key, so a misspelt or additional name
    // raises the count above 3.
    ASSERT_EQ(fixture().size(), 3u);
    compare_table("DOW", DOW);
    compare_table("DOWSHORT", DOWSHORT);
    compare_table("MONTH", MONTH);
}

// These bytes are written out here and pass through neither the fixture nor latin1, so an error in
// that conversion can't hide an equal one in the tables.
TEST(Names, TablesHoldLatin1Bytes) {
    EXPECT_STREQ(MONTH[1][2], "M\xe4rz");
    EXPECT_STREQ(DOW[7][0], "S\xf8ndag");
    EXPECT_STREQ(DOW[14][2],
                 "\xde"
                 "ri\xf0judagur");
    EXPECT_STREQ(DOW[22][3], "Dimerc\x92her");
    // 6 letters, the single byte 0x92 and 3 letters; in UTF-8 the apostrophe alone would take 3
    // bytes and the length would be 12.
    EXPECT_EQ(std::strlen(DOW[22][3]), 10u);
}

// 2009-09-27 is a Sunday; the 5th of each month of 2009.
ISC_QUAD weekday(int wd) { return ts(2009, 9, 27 + wd, 10); }
ISC_QUAD month_of(int m) { return ts(2009, m + 1, 5, 10); }

std::string upper(std::string code) {
    for (auto& c : code)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return code;
}

// Counts bytes, which are characters here because the names are Latin-1. A name shorter than n
// comes back whole.
std::string cut(const std::string& s, std::size_t n) { return s.substr(0, n); }

// Every language through its code in lower and upper case and with a third
// character, every weekday and month, against the transcription.
TEST(Names, EveryLanguageThroughItsCodes) {
    const auto& dow = rows("DOW");
    const auto& dowshort = rows("DOWSHORT");
    const auto& month = rows("MONTH");
    ASSERT_EQ(dow.size(), 29u);
    for (int l = 0; l < 29; ++l) {
        // For "de" the four forms are "de", "DE", "dex" and "DEU"; all of them must lead to the
        // same row.
        for (const std::string& code : {code_of(l), upper(code_of(l)), code_of(l) + "x", upper(code_of(l)) + "U"}) {
            const char* c = code.c_str();
            // From d = 4 on, weekday hands ts a day of 31 to 33 in September, so the test relies
            // on ts counting on into October.
            for (int d = 0; d < 7; ++d) {
                ISC_QUAD q = weekday(d);
                EXPECT_EQ(res::text(cdowlonglang(&q, c)), dow[l].names[d]) << code << " day " << d;
                EXPECT_EQ(res::text(cdowshortlang(&q, c)), cut(dowshort[l].names[d], 4)) << code << " day " << d;
            }
            for (int m = 0; m < 12; ++m) {
                ISC_QUAD q = month_of(m);
                EXPECT_EQ(res::text(cmonthlonglang(&q, c)), month[l].names[m]) << code << " month " << m;
                std::string s = cut(month[l].names[m], 3);
                // June and July would both be cut to "Jui" in French, so the third letter is
                // replaced by the fourth: "Juin" gives "Jun", "Juillet" gives "Jul". Among the
                // French months only these two have u as second letter. The comparison is exact,
                // so "FR" and "frx" keep "Jui".
                if (code == "fr" && s[1] == 'u') s[2] = month[l].names[m][3];
                EXPECT_EQ(res::text(cmonthshortlang(&q, c)), s) << code << " month " << m;
            }
        }
    }
}

// The functions without a language argument and the code "us", in either case or with a third
// character, must all answer from row 0. The short weekday names are compared uncut here, while
// the test above cuts them to 4, so both hold only if row 0 has none longer than 4.
TEST(Names, EnglishFunctionsAndUs) {
    for (int d = 0; d < 7; ++d) {
        ISC_QUAD q = weekday(d);
        EXPECT_EQ(res::text(cdowlong(&q)), rows("DOW")[0].names[d]);
        EXPECT_EQ(res::text(cdowshort(&q)), rows("DOWSHORT")[0].names[d]);
        EXPECT_EQ(res::text(cdowlonglang(&q, "us")), rows("DOW")[0].names[d]);
        EXPECT_EQ(res::text(cdowshortlang(&q, "US")), rows("DOWSHORT")[0].names[d]);
    }
    for (int m = 0; m < 12; ++m) {
        ISC_QUAD q = month_of(m);
        EXPECT_EQ(res::text(cmonthlong(&q)), rows("MONTH")[0].names[m]);
        EXPECT_EQ(res::text(cmonthshort(&q)), cut(rows("MONTH")[0].names[m], 3));
        EXPECT_EQ(res::text(cmonthlonglang(&q, "Us")), rows("MONTH")[0].names[m]);
        EXPECT_EQ(res::text(cmonthshortlang(&q, "usa")), cut(rows("MONTH")[0].names[m], 3));
    }
}

using LangFn = char* (*)(const ISC_QUAD*, const char*);

TEST(Names, ShortNameRulesAndUnknownCodes) {
    struct Case {
        // UDF_FN has to supply both f and fn: each row below has four initializers for five
        // fields.
        LangFn f;
        const char* fn;
        const char* date;
        const char* code;
        const char* want;
    } cases[] = {
        {UDF_FN(cdowlonglang), "2009-09-27", "pt", "Domingo"},
        {UDF_FN(cdowlonglang), "2009-09-28", "pt", "Segunda-feira"},
        {UDF_FN(cdowshortlang), "2009-09-30", "es", "Mi\xe9r"},
        {UDF_FN(cdowshortlang), "2009-09-30", "nl", "Woen"},
        {UDF_FN(cdowshortlang), "2009-09-30", "ie", "D\xe9 C"},
        {UDF_FN(cdowshortlang), "2009-09-27", "nl", "Zond"},
        {UDF_FN(cdowshortlang), "2009-09-30", "b1", "Dime"},
        {UDF_FN(cmonthshortlang), "2009-06-05", "fr", "Jun"},
        {UDF_FN(cmonthshortlang), "2009-07-05", "fr", "Jul"},
        {UDF_FN(cmonthshortlang), "2009-08-05", "fr", "Ao\xfb"},
        {UDF_FN(cmonthshortlang), "2009-06-05", "FR", "Jui"},
        {UDF_FN(cmonthshortlang), "2009-06-05", "Fr", "Jui"},
        {UDF_FN(cmonthshortlang), "2009-07-05", "fra", "Jui"},  // the rule wants the code exactly "fr"
        {UDF_FN(cmonthshortlang), "2009-06-05", "de", "Jun"},
        {UDF_FN(cmonthshortlang), "2009-03-05", "ie", "An "},
        {UDF_FN(cmonthshortlang), "2009-05-05", "w2", "may"},
        // Unknown, empty and one-character codes: "???", never cut.
        {UDF_FN(cdowlonglang), "2009-09-27", "zz", "???"},
        {UDF_FN(cdowshortlang), "2009-09-27", "zz", "???"},
        {UDF_FN(cmonthlonglang), "2009-09-27", "d", "???"},
        {UDF_FN(cmonthshortlang), "2009-09-27", "", "???"},
        {UDF_FN(cmonthshortlang), "2009-09-27", "x1", "???"},
    };
    for (const auto& c : cases) {
        ISC_QUAD q = ts(c.date);
        EXPECT_EQ(res::text(c.f(&q, c.code)), c.want) << c.fn << "(" << c.date << ", '" << c.code << "')";
    }
}

TEST(Names, NullArgumentsAndDatesOutsideTheRange) {
    ISC_QUAD q = ts("2009-09-25 14:05:09");
    const LangFn lang_fns[] = {cdowlonglang, cdowshortlang, cmonthlonglang, cmonthshortlang};
    using Fn = char* (*)(const ISC_QUAD*);
    const Fn fns[] = {cdowlong, cdowshort, cmonthlong, cmonthshort};
    // Value-initialised, so the time half is zero and only the day number decides whether a date
    // is in range.
    ISC_QUAD before{}, after{}, first{}, last{};
    before.gds_quad_high = static_cast<ISC_LONG>(udf::cal::kMinDayNumber - 1);
    after.gds_quad_high = static_cast<ISC_LONG>(udf::cal::kMaxDayNumber + 1);
    first.gds_quad_high = static_cast<ISC_LONG>(udf::cal::kMinDayNumber);
    last.gds_quad_high = static_cast<ISC_LONG>(udf::cal::kMaxDayNumber);
    for (auto f : lang_fns) {
        EXPECT_EQ(res::text(f(nullptr, "de")), std::nullopt);
        EXPECT_EQ(res::text(f(&q, nullptr)), std::nullopt);
        EXPECT_EQ(res::text(f(&before, "de")), std::nullopt);
        EXPECT_EQ(res::text(f(&after, "zz")), std::nullopt);
    }
    for (auto f : fns) {
        EXPECT_EQ(res::text(f(nullptr)), std::nullopt);
        EXPECT_EQ(res::text(f(&before)), std::nullopt);
        EXPECT_EQ(res::text(f(&after)), std::nullopt);
    }
    // 0001-01-01 was a Monday, 9999-12-31 a Friday.
    EXPECT_EQ(res::text(cdowlong(&first)), "Monday");
    EXPECT_EQ(res::text(cmonthlong(&first)), "January");
    // Both limits belong to the range, so the last day must still get its names.
    EXPECT_EQ(res::text(cdowlonglang(&last, "de")), "Freitag");
    EXPECT_EQ(res::text(cmonthshortlang(&last, "de")), "Dez");
}

}  // namespace
