// Numbers as text: printf-style formats from SQL callers. Only a checked
// format with one suitable conversion is used; hostile formats give NULL;
// output is cut at 31 (inttostr) and 63 (floattostr) bytes.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include "string_functions/numbertext.h"
#include "support/results.h"
#include "udf/frame.h"

namespace {

using Str = res::Text;
using res::take;

const Str kRejected = std::nullopt;

TEST(Inttostr, IntegerConversions) {
    struct Case {
        ISC_LONG n;
        const char* format;
        Str want;
    } cases[] = {
        {42, "%05d", "00042"},
        {-1, "%x", "ffffffff"},
        {-1, "%u", "4294967295"},
        {255, "%#X", "0XFF"},
        {8, "%o", "10"},
        {-5, "%i", "-5"},
        {INT_MIN, "%d", "-2147483648"},
        {INT_MAX, "%+d", "+2147483647"},
        {5, "% d", " 5"},
        {42, "%-5d|", "42   |"},
        {42, "%0-5d|", "42   |"},
        {42, "%.4d", "0042"},
        {42, "%.d", "42"},
        {0, "%.0d", ""},
        {42, "No. %d of 9", "No. 42 of 9"},
        {42, "abc", "abc"},  // no conversion: the literal text
        {42, "", ""},
        {42, "100%%", "100%"},
        {42, "%%%d", "%42"},
        {42, "%d%%", "42%"},
        {42, "%%d", "%d"},
    };
    for (auto& c : cases) EXPECT_EQ(take(inttostr(&c.n, c.format)), c.want) << c.format;
}

TEST(Inttostr, HostileFormatsAreRejected) {
    const char* formats[] = {
        "%s",
        "%n",
        "%p",
        "%c",
        "%*d",
        "%.*d",
        "%ld",
        "%lld",
        "%hd",
        "%hhd",
        "%zd",
        "%jd",
        "%qd",
        "%Lf",
        "%d%d",
        "%d %s",
        "%",
        "abc%",
        "%5",
        "%.",
        "%-",
        "%f",
        "%e",
        "%g",
        "%a",
        "%1$d",
        "%'d",
        "%m",
        "%100001d",
        "%.100001d",
        "%99999999999999999999d",
        "%4294967338d",
    };
    const ISC_LONG n = 42;
    for (auto* f : formats) EXPECT_EQ(take(inttostr(&n, f)), kRejected) << f;
    EXPECT_EQ(inttostr(nullptr, "%d"), nullptr);
    EXPECT_EQ(inttostr(&n, nullptr), nullptr);
}

TEST(Inttostr, OutputIsCutAt31Bytes) {
    const ISC_LONG n = 42;
    struct Case {
        const char* format;
        std::string want;
    } cases[] = {
        {"%500d", std::string(31, ' ')},
        {"%-500d", "42" + std::string(29, ' ')},
        {"%0500d", std::string(31, '0')},
        {"%100000d", std::string(31, ' ')},
        {"%.100000d", std::string(31, '0')},
        {"%-100000.100000d", std::string(31, '0')},
        {"0123456789012345678901234567890123456789 %d", "0123456789012345678901234567890"},
        {"012345678901234567890123456789%d", "0123456789012345678901234567894"},
    };
    for (auto& c : cases) EXPECT_EQ(take(inttostr(&n, c.format)), c.want) << c.format;
}

TEST(Floattostr, IntegerConversionsRoundHalfToEvenAndSaturate) {
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double x;
        const char* format;
        const char* want;
    } cases[] = {
        {2.5, "%d", "2"},
        {3.5, "%d", "4"},
        {-2.5, "%d", "-2"},
        {-0.4, "%d", "0"},
        {2.5000001, "%d", "3"},
        {1e10, "%d", "2147483647"},
        {-1e10, "%d", "-2147483648"},
        {2147483647.4, "%d", "2147483647"},
        {2147483647.6, "%d", "2147483647"},
        {-2147483648.6, "%d", "-2147483648"},
        {inf, "%d", "0"},
        {-inf, "%d", "0"},
        {std::nan(""), "%d", "0"},
        {255, "%04X", "00FF"},
        {-1, "%u", "4294967295"},
        {-1, "%x", "ffffffff"},
        {1e10, "%x", "7fffffff"},
        {41.7, "[%5i]", "[   42]"},
    };
    for (auto& c : cases) EXPECT_EQ(take(floattostr(&c.x, c.format)), c.want) << c.x << " " << c.format;
}

TEST(Floattostr, FloatingConversions) {
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double x;
        const char* format;
        const char* want;
    } cases[] = {
        {3.14159, "%.2f", "3.14"},
        {3.14159, "%+8.3f", "  +3.142"},
        {12.345, "Total: %.1f EUR", "Total: 12.3 EUR"},
        {12345.678, "%e", "1.234568e+04"},
        {1e-10, "%G", "1E-10"},
        {0.0001, "%g", "0.0001"},
        {1.0, "%a", "0x1p+0"},
        {1.0, "%A", "0X1P+0"},
        {inf, "%F", "INF"},
        {-inf, "%f", "-inf"},
        {2.0, "%#.0f", "2."},
        {-0.0, "%f", "-0.000000"},
        {1.5, "%%%.1f%%", "%1.5%"},
        {1.5, "no number", "no number"},
    };
    for (auto& c : cases) EXPECT_EQ(take(floattostr(&c.x, c.format)), c.want) << c.format;
}

TEST(Floattostr, HostileFormatsAreRejected) {
    const char* formats[] = {
        "%s",   "%n", "%p", "%c", "%*f", "%.*f", "%lf", "%Lf",      "%hf",       "%f%f",
        "%d%f", "%",  "x%", "%5", "%.",  "%1$f", "%'f", "%100001f", "%.100001f", "%.99999999999f",
    };
    const double x = 1.5;
    for (auto* f : formats) EXPECT_EQ(take(floattostr(&x, f)), kRejected) << f;
    EXPECT_EQ(floattostr(nullptr, "%f"), nullptr);
    EXPECT_EQ(floattostr(&x, nullptr), nullptr);
}

TEST(Floattostr, OutputIsCutAt63Bytes) {
    const std::string literal70(70, 'x');
    struct Case {
        double x;
        const char* format;
        std::string want;
    } cases[] = {
        {1.5, "%500f", std::string(63, ' ')},
        {1.5, "%100000.3f", std::string(63, ' ')},
        {1.0, "%.100000f", "1." + std::string(61, '0')},
        {1.0, "%.100000e", "1." + std::string(61, '0')},
        {1e308, "%f", "100000000000000001097906362944045541740492309677311846336810682"},
        {-1e308, "%-100000.100000f", "-10000000000000000109790636294404554174049230967731184633681068"},
        {1.5, literal70.c_str(), std::string(63, 'x')},
    };
    for (auto& c : cases) EXPECT_EQ(take(floattostr(&c.x, c.format)), c.want) << c.format;
}

}  // namespace
