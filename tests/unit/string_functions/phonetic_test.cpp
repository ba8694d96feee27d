// Phonetic and sort keys through the C entry points. Texts are Latin-1 bytes.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "string_functions/phonetic.h"
#include "support/results.h"
#include "udf/frame.h"

namespace {

// A NULL result reads as "<NULL>", which no key spells.
std::string take(char* p) { return res::text(p).value_or("<NULL>"); }

struct Case {
    const char* in;
    const char* out;
};

struct NCase {
    std::string in;
    ISC_LONG n;
    std::string out;
};

TEST(Soundex, Keys) {
    // The first code is compared with the first byte itself, not with its
    // code, and skipped bytes (vowels, h, w) do not separate equal codes.
    const Case cases[] = {
        {"", " 0000"},
        {"a", "A0000"},
        {"Lee", "L0000"},
        {"1st", "12300"},
        {"Robert", "R1630"},
        {"Rupert", "R1630"},
        {"robert", "R1630"},
        {"Tymczak", "T5200"},
        {"Pfister", "P1236"},
        {"Ashcraft", "A2613"},
        {"M\xFCller", "M4600"},
        {"Mueller", "M4600"},
        {"Miller", "M4600"},
        {"Schmidt", "S2530"},
        {"Schmitt", "S2530"},
        {"Schmid", "S2530"},
        {"Meier", "M6000"},
        {"Maier", "M6000"},
        {"Mayer", "M6000"},
        {"Meyer", "M6000"},
        {"Bb", "B1000"},
        {"11", "10000"},
        {"Washington", "W2523"},
        {"\xE9"
         "cole",
         "\xE9"
         "2400"},                   // toupper of the C locale leaves é
        {"x-B 9 \xC7 P", "X1000"},  // digits, blanks and bytes from 128 have no code
    };
    for (const auto& c : cases) EXPECT_EQ(take(soundex(c.in)), c.out) << c.in;
}

TEST(Soundex, LongInputStopsAfterFourDigits) {
    EXPECT_EQ(take(soundex(("Bcdlmr" + std::string(30000, 'z')).c_str())), "B2345");
}

TEST(GSoundex, Keys) {
    const Case cases[] = {
        {"Schmidt", "CMYD"},
        {"Schmitt", "CMYD"},
        {"Schmid", "CMYD"},
        {"Meier", "MAYR"},
        {"Maier", "MAYR"},
        {"Mayer", "MAYR"},
        {"Meyer", "MAYR"},
        {"M\xFCller", "MYLR"},
        {"Mueller", "MYLR"},
        {"Miller", "MYLR"},
        {"B\xE4"
         "cker",
         "BCR"},
        {"Becker", "BCR"},
        // A U written as "@" takes no part in the group scan, and the scan
        // sees the bytes as earlier groups left them.
        {"Bauer", "BAUR"},
        {"Aue", "AU"},
        {"Pfau", "VAU"},
        {"Quast", "CVASD"},
        {"Robert", "ROBRD"},
        {"Rupert", "RUBRD"},
        {"Tymczak", "DYMCAC"},
        {"Pfister", "VYSDR"},
        {"Ashcraft", "ASCRAVD"},
        {"Strau\xDF", "SDRAU"},  // ß is not kept by the first filter
        {"Goethe",
         "C\xD6"
         "D"},  // OE becomes Ö, which survives
        {"12345", ""},
        {"\xC4", ""},
        {"", ""},
        {"-- --", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(take(gsoundex(c.in)), c.out) << c.in;
}

// The key of one byte alone: kept by the first filter (A-Z, Ä, Ö, Ü after
// upper case), replaced by the single-byte table, kept by the final filter.
// Letters A-Z in order; "-" marks a letter that leaves no key.
std::string gsoundex_single(unsigned char b) {
    static const std::string letters = "ABCD-VC-YYCLMNOBCRSDUVVXYC";
    const unsigned u = (b >= 'a' && b <= 'z') || b == 0xE4 || b == 0xF6 || b == 0xFC ? b - 0x20u : b;
    if (u >= 'A' && u <= 'Z') return letters[u - 'A'] == '-' ? "" : std::string(1, letters[u - 'A']);
    if (u == 0xD6) return "\xD6";  // Ö stays
    if (u == 0xDC) return "Y";     // Ü
    return "";                     // Ä becomes E, which the final filter drops; all else is dropped first
}

TEST(GSoundex, EveryByteAlone) {
    for (unsigned b = 1; b < 256; ++b) {
        const char s[] = {static_cast<char>(b), '\0'};
        EXPECT_EQ(take(gsoundex(s)), gsoundex_single(static_cast<unsigned char>(b))) << "byte 0x" << std::hex << b;
    }
}

// Every pair of bytes that survive the first filter: the 18 groups give their
// replacement (then the single-byte table and the final filter), any other
// pair is two single bytes, a repeated key byte written once.
TEST(GSoundex, EveryPairOfKeptBytes) {
    const std::pair<const char*, const char*> groups[] = {
        {"SC", "C"},    {"SZ", "C"},  {"CZ", "C"},  {"TZ", "C"},  {"TS", "C"},  {"DS", "C"},
        {"KS", "X"},    {"QU", "CV"}, {"PF", "V"},  {"PH", "V"},  {"UE", "Y"},  {"AE", ""},
        {"OE", "\xD6"}, {"EI", "AY"}, {"EY", "AY"}, {"EU", "OY"}, {"AU", "AU"}, {"OU", "U"},
    };
    const std::string kept = "ABCDEFGHIJKLMNOPQRSTUVWXYZ\xC4\xD6\xDC";
    for (char a : kept)
        for (char b : kept) {
            const std::string pair{a, b};
            std::string want;
            bool grouped = false;
            for (auto [g, key] : groups)
                if (pair == g) {
                    want = key;
                    grouped = true;
                }
            if (!grouped) {
                const std::string x = gsoundex_single(static_cast<unsigned char>(a));
                const std::string y = gsoundex_single(static_cast<unsigned char>(b));
                want = x == y ? x : x + y;
            }
            EXPECT_EQ(take(gsoundex(pair.c_str())), want) << pair;
        }
}

TEST(GSoundex, NeverLongerThanInput) {
    const std::string s = std::string(10000, 'x') + "Schmidt" + std::string(20000, 'a');
    EXPECT_EQ(take(gsoundex(s.c_str())), "XCMYDA");
}

// What keyup writes for one byte, from the accent table as ranges.
std::string keyup_of(unsigned b) {
    const unsigned u = (b >= 'a' && b <= 'z') || (b >= 0xE0 && b <= 0xFE && b != 0xF0 && b != 0xF7) ? b - 0x20 : b;
    if ((u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9')) return std::string(1, static_cast<char>(u));
    struct R {
        unsigned from, to;
        const char* w;
    };
    const R table[] = {{0xC0, 0xC5, "A"},  {0xC6, 0xC6, "AE"}, {0xC7, 0xC7, "C"}, {0xC8, 0xCB, "E"},
                       {0xCC, 0xCF, "I"},  {0xD0, 0xD0, "D"},  {0xD1, 0xD1, "N"}, {0xD2, 0xD6, "O"},
                       {0xD8, 0xD8, "OE"}, {0xD9, 0xDC, "U"},  {0xDD, 0xDD, "Y"}, {0xDF, 0xDF, "SS"}};
    for (const R& r : table)
        if (u >= r.from && u <= r.to) return r.w;
    return "";
}

TEST(Keyup, EveryByteAlone) {
    for (unsigned b = 1; b < 256; ++b) {
        const char s[] = {static_cast<char>(b), '\0'};
        const ISC_LONG room = 5;
        EXPECT_EQ(take(keyup(s, &room)), keyup_of(b)) << "byte 0x" << std::hex << b;
    }
}

TEST(Keyup, MaxLen) {
    const NCase cases[] = {
        {"M\xFCller-L\xFC"
         "denscheidt",
         10, "MULLERLUDE"},
        {"\xC6sop", 10, "AESOP"},
        {"\xC6"
         "ble",
         1, "A"},  // no room for the second letter of a pair
        {"\xC6"
         "ble",
         2, "AE"},
        {"stra\xDF"
         "e",
         5, "STRAS"},
        {"stra\xDF"
         "e",
         100, "STRASSE"},
        {"abc", 0, ""},
        {"abc", 1, "A"},
        {"abc", -7, ""},
        {"a b-c, 1.2", 2147483647, "ABC12"},  // far above the input: no huge buffer
        {"", 5, ""},
        {"\xF0\xF7\xFF\xD7\xDE!", 10, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(take(keyup(c.in.c_str(), &c.n)), c.out) << c.in << " " << c.n;
}

TEST(Collatebr, EveryByte) {
    auto expected = [](unsigned b) -> unsigned {
        const unsigned c = b >= 0xE0 && b != 0xFF ? b - 0x20 : b;  // the capital of a small letter
        if (b < 0xC0) return b;
        if (b == 0xFF) return 'Y';
        if (c <= 0xC5) return 'A';
        if (c == 0xC7) return 'C';
        if (c >= 0xC8 && c <= 0xCB) return 'E';
        if (c >= 0xCC && c <= 0xCF) return 'I';
        if (c == 0xD1) return 'N';
        if (c >= 0xD2 && c <= 0xD6) return 'O';
        if (c >= 0xD9 && c <= 0xDC) return 'U';
        if (c == 0xDD) return 'Y';
        return b;  // Æ æ Ð ð Ø ø Þ þ ß × ÷
    };
    std::string all;
    for (unsigned b = 1; b < 256; ++b) all += static_cast<char>(b);
    const std::string out = take(collatebr(all.c_str()));
    ASSERT_EQ(out.size(), all.size());
    for (unsigned b = 1; b < 256; ++b)
        EXPECT_EQ(static_cast<unsigned char>(out[b - 1]), expected(b)) << "byte 0x" << std::hex << b;
    EXPECT_EQ(take(collatebr("a\xE7\xE3o")), "aCAo");
    EXPECT_EQ(take(collatebr("Stra\xDF"
                             "e")),
              "Stra\xDF"
              "e");
}

TEST(Telefonnr, DigitsAndMask) {
    const std::string digits3000(3000, '7');
    const NCase cases[] = {
        {"+12 (34) 567-890", 3, "+1234567***"},
        {"+12 (34) 567-890", 0, "+1234567890"},
        {"+12 (34) 567-890", -4, "+1234567890"},
        {"+12 (34) 567-890", 11, "***********"},  // the "+" is masked as well
        {"0+49", 0, "049"},
        {"++49", 0, "+49"},
        {" +49", 1, "+4*"},
        {"12", 5, "*****"},
        {"", 0, ""},
        {"", 3, "***"},
        {"Tel. ab", 0, ""},
        {digits3000 + "12", 2, digits3000 + "**"},
        {std::string(30000, 'x') + "12", 100, std::string(100, '*')},
        {"1", 32765, std::string(32765, '*')},
    };
    for (const auto& c : cases)
        EXPECT_EQ(take(telefonnr(c.in.c_str(), &c.n)), c.out) << c.in.substr(0, 20) << " " << c.n;
    const ISC_LONG beyond = 32766;  // longer than any fetchable text
    EXPECT_EQ(telefonnr("1", &beyond), nullptr);
}

TEST(Telefonnr, MaskBeyondAnyResultIsNull) {
    const ISC_LONG n = 2147483647;
    EXPECT_EQ(telefonnr("123", &n), nullptr);
}

TEST(Phonetic, NullGivesNull) {
    const ISC_LONG n = 3;
    EXPECT_EQ(soundex(nullptr), nullptr);
    EXPECT_EQ(gsoundex(nullptr), nullptr);
    EXPECT_EQ(collatebr(nullptr), nullptr);
    EXPECT_EQ(keyup(nullptr, &n), nullptr);
    EXPECT_EQ(keyup("a", nullptr), nullptr);
    EXPECT_EQ(telefonnr(nullptr, &n), nullptr);
    EXPECT_EQ(telefonnr("1", nullptr), nullptr);
}

}  // namespace
