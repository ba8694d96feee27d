// Unit conversions: every member against its formula evaluated exactly from
// the decimals as written, the examples of the manual bit for bit, every
// pair's round trip, and NULL for what the server cannot hold.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "conv_functions/units.h"
#include "declarations.h"
#include "exact.h"
#include "support/results.h"

namespace {

using Fn = double* (*)(const double*);

// UDF_FN fills the first two members, fn and name, from one identifier, which is why each row
// below has only two entries for three members. The name therefore cannot drift from the function
// it labels.
struct Member {
    Fn fn;
    const char* name;
    // Both the evaluator and the check of the manual text read this string. Tokens must be
    // separated by spaces, and there is no operator precedence: "1.8 * x + 32" works, while "32 +
    // 1.8 * x" would be taken as (32 + 1.8) * x.
    const char* formula;  // x, decimals and pi, the operators / * + -, applied left to right
};

// The formulas as the conversion table writes them (parentheses only around
// a first step), independent of the library's own table.
const Member kMembers[] = {
    {UDF_FN(l2usbu), "x / 35.239"},
    {UDF_FN(usbu2l), "x * 35.239"},
    {UDF_FN(l2gbbu), "x / 36.349"},
    {UDF_FN(gbbu2l), "x * 36.349"},
    {UDF_FN(g2dra), "x / 4.4"},
    {UDF_FN(dra2g), "x * 4.4"},
    {UDF_FN(g2obu), "x / 0.72"},
    {UDF_FN(obu2g), "x * 0.72"},
    {UDF_FN(kmph2smph), "x / 1.852"},
    {UDF_FN(smph2kmph), "x * 1.852"},
    {UDF_FN(mps2fps), "x / 0.3048"},
    {UDF_FN(fps2mps), "x * 0.3048"},
    {UDF_FN(kmph2mph), "x / 1.609344"},
    {UDF_FN(mph2kmph), "x * 1.609344"},
    {UDF_FN(mpgbgal2lp100km), "282.4809363 / x"},
    {UDF_FN(mpusgal2lp100km), "235.2145968 / x"},
    {UDF_FN(kw2bhp), "x / 0.745699"},
    {UDF_FN(bhp2kw), "x * 0.745699"},
    {UDF_FN(kw2ps), "x / 0.73549875"},
    {UDF_FN(ps2kw), "x * 0.73549875"},
    {UDF_FN(nm2lbft), "x / 1.3562811"},
    {UDF_FN(lbft2nm), "x * 1.3562811"},
    {UDF_FN(j2cal), "x / 4.1868"},
    {UDF_FN(cal2j), "x * 4.1868"},
    {UDF_FN(pa2torr), "x / 133.322"},
    {UDF_FN(torr2pa), "x * 133.322"},
    {UDF_FN(pa2psi), "x / 6894.757"},
    {UDF_FN(psi2pa), "x * 6894.757"},
    {UDF_FN(pa2bar), "x / 100000"},
    {UDF_FN(bar2pa), "x * 100000"},
    {UDF_FN(torr2bar), "x / 750.0638"},
    {UDF_FN(bar2torr), "x * 750.0638"},
    {UDF_FN(t2g), "x * 10000"},
    {UDF_FN(g2t), "x / 10000"},
    {UDF_FN(f2c), "(x - 32) / 1.8"},
    {UDF_FN(c2f), "1.8 * x + 32"},
    {UDF_FN(g2cwt), "x / 50802.34544"},
    {UDF_FN(cwt2g), "x * 50802.34544"},
    {UDF_FN(g2st), "x / 6350.29318"},
    {UDF_FN(st2g), "x * 6350.29318"},
    {UDF_FN(kg2lb), "x / 0.45359237"},
    {UDF_FN(lb2kg), "x * 0.45359237"},
    {UDF_FN(g2oztr), "x / 31.1"},
    {UDF_FN(oztr2g), "x * 31.1"},
    {UDF_FN(g2oz), "x / 28.3495"},
    {UDF_FN(oz2g), "x * 28.3495"},
    {UDF_FN(g2ct), "x / 0.2"},
    {UDF_FN(ct2g), "x * 0.2"},
    {UDF_FN(cbm2rt), "x / 2.83168"},
    {UDF_FN(rt2cbm), "x * 2.83168"},
    {UDF_FN(ml2cup), "x / 236.56"},
    {UDF_FN(cup2ml), "x * 236.56"},
    {UDF_FN(cum2cuyd), "x / 0.764554857984"},
    {UDF_FN(cuyd2cum), "x * 0.764554857984"},
    {UDF_FN(cum2cuft), "x / 0.028316846592"},
    {UDF_FN(cuft2cum), "x * 0.028316846592"},
    {UDF_FN(cum2cuin), "x / 0.000016387064"},
    {UDF_FN(cuin2cum), "x * 0.000016387064"},
    {UDF_FN(l2usgal), "x / 3.785411"},
    {UDF_FN(usgal2l), "x * 3.785411"},
    {UDF_FN(l2gbgal), "x / 4.546091"},
    {UDF_FN(gbgal2l), "x * 4.546091"},
    {UDF_FN(l2usqt), "x / 0.9463531"},
    {UDF_FN(usqt2l), "x * 0.9463531"},
    {UDF_FN(l2gbqt), "x / 1.136521"},
    {UDF_FN(gbqt2l), "x * 1.136521"},
    {UDF_FN(l2uspt), "x / 0.473176"},
    {UDF_FN(uspt2l), "x * 0.473176"},
    {UDF_FN(l2gbpt), "x / 0.568262"},
    {UDF_FN(gbpt2l), "x * 0.568262"},
    {UDF_FN(ml2usfloz), "x / 29.5735"},
    {UDF_FN(usfloz2ml), "x * 29.5735"},
    {UDF_FN(ml2gbfloz), "x / 28.4131"},
    {UDF_FN(gbfloz2ml), "x * 28.4131"},
    {UDF_FN(l2bbl), "x / 158.988"},
    {UDF_FN(bbl2l), "x * 158.988"},
    {UDF_FN(sqm2sqyd), "x / 0.8361"},
    {UDF_FN(sqyd2sqm), "x * 0.8361"},
    {UDF_FN(sqm2ac), "x / 4046.856"},
    {UDF_FN(ac2sqm), "x * 4046.856"},
    {UDF_FN(sqm2sqft), "x / 0.09290306"},
    {UDF_FN(sqft2sqm), "x * 0.09290306"},
    {UDF_FN(sqm2morgen), "x / 2500"},
    {UDF_FN(morgen2sqm), "x * 2500"},
    {UDF_FN(sqm2ha), "x / 10000"},
    {UDF_FN(ha2sqm), "x * 10000"},
    {UDF_FN(sqm2ar), "x / 100"},
    {UDF_FN(ar2sqm), "x * 100"},
    {UDF_FN(mm2p), "x / 0.376065"},
    {UDF_FN(p2mm), "x * 0.376065"},
    {UDF_FN(m2nm), "x / 1853.184"},
    {UDF_FN(nm2m), "x * 1853.184"},
    {UDF_FN(m2nl), "x / 5559.552"},
    {UDF_FN(nl2m), "x * 5559.552"},
    {UDF_FN(m2cbl), "x / 185.3184"},
    {UDF_FN(cbl2m), "x * 185.3184"},
    {UDF_FN(m2shot), "x / 27.432"},
    {UDF_FN(shot2m), "x * 27.432"},
    {UDF_FN(km2sm), "x / 1.852"},
    {UDF_FN(sm2km), "x * 1.852"},
    {UDF_FN(km2lea), "x / 4.828032"},
    {UDF_FN(lea2km), "x * 4.828032"},
    {UDF_FN(m2li), "x / 0.201168"},
    {UDF_FN(li2m), "x * 0.201168"},
    {UDF_FN(m2rd), "x / 5.0292"},
    {UDF_FN(rd2m), "x * 5.0292"},
    {UDF_FN(m2ch), "x / 20.1168"},
    {UDF_FN(ch2m), "x * 20.1168"},
    {UDF_FN(m2fur), "x / 201.168"},
    {UDF_FN(fur2m), "x * 201.168"},
    {UDF_FN(m2fm), "x / 1.829"},
    {UDF_FN(fm2m), "x * 1.829"},
    {UDF_FN(km2mile), "x / 1.609344"},
    {UDF_FN(mile2km), "x * 1.609344"},
    {UDF_FN(m2yd), "x / 0.9144"},
    {UDF_FN(yd2m), "x * 0.9144"},
    {UDF_FN(m2ft), "x / 0.3048"},
    {UDF_FN(ft2m), "x * 0.3048"},
    {UDF_FN(m2in), "x / 2.54 * 100"},
    {UDF_FN(in2m), "2.54 * x / 100"},
    {UDF_FN(radtodeg), "x / pi * 180"},
    {UDF_FN(degtorad), "x / 180 * pi"},
};

// The formula evaluated from its decimals: each constant the double nearest to
// its decimal, each operation exact and then rounded to a 64-bit significand
// (one long double step), the result rounded to double once.
double expected(const char* formula, double x) {
    // Splitting on white space is what makes "-" an operator. A negative constant such as "-5"
    // would reach of_decimal, which knows only digits and the point, so constants have to be
    // written unsigned.
    std::istringstream in(formula);
    std::string tok;
    exact::Num acc;
    char op = 0;
    bool first = true;
    while (in >> tok) {
        std::string t;
        // Dropping the parentheses keeps the value only because they enclose the first step, which
        // left-to-right evaluation does first anyway: "(x - 32) / 1.8" becomes x, -, 32, /, 1.8. A
        // group further right would be computed wrongly.
        for (char c : tok)
            if (c != '(' && c != ')') t += c;
        // An operator is only remembered here; it is applied once its right operand has been read.
        if (t == "/" || t == "*" || t == "+" || t == "-") {
            op = t[0];
            continue;
        }
        // of_decimal is exact, 0.2 being held as 2/10, but a double constant is only near that
        // value. Rounding to 53 bits first reproduces the constant a double holds; without it the
        // last bit of the result could differ. The argument x is a double already and is taken
        // exactly.
        const exact::Num v = t == "x"    ? exact::of_double(x)
                             : t == "pi" ? exact::round(exact::of_decimal("3.141592653589793"), 53, exact::kDoubleMin)
                                         : exact::round(exact::of_decimal(t), 53, exact::kDoubleMin);
        // The first operand has no operator before it and needs no rounding, since 53 bits fit
        // into 64. For "1.8 * x + 32" with x = 37, acc starts at 1.8, becomes about 66.6 and then
        // about 98.6.
        if (first) {
            acc = v;
            first = false;
            continue;
        }
        switch (op) {
            case '/': acc = exact::div(acc, v); break;
            case '*': acc = exact::mul(acc, v); break;
            case '+': acc = exact::add(acc, v); break;
            case '-': acc = exact::sub(acc, v); break;
        }
        // Rounding belongs inside the loop: "x / 2.54 * 100" is two steps and so rounds to 64 bits
        // twice. The exponent of a Num is a wide integer, so an intermediate value beyond the
        // double range is kept. A division by zero stays infinite through this call.
        acc = exact::extended(acc);
    }
    // Only here does the range of double matter: too large a value turns into an infinity, which
    // the caller takes to mean NULL, and a tiny one is rounded directly to subnormal units instead
    // of being rounded twice.
    return exact::to_double(acc);
}

// Comparing representations is stricter than ==, which holds 0.0 and -0.0 equal. Copying the bytes
// avoids reading a double through a pointer of another type.
std::uint64_t bits(double d) {
    std::uint64_t u;
    std::memcpy(&u, &d, sizeof u);
    return u;
}

// A spread of arguments: the edges of the double range, the manual's
// examples, and pseudo-random values over many magnitudes.
std::vector<double> spread() {
    // The two zeros make the reciprocal formulas divide by zero, the largest values overflow under
    // some factors, and the smallest ones lead to subnormal results.
    std::vector<double> v = {0.0,
                             -0.0,
                             1,
                             -1,
                             0.5,
                             2,
                             10,
                             37,
                             -40,
                             100,
                             212,
                             32,
                             0.1,
                             0.3,
                             1e-10,
                             123456.789,
                             1e15,
                             4.9406564584124654e-324,
                             -4.9406564584124654e-324,
                             DBL_MIN,
                             DBL_MIN / 3,
                             DBL_MAX,
                             -DBL_MAX,
                             1e300,
                             -1e300,
                             1e-300,
                             3.141592653589793,
                             180,
                             282.4809363};
    // The fixed seed makes every call of spread() return the same list, so a failure can be
    // repeated. It must not be zero: shifts and exclusive-ors would then yield zero for ever.
    std::uint64_t s = 0x9E3779B97F4A7C15u;
    auto next = [&s] {
        s ^= s << 13, s ^= s >> 7, s ^= s << 17;
        return s;
    };
    for (int i = 0; i < 300; ++i) {
        // The shift leaves 52 random bits and the divisor is 2^52, so the fraction is below 1 and
        // the sum is exact in a double's 53-bit significand.
        const double m = 1 + static_cast<double>(next() >> 12) / 4503599627370496.0;  // [1, 2)
        // The first 250 values have exponents from -40 to 40, where ordinary arguments lie; the
        // last 50 range from -1000 to 999, which still keeps the arguments themselves normal and
        // finite.
        const int e = i < 250 ? static_cast<int>(next() % 81) - 40 : static_cast<int>(next() % 2000) - 1000;
        v.push_back((next() & 1 ? -1 : 1) * std::ldexp(m, e));
    }
    return v;
}

TEST(UnitConversions, EveryMemberIsItsFormulaRoundedOnce) {
    const auto values = spread();
    for (const Member& m : kMembers) {
        int faults = 0;
        for (double x : values) {
            const double want = expected(m.formula, x);
            const auto got = res::value(m.fn(&x));
            // An infinite expectation comes from overflow or from dividing by zero. These cases
            // are judged by NULL alone and do not add to faults.
            if (!std::isfinite(want)) {
                EXPECT_FALSE(got) << m.name << "(" << x << ") is beyond the double range: NULL";
            } else if (!got || bits(*got) != bits(want)) {
                // A NULL where a number is due is reported as NAN. Hexadecimal floats show a
                // difference in the last bit that the default decimal output would hide.
                ++faults;
                ADD_FAILURE() << m.name << "(" << std::hexfloat << x << ") = " << (got ? *got : NAN) << ", want "
                              << want << " (" << m.formula << ")";
            }
            // One wrong factor would fail for nearly every argument, so a member is given up at
            // its sixth mismatch; the count starts afresh for the next one.
            if (faults > 5) break;
        }
    }
}

// Every member of the library's table is one of the members proven above,
// and its manual text states the same formula.
TEST(UnitConversions, EveryRegisteredMemberIsProvenAndDocumented) {
    std::map<std::string, std::string> formula;
    for (const Member& m : kMembers) formula[m.name] = m.formula;
    std::set<std::string> registered;
    for (const auto& e : udf::decl::functions(udf::reg::Module::Udflib)) {
        // The registry covers the whole module, so the table's source path selects the
        // conversions.
        if (!std::strstr(e.table->file, "conv_functions/units.cpp")) continue;
        registered.insert(e.function->name);
        const auto f = formula.find(e.function->name);
        // This has to be an ASSERT, because the next statement dereferences f.
        ASSERT_NE(f, formula.end()) << e.function->name << " has no formula in this test";
        // The added parentheses mark both ends of the formula: without the closing one, "x / 100"
        // would also be found in "x / 100000". For f2c the manual must therefore contain "((x -
        // 32) / 1.8)", character for character.
        EXPECT_NE(std::strstr(e.function->description, ("(" + f->second + ")").c_str()), nullptr)
            << e.function->name << ": " << e.function->description;
    }
    // The opposite direction also keeps the loop above from passing emptily: if the path matched
    // no table, every member would fail here.
    for (const Member& m : kMembers) EXPECT_TRUE(registered.count(m.name)) << m.name << " is not registered";
}

TEST(UnitConversions, ManualExamplesBitForBit) {
    // As in Member, UDF_FN supplies fn and name, leaving the argument and the wanted result to be
    // written out.
    struct Case {
        Fn fn;
        const char* name;
        double x, want;
    };
    // The wanted values are literals, so these cases do not depend on the exact arithmetic or on
    // the formula strings.
    const Case cases[] = {
        {UDF_FN(f2c), 212, 100},
        {UDF_FN(c2f), 100, 212},
        {UDF_FN(c2f), -40, -40},
        {UDF_FN(f2c), -40, -40},
        {UDF_FN(c2f), 37, 98.60000000000001},  // not rounded to decimals
        {UDF_FN(m2in), 1, 39.37007874015748},
        {UDF_FN(in2m), 1, 0.0254},
        {UDF_FN(radtodeg), 3.141592653589793, 180},
        {UDF_FN(degtorad), 180, 3.141592653589793},
        {UDF_FN(kw2ps), 1, 1.3596216173039044},
        {UDF_FN(ps2kw), 1, 0.73549875},
        {UDF_FN(mpgbgal2lp100km), 10, 28.24809363},
        {UDF_FN(mpusgal2lp100km), 10, 23.52145968},
        // The British hundredweight: 112 pounds, 8 stone.
        {UDF_FN(cwt2g), 1, 50802.34544},
        {UDF_FN(g2st), 50802.34544, 8},
        {UDF_FN(lb2kg), 112, 50.80234544},
    };
    for (const Case& c : cases) {
        const double got = res::present(c.fn(&c.x));
        EXPECT_EQ(bits(got), bits(c.want)) << c.name << "(" << c.x << ") = " << got;
    }
}

// The pairs that share a quantity give the same result for every argument.
TEST(UnitConversions, SharedFactorsGiveTheSameResults) {
    const std::pair<Fn, Fn> shared[] = {{km2sm, kmph2smph},  {sm2km, smph2kmph}, {km2mile, kmph2mph},
                                        {mile2km, mph2kmph}, {m2ft, mps2fps},    {ft2m, fps2mps}};
    for (double x : spread()) {
        // Two NULLs compare equal, so arguments that overflow, such as DBL_MAX divided by 0.3048,
        // are covered too.
        for (auto [a, b] : shared) EXPECT_EQ(res::value(a(&x)), res::value(b(&x))) << x;
    }
}

// There and back returns the argument up to its last bit; the temperature
// pair up to the last bits of its magnitude or of 32, the offset.
TEST(UnitConversions, EveryPairRoundTrips) {
    std::map<std::string, Fn> by_name;
    for (const Member& m : kMembers) by_name[m.name] = m.fn;
    // This pair is entered by hand because its names contain no "2" to split at.
    std::vector<std::pair<std::string, std::string>> pairs = {{"radtodeg", "degtorad"}};
    for (const Member& m : kMembers) {
        const std::string n = m.name;
        const auto two = n.find('2');
        // For a name without "2", npos + 1 wraps to 0, so substr stays valid and merely builds a
        // useless name; the npos test below rejects it. "kmph2mph" gives "mph2kmph".
        const std::string back = n.substr(two + 1) + "2" + n.substr(0, two);
        // Each of the two members finds the other, so such a pair is tested in both orders.
        if (two != std::string::npos && by_name.count(back)) pairs.emplace_back(n, back);
        // With a constant c, c / (c / x) is x again, so the function is applied twice.
        if (n.find("2lp100km") != std::string::npos) pairs.emplace_back(n, n);  // its own inverse
    }
    for (const auto& [there, back] : pairs) {
        for (double x : spread()) {
            const double ax = std::fabs(x);
            // This also skips zero, whose reciprocal would be NULL and fail the assertion below.
            // The factors lie roughly between 1e-5 and 1e5, so the margin to the ends of the
            // double range is ample.
            if (ax < 1e-250 || ax > 1e250) continue;  // no subnormal or infinite step between
            const auto y = res::value(by_name[there](&x));
            ASSERT_TRUE(y) << there << "(" << x << ")";
            const auto z = res::value(by_name[back](&*y));
            ASSERT_TRUE(z) << back << "(" << *y << ")";
            const bool temperature = there == "f2c" || there == "c2f";
            // Subtracting 32 from a small x leaves an error sized by 32, not by x: for x = 1e-10
            // the digits lost cannot come back, and a bound relative to x would fail.
            const double scale = temperature ? std::max(ax, 32.0) : ax;
            // This is the distance to the next double above scale, 2^-52 for 1 and 2^-47 for 32.
            const double ulp = std::nextafter(scale, HUGE_VAL) - scale;
            EXPECT_LE(std::fabs(*z - x), (temperature ? 2 : 1) * ulp)
                << there << " then " << back << " of " << std::hexfloat << x << " gives " << *z;
        }
    }
}

TEST(UnitConversions, NullAndUnholdableResultsAreNull) {
    for (const Member& m : kMembers) EXPECT_FALSE(res::value(m.fn(nullptr))) << m.name;
    // Dividing by the two zeros gives infinities of opposite sign. DBL_MAX overflows both when
    // multiplied by 100000 and when divided by 0.45359237, a divisor below 1.
    const double zero = 0, minus_zero = -0.0, big = DBL_MAX, nan = std::nan(""), inf = HUGE_VAL;
    EXPECT_FALSE(res::value(mpgbgal2lp100km(&zero)));
    EXPECT_FALSE(res::value(mpusgal2lp100km(&minus_zero)));
    EXPECT_FALSE(res::value(bar2pa(&big)));
    EXPECT_FALSE(res::value(kg2lb(&big)));
    EXPECT_FALSE(res::value(c2f(&nan)));
    EXPECT_FALSE(res::value(m2ft(&inf)));
    // The reciprocal of an infinite consumption is an ordinary zero.
    EXPECT_EQ(res::value(mpgbgal2lp100km(&inf)), 0.0);
    // A subnormal result is held: it is finite.
    const double tiny = 4.9406564584124654e-324;
    // The argument is the smallest subnormal unit. A fifth of it is less than half a unit and
    // rounds to zero, which is a result and not NULL.
    EXPECT_EQ(res::value(ct2g(&tiny)), 0.0);
    // Dividing by 0.2 gives five such units, 5 * 4.94e-324.
    EXPECT_EQ(res::value(g2ct(&tiny)), 2.4703282292062327e-323);
}

}  // namespace
