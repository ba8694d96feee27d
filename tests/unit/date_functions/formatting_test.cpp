// Timestamps as text: datetostr and its directives in the C locale,
// datetostrlang's replacing of the English names, gformatd's runs, the
// 255-byte limit, hostile formats, and the same answers under another
// process locale.
#include <gtest/gtest.h>

#include <unistd.h>

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "date_fixture.h"
#include "date_functions/formatting.h"
#include "date_functions/names.h"
#include "shared/calendar.h"
#include "shared/language.h"

namespace {

using datefix::ts;

const ISC_QUAD kFriday = ts("2009-09-25 14:05:09");  // Friday, 25 September 2009

std::string str(const char* date, const char* format) {
    ISC_QUAD q = ts(date);
    return res::text(datetostr(&q, format)).value_or("NULL");
}

std::string lang(const char* date, const char* format, const char* code) {
    ISC_QUAD q = ts(date);
    return res::text(datetostrlang(&q, format, code)).value_or("NULL");
}

std::string gf(const char* format, const char* date) {
    ISC_QUAD q = ts(date);
    return res::text(gformatd(format, &q)).value_or("NULL");
}

TEST(Datetostr, Directives) {
    struct Case {
        const char* format;
        const char* want;
    } cases[] = {
        {"%d.%m.%Y %H:%M", "25.09.2009 14:05"},
        {"", ""},
        {"%A %a %B %b", "Friday Fri September Sep"},
        {"%c", "Fri Sep 25 14:05:09 2009"},
        {"%x %X %p %j %%", "09/25/09 14:05:09 PM 268 %"},
        {"%Z %z", "UTC +0000"},  // no time zone in the broken-down time
        {"Tag: %e.", "Tag: 25."},
        {"%Q %E %+", "%Q %E %+"},  // unknown directives are copied
        {"abc%", "abc%"},          // a lone '%' at the end
        {"\xe4%Y\xfc",
         "\xe4"
         "2009\xfc"},
    };
    for (const auto& c : cases) EXPECT_EQ(str("2009-09-25 14:05:09", c.format), c.want) << c.format;
}

// Row 0 of the tables is what strftime writes in the C locale.
TEST(Datetostr, EnglishNamesAreRowZero) {
    for (int d = 0; d < 7; ++d) {
        ISC_QUAD q = ts(2009, 9, 27 + d);
        EXPECT_EQ(res::text(datetostr(&q, "%A|%a")), std::string(DOW[0][d]) + "|" + DOWSHORT[0][d]);
    }
    for (int m = 0; m < 12; ++m) {
        ISC_QUAD q = ts(2009, m + 1, 5);
        EXPECT_EQ(res::text(datetostr(&q, "%B|%b")), std::string(MONTH[0][m]) + "|" + std::string(MONTH[0][m], 3));
    }
}

TEST(Datetostr, TheLimitIs255Bytes) {
    const std::string x254(254, 'x');
    EXPECT_EQ(str("2009-09-25", (x254 + "y").c_str()), x254 + "y");
    EXPECT_EQ(str("2009-09-25", (x254 + "yz").c_str()), "");
    EXPECT_EQ(str("2009-09-25", (std::string(251, 'x') + "%Y").c_str()), std::string(251, 'x') + "2009");
    EXPECT_EQ(str("2009-09-25", (std::string(252, 'x') + "%Y").c_str()), "");
    EXPECT_EQ(str("2009-09-25", "%255A").size(), 255u);
    EXPECT_EQ(str("2009-09-25", "%256A"), "");
    EXPECT_EQ(str("2009-09-25", "%2147483647A"), "");
    EXPECT_EQ(str("2009-09-25", "%99999999999999999999A"), "");
    // A format far beyond the declared length.
    EXPECT_EQ(str("2009-09-25", std::string(100000, '%').c_str()), "");
}

// Every byte after '%', bare and with each flag and modifier glibc knows, at
// the end of a format and before a text that fills the buffer: never more
// than 255 bytes, never a NULL result (the sanitizer build checks the rest).
TEST(Datetostr, EveryDirective) {
    const char* prefixes[] = {"%", "%_", "%-", "%0", "%^", "%#", "%E", "%O", "%10", "%_300", "%^#E"};
    for (ISC_QUAD q : {ts("2009-09-25 14:05:09"), ts("0001-01-01"), ts("9999-12-31 23:59:59")}) {
        for (const char* p : prefixes) {
            for (int c = 1; c < 256; ++c) {
                for (const std::string& tail : {std::string(), std::string(240, 'y')}) {
                    const std::string format = p + std::string(1, static_cast<char>(c)) + tail;
                    const auto r = res::text(datetostr(&q, format.c_str()));
                    ASSERT_TRUE(r.has_value()) << format;
                    EXPECT_LE(r->size(), 255u) << format;
                    const auto l = res::text(datetostrlang(&q, format.c_str(), "v1"));
                    ASSERT_TRUE(l.has_value()) << format;
                    EXPECT_LE(l->size(), 255u) << format;
                }
            }
        }
    }
}

TEST(Datetostrlang, ReplacesTheEnglishNames) {
    struct Case {
        const char* date;
        const char* format;
        const char* code;
        const char* want;
    } cases[] = {
        {"2009-09-25", "%A, %d. %B %Y", "de", "Freitag, 25. September 2009"},
        {"2009-09-25", "%a %b", "de", "Fr Sep"},
        {"2009-09-25", "%a %b", "fr", "Ven Sep"},
        {"2009-09-25", "%a %b", "FR", "Ven Sep"},
        // The first "Mon" starts "Montag": the short name stays English.
        {"2009-09-28", "%A %a", "de", "Montag Mon"},
        {"2009-09-28", "%a %A", "de", "Mo Montag"},
        // A short English name inside a long name already put into the language.
        {"2009-10-03", "%A", "va", "Dies Saturni"},
        {"2009-10-03", "%A", "ie", "D\xe9 Sathairn"},
        {"2009-10-03", "%A %a", "va", "Dies Saturni Sat"},
        {"2009-10-03", "%a %A", "va", "Dies Saturni Dies Saturni"},
        {"2009-10-03", "%a", "ie", "D\xe9 Sathairn"},
        // Short names of the language are used whole; short months are three bytes.
        {"2009-09-30", "%a", "nl", "Woensdag"},
        {"2009-03-05", "%b", "ie", "An "},
        {"2009-06-05", "%b", "fr", "Jun"},
        {"2009-07-05", "%b", "fr", "Jul"},
        {"2009-08-05", "%b", "fr", "Ao\xfb"},
        {"2009-06-05", "%b", "FR", "Jui"},
        {"2009-08-05", "%b", "FR", "Ao\xfb"},
        {"2009-06-05", "%B %b", "fr", "Juin Jun"},
        // May's short English name is its long one.
        {"2009-05-05", "%b", "es", "Mayo"},
        // Names are replaced wherever they stand, also in the format's text.
        {"2009-03-05", "Month %B", "de", "Moth M\xe4rz"},
        {"2009-03-05", "%A %d %B", "is", "Fimmtudagur 05 mars"},
        {"2009-09-30", "%A", "b1", "Dimerc\x92her"},
        {"2009-09-25", "%d.%m.%Y", "de", "25.09.2009"},
        {"2009-09-25", "%A %B", "us", "Friday September"},
        {"2009-09-25", "%A %B", "uk", "Friday September"},
        {"2009-09-25", "", "de", ""},
        {"2009-09-25", "%A", "zz", "???"},
        {"2009-09-25", "%A", "d", "???"},
        {"2009-09-25", "", "", "???"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(lang(c.date, c.format, c.code), c.want) << c.date << " '" << c.format << "' " << c.code;
}

// Each name directive gives the language's own name, in every language, for
// every weekday in every month (May's %b is its long name, above).
TEST(Datetostrlang, EveryLanguage) {
    for (int l = 0; l < 29; ++l) {
        const std::string code(LANG_INDEX + 3 * l, 2);
        for (int m = 0; m < 12; ++m) {
            std::string month_short(MONTH[l][m], 3);
            if (code == "fr" && month_short[1] == 'u') month_short[2] = MONTH[l][m][3];
            for (int day = 1; day <= 7; ++day) {
                ISC_QUAD q = ts(2009, m + 1, day);
                const int wd = udf::cal::weekday(q.gds_quad_high);
                EXPECT_EQ(res::text(datetostrlang(&q, "%A|%B", code.c_str())), std::string(DOW[l][wd]) + "|" + MONTH[l][m])
                    << code << " " << m << " " << wd;
                if (m == 4) continue;
                EXPECT_EQ(res::text(datetostrlang(&q, "%a|%b", code.c_str())), std::string(DOWSHORT[l][wd]) + "|" + month_short)
                    << code << " " << m << " " << wd;
            }
        }
    }
}

// 255 bytes come through whole; a text the replacing carries past them is
// cut there; a strftime text past them is the empty string.
TEST(Datetostrlang, TheLimitIs255Bytes) {
    const std::string x248(248, 'x');
    EXPECT_EQ(lang("2009-09-25", (x248 + "%A").c_str(), "de"), x248 + "Freitag");
    EXPECT_EQ(lang("2009-09-25", (x248 + "x%A").c_str(), "de"), x248 + "xFreita");
    EXPECT_EQ(lang("2009-09-25", (x248 + "xyz%A").c_str(), "de"), "");
    // 85 times "Fri" grows to 85 times "Feria Sexta", cut at 255 bytes.
    std::string format, grown;
    for (int i = 0; i < 85; ++i) format += "%a", grown += "Feria Sexta";
    EXPECT_EQ(lang("2009-09-25", format.c_str(), "v1"), grown.substr(0, 255));
    // Growth in every step: the long names of all days and months at once.
    std::string all;
    for (int i = 0; i < 7; ++i) all += std::string(DOW[0][i]) + DOWSHORT[0][i];
    for (int i = 0; i < 12; ++i) all += MONTH[0][i];
    all = all + all + all;
    all.resize(255);
    for (int l = 0; l < 29; ++l) {
        const std::string code(LANG_INDEX + 3 * l, 2);
        const auto r = res::text(datetostrlang(const_cast<ISC_QUAD*>(&kFriday), all.c_str(), code.c_str()));
        ASSERT_TRUE(r.has_value());
        EXPECT_LE(r->size(), 255u) << code;
    }
}

TEST(Datetostrlang, NullArgumentsAndDatesOutsideTheRange) {
    ISC_QUAD q = kFriday;
    ISC_QUAD after{};
    after.gds_quad_high = static_cast<ISC_LONG>(udf::cal::kMaxDayNumber + 1);
    EXPECT_EQ(res::text(datetostrlang(nullptr, "%A", "de")), std::nullopt);
    EXPECT_EQ(res::text(datetostrlang(&q, nullptr, "de")), std::nullopt);
    EXPECT_EQ(res::text(datetostrlang(&q, "%A", nullptr)), std::nullopt);
    EXPECT_EQ(res::text(datetostrlang(&after, "%A", "zz")), std::nullopt);
    EXPECT_EQ(res::text(datetostr(nullptr, "%A")), std::nullopt);
    EXPECT_EQ(res::text(datetostr(&q, nullptr)), std::nullopt);
    EXPECT_EQ(res::text(datetostr(&after, "%A")), std::nullopt);
    EXPECT_EQ(res::text(gformatd(nullptr, &q)), std::nullopt);
    EXPECT_EQ(res::text(gformatd("dd", nullptr)), std::nullopt);
    EXPECT_EQ(res::text(gformatd("dd", &after)), std::nullopt);
}

TEST(Gformatd, Runs) {
    struct Case {
        const char* format;
        const char* date;
        const char* want;
    } cases[] = {
        {"dd.mm.yyyy hh:nn:ss", "2009-03-05 08:07:06", "05.03.2009 08:07:06"},
        {"d.m.yy", "2009-03-05", "5.3.09"},
        {"dddd, d. mmmm yyyy", "2009-03-05", "Donnerstag, 5. M\xe4rz 2009"},
        {"ddd", "2009-03-05", "Don"},
        {"mmm", "2009-03-05", "M\xe4r"},
        {"ddd mmm", "2009-12-27", "Son Dez"},
        {"h:n:s", "2009-03-05 08:07:06", "8:7:6"},
        {"hh:nn:ss", "2009-03-05 23:59:59", "23:59:59"},
        {"yyy", "2009-03-05", ""},
        {"ddddd", "2009-03-05", ""},
        {"y|hhh|nnn|sss|yyyyy", "2009-03-05", "||||"},
        {"DD.MM", "2009-03-05", "DD.MM"},
        {"ab  cc\xe4\xe4 12", "2009-03-05", "ab  cc\xe4\xe4 12"},
        {"", "2009-03-05", ""},
        // Two-digit years keep the sign of the dividend before 1900.
        {"yy", "1850-01-01", "-50"},
        {"yy", "1900-01-01", "00"},
        {"yyyy-mm-dd", "0005-01-02", "0005-01-02"},
        {"yy", "0001-01-01", "-99"},
        {"yyyy", "9999-12-31", "9999"},
    };
    for (const auto& c : cases) EXPECT_EQ(gf(c.format, c.date), c.want) << c.format << " " << c.date;
}

TEST(Gformatd, LongRunsAndLongResults) {
    for (char c : {'d', 'm', 'y', 'h', 'n', 's'}) {
        for (std::size_t n : {5u, 6u, 17u, 254u, 255u, 256u, 1000u}) {
            EXPECT_EQ(gf(std::string(n, c).c_str(), "2009-03-05 08:07:06"), "") << c << " x" << n;
            EXPECT_EQ(gf(("<" + std::string(n, c) + ">").c_str(), "2009-03-05"), "<>") << c << " x" << n;
        }
    }
    EXPECT_EQ(gf(std::string(255, 'x').c_str(), "2009-03-05"), std::string(255, 'x'));
    EXPECT_EQ(gf(std::string(1000, 'x').c_str(), "2009-03-05"), std::string(255, 'x'));
    std::string format, want;
    for (int i = 0; i < 51; ++i) format += "dddd ", want += "Donnerstag ";
    EXPECT_EQ(gf(format.c_str(), "2009-03-05"), want.substr(0, 255));
    EXPECT_EQ(gf((std::string(254, '.') + "dd").c_str(), "2009-03-05"), std::string(254, '.') + "0");
    EXPECT_EQ(gf((std::string(253, '.') + "yyyy").c_str(), "2009-03-05"), std::string(253, '.') + "20");
}

TEST(Replstr, ReplacesLeftToRightWithoutOverlapping) {
    struct Case {
        const char* text;
        const char* pattern;
        const char* replacement;
        const char* want;
    } cases[] = {
        {"Monday Mon", "Mon", "Mo", "Moday Mo"},
        {"aaaa", "aa", "b", "bb"},
        {"aaa", "aa", "b", "ba"},
        {"abc", "x", "yy", "abc"},
        {"abc", "abc", "", ""},
        {"abcabc", "b", "BBBB", "aBBBBcaBBBBc"},
        {"abc", "", "x", "abc"},
        {"", "a", "x", ""},
    };
    for (const auto& c : cases) {
        char* r = replstr(c.text, c.pattern, c.replacement);
        ASSERT_NE(r, nullptr);
        EXPECT_STREQ(r, c.want) << c.text << " " << c.pattern << " " << c.replacement;
        std::free(r);  // working memory
    }
    EXPECT_EQ(replstr(nullptr, "a", "b"), nullptr);
    EXPECT_EQ(replstr("a", nullptr, "b"), nullptr);
    EXPECT_EQ(replstr("a", "a", nullptr), nullptr);
    // No limit of its own: 10,000 bytes grow to 40,000.
    char* r = replstr(std::string(10000, 'a').c_str(), "a", "bbbb");
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(std::string(r), std::string(40000, 'b'));
    std::free(r);
}

// A locale of the process other than C: built from the system's locale
// sources (package locales) into a private directory with localedef, reached
// through LOCPATH. In it strftime writes German names; the functions still
// answer as in the C locale.
class OtherLocale : public ::testing::Test {
protected:
    void SetUp() override {
        char dir[] = "/tmp/udflib_locale_XXXXXX";
        ASSERT_NE(mkdtemp(dir), nullptr);
        dir_ = dir;
        const std::string cmd = "localedef -i de_DE -f UTF-8 '" + dir_ + "/de_DE.UTF-8' >/dev/null 2>&1";
        ASSERT_EQ(std::system(cmd.c_str()), 0) << "localedef failed (needs Debian's locales package)";
        ASSERT_EQ(setenv("LOCPATH", dir_.c_str(), 1), 0);
    }
    void TearDown() override {
        std::setlocale(LC_ALL, "C");
        unsetenv("LOCPATH");
        if (!dir_.empty()) std::filesystem::remove_all(dir_);
    }
    std::string dir_;
};

TEST_F(OtherLocale, FormatsAsInTheCLocale) {
    struct Call {
        const char* format;
        const char* code;  // nullptr: datetostr
    } calls[] = {
        {"%A %a %B %b %c %x %p", nullptr},
        {"%A, %d. %B %Y", "fr"},
        {"%a %b %A %B", "de"},
        {"%c", "it"},
        {"%A %B", "us"},
    };
    ISC_QUAD q = ts("2009-03-05 14:05:09");
    auto run = [&] {
        std::string out;
        for (const auto& c : calls)
            out += res::text(c.code ? datetostrlang(&q, c.format, c.code) : datetostr(&q, c.format)).value_or("NULL") +
                   "\n";
        out += res::text(cdowlonglang(&q, "fr")).value_or("NULL") + res::text(cmonthshort(&q)).value_or("NULL");
        out += res::text(gformatd("dddd mmmm", &q)).value_or("NULL");
        return out;
    };
    const std::string in_c = run();
    EXPECT_EQ(in_c,
              "Thursday Thu March Mar Thu Mar  5 14:05:09 2009 03/05/09 PM\n"
              "Jeudi, 05. Mars 2009\n"
              "Do M\xe4r Donnerstag M\xe4rz\n"
              "Gio Mar  5 14:05:09 2009\n"
              "Thursday March\n"
              "JeudiMarDonnerstag M\xe4rz");

    ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr);
    // The process locale is in force: plain strftime writes German names.
    struct tm t {};
    isc_decode_date(&q, &t);
    char b[64];
    ASSERT_GT(std::strftime(b, sizeof b, "%A %B", &t), 0u);
    ASSERT_STREQ(b, "Donnerstag M\xc3\xa4rz");

    EXPECT_EQ(run(), in_c);
}

}  // namespace
