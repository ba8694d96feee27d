// The manual prints example doubles as Firebird 3's isql does. The cases are
// what isql-fb 3.0 printed for these values (SET LIST ON).
#include <gtest/gtest.h>

#include "manual.h"

TEST(Manual, DoublesAsIsqlPrintsThem) {
    const struct {
        double value;
        const char* isql;
    } cases[] = {
        {0.21996919991262825, "0.2199691999126283"},  // 17 digits exact, isql shows 16
        {0.3333333333333333, "0.3333333333333333"},
        {-0.3333333333333333, "-0.3333333333333333"},
        {212.0, "212.0000000000000"},  // trailing zeros kept
        {0.5, "0.5000000000000000"},
        {0.0, "0.000000000000000"},
        {-0.0, "-0.000000000000000"},
        {9007199254740992.0, "9007199254740992."},  // 16 digits before the point: the point stays
        {1e16, "1.000000000000000e+16"},
        {1e-4, "0.0001000000000000000"},
        {9.5e-5, "9.500000000000001e-05"},
        {9.5367431640625e-07, "9.536743164062500e-07"},
        {1.7976931348623157e308, "1.797693134862316e+308"},
    };
    for (const auto& c : cases) EXPECT_EQ(udf::manual::isql_double(c.value), c.isql) << c.value;
}
