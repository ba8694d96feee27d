// Number systems: bases 2 to 60 both ways, base 33, Roman numerals and
// hexadecimal, with the edges of 32 bits, odd bases and alphabets, and NULL.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>

#include "conv_functions/number_systems.h"
#include "support/results.h"

namespace {

using res::text;
using res::value;

// 60 distinct digits.
const std::string kDigits60 = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwx";

res::Text to_base(ISC_LONG v, ISC_LONG base, const std::string& alphabet) {
    return text(converttobase(&v, &base, alphabet.c_str()));
}

std::optional<ISC_LONG> from_base(const std::string& s, ISC_LONG base, const std::string& alphabet) {
    return value(convertfrombase(s.c_str(), &base, alphabet.c_str()));
}

// The digits of v in base b, most significant first, by repeated division
// in 64 bits.
std::string digits_of(std::int64_t v, int b, const std::string& alphabet) {
    std::string s;
    do {
        s.insert(s.begin(), alphabet[static_cast<std::size_t>(v % b)]);
        v /= b;
    } while (v);
    return s;
}

TEST(NumberSystems, ToBaseExamplesAndRefusals) {
    EXPECT_EQ(to_base(255, 16, "0123456789ABCDEF"), "FF");
    EXPECT_EQ(to_base(5, 2, "01"), "101");
    EXPECT_EQ(to_base(0, 2, "01"), "0");
    EXPECT_EQ(to_base(INT_MAX, 2, "01"), std::string(31, '1'));
    EXPECT_EQ(to_base(INT_MAX, 60, kDigits60), digits_of(INT_MAX, 60, kDigits60));
    for (ISC_LONG base : {INT_MIN, -2, 0, 1, 61, INT_MAX}) EXPECT_EQ(to_base(5, base, kDigits60), std::nullopt) << base;
    for (ISC_LONG v : {-1, INT_MIN}) EXPECT_EQ(to_base(v, 2, "01"), std::nullopt) << v;
    // An alphabet shorter than the base is NULL, even where the value would
    // need only its first digits; a longer one is fine.
    EXPECT_EQ(to_base(1, 3, "01"), std::nullopt);
    EXPECT_EQ(to_base(0, 16, ""), std::nullopt);
    EXPECT_EQ(to_base(3, 2, "01xyz"), "11");
    // Repeated and 8-bit characters are written as they stand.
    EXPECT_EQ(to_base(5, 2, "00"), "000");
    EXPECT_EQ(to_base(6, 3, "\xE4\xF6\xFC"), "\xFC\xE4");
    ISC_LONG v = 1, b = 2;
    EXPECT_EQ(text(converttobase(nullptr, &b, "01")), std::nullopt);
    EXPECT_EQ(text(converttobase(&v, nullptr, "01")), std::nullopt);
    EXPECT_EQ(text(converttobase(&v, &b, nullptr)), std::nullopt);
}

// Every base from 2 to 60 writes what repeated division gives and reads it back.
TEST(NumberSystems, EveryBaseRoundTrips) {
    const std::int64_t values[] = {0, 1, 59, 60, 61, 255, 3599, 65535, 1000000007, INT_MAX - 1, INT_MAX};
    for (int base = 2; base <= 60; ++base) {
        for (std::int64_t v : values) {
            const auto s = to_base(static_cast<ISC_LONG>(v), base, kDigits60);
            ASSERT_TRUE(s) << v << " in base " << base;
            EXPECT_EQ(*s, digits_of(v, base, kDigits60)) << v << " in base " << base;
            EXPECT_EQ(from_base(*s, base, kDigits60), v) << *s << " in base " << base;
        }
    }
}

TEST(NumberSystems, FromBaseCountsWhatIsNotADigit) {
    EXPECT_EQ(from_base("ff", 16, "0123456789ABCDEF"), 272);  // each "f" counts 16
    EXPECT_EQ(from_base("", 16, "0123456789ABCDEF"), 0);
    EXPECT_EQ(from_base("10", 2, "011"), 2);                 // the first occurrence counts
    EXPECT_EQ(from_base("\xE4\xF6", 3, "\xE4\xF6\xFC"), 1);  // 8-bit digits
    EXPECT_EQ(from_base("abc", 10, ""), 0);                  // every character counts 0
    // Any base is taken; the arithmetic wraps in 32 bits.
    EXPECT_EQ(from_base("11", -2, "01"), -1);
    EXPECT_EQ(from_base("111", 0, "01"), 1);
    EXPECT_EQ(from_base(std::string(255, '1'), 2, "01"), -1);
    EXPECT_EQ(from_base("100000000", 16, "0123456789abcdef"), 0);
    EXPECT_EQ(from_base("80000000", 16, "0123456789abcdef"), INT_MIN);
    std::uint32_t want = 0;
    for (int i = 0; i < 255; ++i) want = want * static_cast<std::uint32_t>(INT_MAX) + 9;
    EXPECT_EQ(from_base(std::string(255, '9'), INT_MAX, "0123456789"), static_cast<ISC_LONG>(want));
    want = 0;
    for (int i = 0; i < 10; ++i) want = want * static_cast<std::uint32_t>(INT_MIN) + 1;
    EXPECT_EQ(from_base(std::string(10, '1'), INT_MIN, "01"), static_cast<ISC_LONG>(want));
    ISC_LONG b = 2;
    EXPECT_EQ(value(convertfrombase(nullptr, &b, "01")), std::nullopt);
    EXPECT_EQ(value(convertfrombase("1", nullptr, "01")), std::nullopt);
    EXPECT_EQ(value(convertfrombase("1", &b, nullptr)), std::nullopt);
}

TEST(NumberSystems, Base33) {
    auto to33 = [](ISC_LONG v) { return text(convertto33(&v)); };
    EXPECT_EQ(to33(0), "1");
    EXPECT_EQ(to33(8), "9");
    EXPECT_EQ(to33(9), "A");
    EXPECT_EQ(to33(32), "Y");
    EXPECT_EQ(to33(33), "21");
    EXPECT_EQ(to33(-1), std::nullopt);
    EXPECT_EQ(to33(INT_MAX), digits_of(INT_MAX, 33, "123456789ABCDEFGHIJKLMNPQRSTUVWXY"));
    EXPECT_EQ(value(convertfrom33("21")), 33);
    EXPECT_EQ(value(convertfrom33("Z")), 33);
    EXPECT_EQ(value(convertfrom33("0")), 34);  // not in the alphabet
    EXPECT_EQ(value(convertfrom33("O")), 34);
    EXPECT_EQ(value(convertfrom33("a")), 34);  // case matters
    EXPECT_EQ(value(convertfrom33("")), 0);
    for (ISC_LONG v : {0, 1, 32, 33, 1088, 35936, 123456789, INT_MAX}) {
        const auto s = to33(v);
        ASSERT_TRUE(s);
        EXPECT_EQ(value(convertfrom33(s->c_str())), v) << *s;
    }
    EXPECT_EQ(text(convertto33(nullptr)), std::nullopt);
    EXPECT_EQ(value(convertfrom33(nullptr)), std::nullopt);
}

res::Text roman(ISC_LONG v) { return text(arabic2roman(&v)); }

TEST(NumberSystems, ArabicToRoman) {
    EXPECT_EQ(roman(1990), "MCMXC");
    EXPECT_EQ(roman(4), "IV");
    EXPECT_EQ(roman(3999), "MMMCMXCIX");
    EXPECT_EQ(roman(1), "I");
    EXPECT_EQ(roman(200000), std::string(200, 'M'));
    for (ISC_LONG v : {200001, 0, -1, INT_MIN, INT_MAX}) EXPECT_EQ(roman(v), "") << v;
    EXPECT_EQ(text(arabic2roman(nullptr)), std::nullopt);
}

// Every value from 1 to 200000 is written within the 250-byte buffer and
// read back to itself.
TEST(NumberSystems, EveryRomanNumeralFitsAndReadsBack) {
    std::size_t longest = 0;
    for (ISC_LONG v = 1; v <= 200000; ++v) {
        const auto s = roman(v);
        ASSERT_TRUE(s);
        longest = std::max(longest, s->size());
        ASSERT_EQ(value(roman2arabic(s->c_str())), v) << *s;
    }
    EXPECT_LT(longest, 250u);
}

TEST(NumberSystems, RomanToArabic) {
    const std::pair<const char*, ISC_LONG> cases[] = {
        {"MCMXC", 1990}, {"mcmxc", 1990}, {"McMxC", 1990}, {"", 0},       {"IIII", 4},  {"IC", 99}, {"XLIX", 49},
        {"ABC", -1},     {"MCMXC ", -1},  {" I", -1},      {"X\xC9", -1}, {"\xFF", -1}, {"VX", 5},
    };
    for (auto [s, want] : cases) EXPECT_EQ(value(roman2arabic(s)), want) << s;
    // The longest declared text.
    EXPECT_EQ(value(roman2arabic(std::string(255, 'M').c_str())), 255000);
    EXPECT_EQ(value(roman2arabic(nullptr)), std::nullopt);
}

TEST(NumberSystems, HexToInt) {
    const std::pair<const char*, ISC_LONG> cases[] = {
        {"ff", 255},
        {"FF", 255},
        {"0x1A", 8474},
        {" 1", 1},
        {"1 ", 16},
        {"", 0},
        {"G", 16},
        {"x", 33},
        {"7fffffff", INT_MAX},
        {"80000000", INT_MIN},
        {"ffffffff", -1},
        {"100000000", 0},
        {"\xE9"
         "1",
         1},
        {"-1", 1},
    };
    for (auto [s, want] : cases) EXPECT_EQ(value(hextoint(s)), want) << s;
    EXPECT_EQ(value(hextoint(std::string(255, 'f').c_str())), -1);
    EXPECT_EQ(value(hextoint(nullptr)), std::nullopt);
}

TEST(NumberSystems, IntToHex) {
    auto hex = [](ISC_LONG v, ISC_LONG w) { return text(inttohex(&v, &w)); };
    EXPECT_EQ(hex(255, 4), "00ff");
    EXPECT_EQ(hex(-1, 8), "ffffffff");
    EXPECT_EQ(hex(255, 1), "ff");
    EXPECT_EQ(hex(0, 0), "0");
    EXPECT_EQ(hex(INT_MIN, 0), "80000000");
    EXPECT_EQ(hex(INT_MAX, 10), "007fffffff");
    // A negative width pads nothing.
    EXPECT_EQ(hex(255, -5), "ff");
    EXPECT_EQ(hex(255, INT_MIN), "ff");
    // The widest field a client can fetch, and beyond it NULL.
    EXPECT_EQ(hex(255, 32765), std::string(32763, '0') + "ff");
    EXPECT_EQ(hex(255, 32766), std::nullopt);
    EXPECT_EQ(hex(255, INT_MAX), std::nullopt);
    ISC_LONG v = 1;
    EXPECT_EQ(text(inttohex(nullptr, &v)), std::nullopt);
    EXPECT_EQ(text(inttohex(&v, nullptr)), std::nullopt);
}

}  // namespace
