// Case tables and the per-character functions, through the C entry points.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "string_functions/case.h"
#include "support/results.h"

namespace {

using Fn = char* (*)(const char*);

using res::take;

// A null result becomes "<NULL>", which keeps it distinct from an empty string in the comparisons.
std::string call(Fn f, const std::string& s) { return take(f(s.c_str())).value_or("<NULL>"); }

bool in(unsigned b, unsigned lo, unsigned hi) { return b >= lo && b <= hi; }

// The mappings as the tables are described: ranges shifted by 0x20, plus the
// Cyrillic letters outside the contiguous alphabet.
unsigned latin1_upper(unsigned b) {
    // The gaps at 0xF0 and 0xF7 and the end at 0xFE keep those bytes and 0xFF unchanged. The whole
    // chain of ranges is the condition of the ?:, so 0xE9 gives 0xC9.
    return in(b, 'a', 'z') || in(b, 0xE0, 0xEF) || in(b, 0xF1, 0xF6) || in(b, 0xF8, 0xFE) ? b - 0x20 : b;
}
unsigned latin1_lower(unsigned b) {
    return in(b, 'A', 'Z') || in(b, 0xC0, 0xCF) || in(b, 0xD1, 0xD6) || in(b, 0xD8, 0xDE) ? b + 0x20 : b;
}
unsigned cyr_upper(unsigned b) {
    if (in(b, 'a', 'z') || in(b, 0xE0, 0xFF)) return b - 0x20;
    // These pairs don't lie 0x20 apart: 0xB3 and 0xB2 differ by one, the other three by 0x10, so
    // each needs its own case.
    switch (b) {
        case 0xB3: return 0xB2;
        case 0xB8: return 0xA8;
        case 0xBA: return 0xAA;
        case 0xBF: return 0xAF;
    }
    return b;
}
// Must stay the exact reverse of cyr_upper, including the four single pairs, or the round trip
// test below fails for the tables.
unsigned cyr_lower(unsigned b) {
    if (in(b, 'A', 'Z') || in(b, 0xC0, 0xDF)) return b + 0x20;
    switch (b) {
        case 0xB2: return 0xB3;
        case 0xA8: return 0xB8;
        case 0xAA: return 0xBA;
        case 0xAF: return 0xBF;
    }
    return b;
}
unsigned cyr_latin(unsigned b) {
    // One letter for each of the 32 codes from 0xC0, with spaces between, so code b is at 2 * (b -
    // 0xC0): 0xD9 is letter 25, at offset 50, an S.
    const std::string caps = "A B V G D E J Z I J K L M N O P R S T U F H C C S S _ I _ E U J";
    if (in(b, 0xC0, 0xDF)) return static_cast<unsigned char>(caps[2 * (b - 0xC0)]);
    if (in(b, 0xE0, 0xFF)) {
        const char c = caps[2 * (b - 0xE0)];
        // The underscore has no lower case form here: adding 0x20 to 0x5F would give 0x7F, so it
        // is returned as it is.
        return c == '_' ? '_' : c + 0x20;
    }
    switch (b) {
        case 0xA8:
        case 0xAA: return 'E';
        case 0xAF:
        case 0xB2: return 'I';
        case 0xB3:
        case 0xBF: return 'i';
        case 0xB8:
        case 0xBA: return 'e';
    }
    return b;
}

// Byte 0 is left out because it would end the C string passed to the functions. The text has 255
// bytes, and byte b is at index b - 1.
std::string all_bytes() {
    std::string s;
    for (unsigned b = 1; b < 256; ++b) s += static_cast<char>(b);
    return s;
}

// Ties an entry point to its table and to the rule both must follow, so a wrong table and a
// function that strays from its table are told apart.
struct TableCase {
    const char* name;
    Fn fn;
    const unsigned char* table;
    unsigned (*expected)(unsigned);
};

TEST(CaseTables, EveryByteMapsAsDescribed) {
    const TableCase cases[] = {
        {"upper", upper, StringUpTab, latin1_upper},
        {"lower", lower, udf::str::StringLoTab, latin1_lower},
        {"rupper", rupper, udf::str::upper_win1251, cyr_upper},
        {"rlower", rlower, udf::str::lower_win1251, cyr_lower},
        {"rlatin", rlatin, udf::str::latin_win1251, cyr_latin},
    };
    const std::string bytes = all_bytes();
    for (const auto& c : cases) {
        EXPECT_EQ(c.table[0], 0) << c.name;
        const std::string out = call(c.fn, bytes);
        // Stops the test on a length mismatch, since the loop below reads out[b - 1] up to index
        // 254.
        ASSERT_EQ(out.size(), bytes.size()) << c.name;
        for (unsigned b = 1; b < 256; ++b) {
            EXPECT_EQ(c.table[b], c.expected(b)) << c.name << " table, byte 0x" << std::hex << b;
            EXPECT_EQ(static_cast<unsigned char>(out[b - 1]), c.expected(b)) << c.name << ", byte 0x" << std::hex << b;
        }
    }
}

// Only bytes a table changes are followed back, for example 0xE9 to 0xC9 to 0xE9. Two letters
// sharing one capital would fail, while bytes that map to themselves are skipped.
TEST(CaseTables, UpperAndLowerAreInverseOnEveryLetter) {
    const std::pair<const unsigned char*, const unsigned char*> pairs[] = {{StringUpTab, udf::str::StringLoTab},
                                                                           {udf::str::upper_win1251,
                                                                            udf::str::lower_win1251}};
    for (auto [up, lo] : pairs) {
        for (unsigned b = 0; b < 256; ++b) {
            if (up[b] != b) {
                EXPECT_EQ(lo[up[b]], b) << std::hex << b;
            }
            if (lo[b] != b) {
                EXPECT_EQ(up[lo[b]], b) << std::hex << b;
            }
        }
    }
}

struct StrCase {
    Fn fn;
    const char* in;
    const char* out;
};

TEST(CaseFunctions, Examples) {
    // Some literals are split because a hex escape takes in every hex digit after it: "\xDF"
    // followed directly by e would be read as one longer escape. In the propercase rows a digit
    // belongs to the word, so "3RD" gives "3rd", while an apostrophe, hyphen or tab starts a new
    // one.
    const StrCase cases[] = {
        {upper,
         "stra\xDF"
         "e",
         "STRA\xDF"
         "E"},                                    // ß has no capital
        {upper, "\xFF\xF0\xF7", "\xFF\xF0\xF7"},  // ÿ ð ÷ unchanged
        {upper, "", ""},
        {lower, "\xD0\xD7\xC9LAN", "\xD0\xD7\xE9lan"},  // Ð × unchanged, É to é
        {rupper, "\xF9\xF3\xEA\xE0 \xB8\xBA\xBF\xB3", "\xD9\xD3\xCA\xC0 \xA8\xAA\xAF\xB2"},  // щука ёєїі
        {rlower, "\xD9\xD3\xCA\xC0 \xA8\xAA\xAF\xB2", "\xF9\xF3\xEA\xE0 \xB8\xBA\xBF\xB3"},
        {rlatin, "\xD9\xF3\xEA\xE0", "Suka"},                             // Щука
        {rlatin, "\xEE\xE1\xFA\xE5\xEC \xF1\xEE\xEB\xFC", "ob_em sol_"},  // объем соль: hard and soft signs
        {propercase, "hELLO wORLD", "Hello World"},
        {propercase, "\xE9LAN", "\xC9lan"},  // élan
        {propercase, "3RD PLACE", "3rd Place"},
        {propercase, "o'neil-smith", "O'Neil-Smith"},
        {propercase, "  m\xDCLLER\tand\xD7X", "  M\xFCller\tAnd\xD7x"},  // bytes from 0xC0 (here ×) are word bytes
        {rot13, "Hello, World!", "Uryyb, Jbeyq!"},
        {rot13, "az AZ nm NM \xE9", "nm NM az AZ \xE9"},
        {reverse, "", ""},
        {reverse, "ab\xE9z",
         "z\xE9"
         "ba"},
    };
    for (const auto& c : cases) EXPECT_EQ(call(c.fn, c.in), c.out) << c.in;
}

// Two shifts of 13 make a full turn of the 26 letters; every other byte must pass through
// unchanged for this to hold.
TEST(CaseFunctions, Rot13TwiceIsIdentityOnEveryByte) {
    const std::string bytes = all_bytes();
    EXPECT_EQ(call(rot13, call(rot13, bytes)), bytes);
}

TEST(CaseFunctions, OrdIsUnsigned) {
    // Only the first byte counts, and the empty string gives 0. Read as a signed char, 0xE9 would
    // come out as -23 instead of 233.
    const std::pair<const char*, int> cases[] = {{"", 0}, {"A", 65}, {"\xE9t\xE9", 233}, {"\xFF", 255}};
    for (auto [s, v] : cases) EXPECT_EQ(take(ord(s)), v) << s;
}

TEST(CaseFunctions, SuccessorAndPredecessorWrapModulo256) {
    struct Case {
        char* (*fn)(const char*, const ISC_LONG*);
        const char* s;
        ISC_LONG n;
        const char* out;
    };
    // The first byte plus or minus n is taken modulo 256, and an empty string counts as byte 0. So
    // 'a' (97) plus 257 is 354, which wraps to 98, 'b'. A result of 0 reads as an empty string, as
    // with 97 - 353 = -256. INT32_MIN is a multiple of 256 and leaves 'a' alone; INT32_MAX leaves
    // remainder 255, and 97 - 255 wraps to 98.
    const Case cases[] = {
        {successor, "a", 1, "b"},           {successor, "z", 1, "{"},    {successor, "\xFF", 1, ""},
        {successor, "abc", 0, "a"},         {successor, "", 65, "A"},    {successor, "a", 257, "b"},
        {successor, "a", -1, "`"},          {successor, "\x01", -1, ""}, {successor, "a", INT32_MIN, "a"},
        {predecessor, "a", 97, ""},         {predecessor, "a", 353, ""}, {predecessor, "b", 1, "a"},
        {predecessor, "", 1, "\xFF"},       {predecessor, "a", -1, "b"}, {predecessor, "a", INT32_MIN, "a"},
        {predecessor, "a", INT32_MAX, "b"},
    };
    for (const auto& c : cases) EXPECT_EQ(take(c.fn(c.s, &c.n)).value_or("<NULL>"), c.out) << c.s << " " << c.n;
}

TEST(CaseFunctions, InternalFormAllocatesWithMalloc) {
    // flag 0 is working memory: free() is the documented way to release it.
    char* w = intern_upper("\xE9lan", udf::kWorkingMemory);
    ASSERT_NE(w, nullptr);
    EXPECT_STREQ(w, "\xC9LAN");
    std::free(w);
    EXPECT_EQ(take(intern_upper("abc", udf::kServerResult)), "ABC");
    EXPECT_EQ(intern_upper(nullptr, udf::kWorkingMemory), nullptr);
}

// A null input is not an empty one: ord gives 0 for "" but a null pointer here. For successor and
// predecessor either argument being null is enough, so each is tried with the other one valid.
TEST(CaseFunctions, NullGivesNull) {
    for (Fn f : {upper, lower, rupper, rlower, rlatin, propercase, rot13, reverse}) EXPECT_EQ(f(nullptr), nullptr);
    EXPECT_EQ(ord(nullptr), nullptr);
    const ISC_LONG one = 1;
    EXPECT_EQ(successor(nullptr, &one), nullptr);
    EXPECT_EQ(successor("a", nullptr), nullptr);
    EXPECT_EQ(predecessor(nullptr, &one), nullptr);
    EXPECT_EQ(predecessor("a", nullptr), nullptr);
}

}  // namespace
