// Fixed decimals, chosen separators, money and unit formats: printf's
// rounding of the exact double, the decimal rounding before fixedpointlang,
// the separators, the C locale, and NULL for texts that do not fit.
#include <gtest/gtest.h>

#include <cfloat>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>

#include "math_functions/moneyformats.h"
#include "math_functions/numberwords.h"
#include "support/results.h"

namespace {

using res::text;
using Text = std::optional<std::string>;
constexpr auto N = std::nullopt;
constexpr double kInf = std::numeric_limits<double>::infinity();

Text fixed(double x, ISC_LONG d) { return text(fixedpoint(&x, &d)); }
Text lang(double x, ISC_LONG d, std::string dec, std::string thou) {
    return text(fixedpointlang(&x, &d, dec.data(), thou.data()));
}

TEST(MoneyFormats, FixedpointRoundsTheExactDouble) {
    EXPECT_EQ(fixed(0.125, 2), "0.12");  // a tie: to even
    EXPECT_EQ(fixed(2.675, 2), "2.67");  // just below the half
    EXPECT_EQ(fixed(1.5, -1), "1.500000");
    EXPECT_EQ(fixed(-0.0, 1), "-0.0");
    EXPECT_EQ(fixed(1234567.891, 0), "1234568");
    EXPECT_EQ(fixed(0.1, 20), "0.10000000000000000555");
    // 256 characters fit, 257 do not.
    EXPECT_EQ(fixed(1, 254)->size(), 256u);
    EXPECT_EQ(fixed(1, 255), N);
    EXPECT_EQ(fixed(1e308, 300), N);
    EXPECT_EQ(fixed(1e200, 0)->size(), 200u);  // 9.99...e199
    EXPECT_EQ(fixed(-1e200, 54)->size(), 256u);
    EXPECT_EQ(fixed(DBL_MAX, 0), N);  // 309 digits
    EXPECT_EQ(fixed(1, INT32_MAX), N);
    EXPECT_EQ(fixed(kInf, 2), N);
    EXPECT_EQ(fixed(std::numeric_limits<double>::denorm_min(), 2), "0.00");
}

TEST(MoneyFormats, FixedpointlangRoundsThenPlacesSeparators) {
    EXPECT_EQ(lang(1234567.891, 2, ",", "."), "1.234.567,89");
    EXPECT_EQ(lang(0.125, 2, ".", ""), "0.13");  // decimal rounding first
    EXPECT_EQ(lang(1234.5, -1, ",", "."), "1.235");
    EXPECT_EQ(lang(-1234.5, 1, ",", "."), "-1.234,5");
    EXPECT_EQ(lang(-123.4, 1, ".", ","), "-123.4");  // no separator after the sign
    EXPECT_EQ(lang(1234.5, 1, "", ""), "12345");
    EXPECT_EQ(lang(-123456.5, 0, ",", "'"), "-123'457");
    EXPECT_EQ(lang(999.996, 2, ",", "."), "1.000,00");
    EXPECT_EQ(lang(1e6, 0, ",", " | "), "1 | 000 | 000");
    EXPECT_EQ(lang(12.5, 1, " Komma ", ""), "12 Komma 5");
    EXPECT_EQ(lang(0, 0, ",", "."), "0");
    // Results over 256 characters and working texts over 127: NULL.
    EXPECT_EQ(lang(1e100, 0, ",", "")->size(), 101u);
    EXPECT_EQ(lang(1e100, 0, ",", std::string(4, '.'))->size(), 233u);  // 101 + 33 * 4
    EXPECT_EQ(lang(1e100, 0, ",", std::string(5, '.')), N);             // 101 + 33 * 5
    EXPECT_EQ(lang(1, 1, std::string(254, ','), ""), std::string("1") + std::string(254, ',') + "0");
    EXPECT_EQ(lang(1, 1, std::string(255, ','), ""), N);
    EXPECT_EQ(lang(1, 125, ".", "")->size(), 127u);
    EXPECT_EQ(lang(1, 126, ".", ""), N);
    EXPECT_EQ(lang(DBL_MAX, 0, ".", ""), N);
    EXPECT_EQ(lang(kInf, 0, ".", ""), N);
    EXPECT_EQ(lang(1, INT32_MAX, ".", ""), N);
}

TEST(MoneyFormats, MoneyAndUnits) {
    auto euro = [](double x) { return text(euroval(&x)); };
    auto dollar = [](double x) { return text(dollarval(&x)); };
    auto unit = [](double x, std::string u) { return text(inputval(&x, u.data())); };
    EXPECT_EQ(euro(3.14159), "3.14 EUR");
    EXPECT_EQ(euro(-0.005), "-0.01 EUR");  // -0.005 lies just beyond the half
    EXPECT_EQ(dollar(2.5), "$2.50");
    EXPECT_EQ(dollar(-2.5), "$-2.50");
    EXPECT_EQ(unit(12.5, "kg"), "12.50 kg");
    EXPECT_EQ(unit(12.5, ""), "12.50 ");
    EXPECT_EQ(unit(1.5, std::string(40, 'm')), "1.50 " + std::string(28, 'm'));  // cut at 33
    // 27 characters before the point fit euroval, 30 dollarval; the number
    // itself must fit inputval's 33.
    EXPECT_EQ(euro(1e26), "100000000000000004764729344.00 EUR");
    EXPECT_EQ(euro(-1e25)->size(), 34u);
    EXPECT_EQ(euro(1e27), N);
    EXPECT_EQ(euro(1e300), N);
    EXPECT_EQ(dollar(5e29)->size(), 34u);
    EXPECT_EQ(dollar(1e30), N);
    EXPECT_EQ(unit(5e29, "kg"), "500000000000000009942312419328.00");  // no room for the unit
    EXPECT_EQ(unit(1e29, "kg"), "99999999999999991433150857216.00 ");
    EXPECT_EQ(unit(1e30, "kg"), N);
    EXPECT_EQ(unit(1e28, "kg"), "9999999999999999583119736832.00 k");
    EXPECT_EQ(euro(kInf), N);
    EXPECT_EQ(dollar(-kInf), N);
}

// A process locale with a decimal comma changes nothing. The locale is
// compiled into a temporary directory when the system has none installed.
TEST(MoneyFormats, CLocaleWhateverTheProcessLocale) {
    const std::string old = std::setlocale(LC_ALL, nullptr);
    bool comma = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
    char dir[] = "/tmp/udflib_locale_XXXXXX";
    const bool made = !comma && mkdtemp(dir);
    if (made) {
        const std::string cmd = std::string("localedef -i de_DE -f UTF-8 ") + dir + "/de_DE.UTF-8 >/dev/null 2>&1";
        if (std::system(cmd.c_str()) == 0) {
            setenv("LOCPATH", dir, 1);
            comma = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
        }
    }
    if (comma) {
        char probe[16];
        std::snprintf(probe, sizeof probe, "%.1f", 2.5);
        EXPECT_STREQ(probe, "2,5");  // the locale is in force for printf
    }
    EXPECT_EQ(fixed(2.5, 2), "2.50");
    EXPECT_EQ(lang(1234.5, 1, ",", "."), "1.234,5");
    double x = 2.5;
    EXPECT_EQ(text(euroval(&x)), "2.50 EUR");
    EXPECT_EQ(text(inputval(&x, const_cast<char*>("kg"))), "2.50 kg");
    ISC_LONG one = 1;
    EXPECT_EQ(text(numinwords(&x, &one, const_cast<char*>("uk"))), "***two-dot-five***");
    std::setlocale(LC_ALL, old.c_str());
    if (made) {
        unsetenv("LOCPATH");
        std::system((std::string("rm -rf ") + dir).c_str());
    }
    if (!comma) GTEST_SKIP() << "no de_DE locale: checked in the C locale only";
}

TEST(MoneyFormats, NullArguments) {
    double x = 1;
    ISC_LONG d = 1;
    char s[] = ",";
    EXPECT_EQ(fixedpoint(nullptr, &d), nullptr);
    EXPECT_EQ(fixedpoint(&x, nullptr), nullptr);
    EXPECT_EQ(fixedpointlang(&x, &d, nullptr, s), nullptr);
    EXPECT_EQ(fixedpointlang(&x, &d, s, nullptr), nullptr);
    EXPECT_EQ(fixedpointlang(nullptr, &d, s, s), nullptr);
    EXPECT_EQ(euroval(nullptr), nullptr);
    EXPECT_EQ(dollarval(nullptr), nullptr);
    EXPECT_EQ(inputval(&x, nullptr), nullptr);
    EXPECT_EQ(inputval(nullptr, s), nullptr);
}

}  // namespace
