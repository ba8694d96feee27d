// Number words: the NUM table byte for byte against a transcription of the
// word lists (number_words.txt, UTF-8), and numinwords' cutting, languages,
// signs and limits.
#include <gtest/gtest.h>

#include <cfloat>
#include <cstring>
#include <fstream>
#include <limits>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "math_functions/numberwords.h"
#include "shared/language.h"
#include "support/results.h"

namespace {

using res::text;
using udf::numwords::NUM;

// UTF-8 to Latin-1; U+2019 (right single quotation mark) is the Windows-1252
// byte 0x92. std::nullopt for anything else outside Latin-1.
std::optional<std::string> latin1(const std::string& utf8) {
    std::string out;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        unsigned cp;
        std::size_t n;
        // The lead byte gives the length of the sequence and its first bits. Stray continuation
        // bytes and the leads of four-byte sequences match no branch and end in nullopt.
        if (c < 0x80) cp = c, n = 1;
        else if ((c & 0xE0) == 0xC0) cp = c & 0x1F, n = 2;
        else if ((c & 0xF0) == 0xE0) cp = c & 0x0F, n = 3;
        else return std::nullopt;
        // A sequence cut off by the end of the text is refused here, before the loop below would
        // index past it.
        if (i + n > utf8.size()) return std::nullopt;
        // Each further byte adds six bits. For C3 BC the lead leaves 3, and 3 << 6 | 0x3C is 0xFC,
        // the Latin-1 u with two dots.
        for (std::size_t k = 1; k < n; ++k) cp = cp << 6 | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        // The replacement has to come before the range test, which would otherwise refuse 0x2019
        // as outside Latin-1.
        if (cp == 0x2019) cp = 0x92;
        else if (cp > 0xFF) return std::nullopt;
        out += static_cast<char>(cp);
        i += n;
    }
    return out;
}

struct Language {
    std::string code;
    std::vector<std::string> words;  // digits 0..9, then the point
};

// Lines "uk: zero / one / ... / nine; point "dot"".
std::vector<Language> transcription() {
    // The macro must be a string literal, since it is joined to the path at compile time. If the
    // file cannot be opened the list stays empty, and the caller's check for 29 languages fails.
    std::ifstream in(UDFLIB_SOURCE_DIR "/tests/unit/math_functions/number_words.txt");
    std::vector<Language> langs;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        Language l;
        // The code takes two characters and ": " two more, so the digit words begin at position 4.
        l.code = line.substr(0, 2);
        // The positions of both the digit words and the point are counted from this marker, so
        // each language line has to contain it.
        const std::size_t semi = line.find("; point \"");
        std::string digits = line.substr(4, semi - 4);
        // Each pass takes the text before the first separator and erases it together with the
        // three characters of " / ". The last word has no separator after it and is added once the
        // loop ends, which makes ten words for nine separators.
        for (std::size_t p; (p = digits.find(" / ")) != std::string::npos; digits.erase(0, p + 3))
            l.words.push_back(digits.substr(0, p));
        l.words.push_back(digits);
        // The marker is nine characters long, so q is the first character after the opening quote.
        // The length below leaves out the closing quote, which must be the last character of the
        // line.
        const std::size_t q = semi + 9;
        l.words.push_back(line.substr(q, line.size() - q - 1));
        langs.push_back(l);
    }
    return langs;
}

TEST(NumberWords, TableMatchesTheTranscriptionByteForByte) {
    const auto langs = transcription();
    ASSERT_EQ(langs.size(), 29u);
    for (std::size_t i = 0; i < langs.size(); ++i) {
        const Language& l = langs[i];
        // In the order of the language index.
        EXPECT_EQ(decode_language(l.code.c_str()), static_cast<int>(i)) << l.code;
        // A failed ASSERT leaves the test, so the loop below cannot index past a shorter word
        // list.
        ASSERT_EQ(l.words.size(), 11u) << l.code;
        for (int w = 0; w < 11; ++w) {
            const auto want = latin1(l.words[w]);
            ASSERT_TRUE(want) << l.code << " word " << w;
            // NUM is one flat array with 11 entries per language, the point at offset 10.
            // Converting to std::string compares the bytes and not the pointers; word 6 of
            // language 22 is entry 248.
            EXPECT_EQ(std::string(NUM[i * 11 + w]), *want) << l.code << " word " << w;
        }
    }
    // The Breton six: two single 0x92 bytes, nothing of UTF-8.
    EXPECT_STREQ(NUM[22 * 11 + 6],
                 "c\x92"
                 "hwec\x92"
                 "h");
    // Eight bytes are five letters c, h, w, e, c, one final h and two apostrophes. In UTF-8 each
    // apostrophe would take three bytes and the length would be 12.
    EXPECT_EQ(std::strlen(NUM[22 * 11 + 6]), 8u);
}

TEST(NumberWords, DeclaredLengthHoldsTheLongestText) {
    std::size_t longest = 0;
    for (int lang = 0; lang < 29; ++lang) {
        std::size_t digit = 0;
        for (int w = 0; w < 10; ++w) digit = std::max(digit, std::strlen(NUM[lang * 11 + w]));
        // 30 digits (20 before the point, 10 after) and the point: 31 words.
        longest = std::max(longest, 6 + 30 * digit + std::strlen(NUM[lang * 11 + 10]) + 30);
    }
    EXPECT_LE(longest, static_cast<std::size_t>(udf::numwords::kDeclaredLength));
    double x = 99999999999999991611392.0 / 1e4;  // 19 digits before the point
    ISC_LONG d = 10;
    char ie[] = "ie";
    // A real text is compared with the computed bound as well, so that the formula and the
    // function cannot drift apart unnoticed in this direction.
    const auto r = text(numinwords(&x, &d, ie));
    ASSERT_TRUE(r);
    EXPECT_LE(r->size(), longest);
}

struct Case {
    double x;
    ISC_LONG d;
    const char* lang;
    std::optional<std::string> want;
};

TEST(NumberWords, Spelling) {
    const Case cases[] = {
        {123.45, 2, "de",
         "***eins-zwei-drei-Komma-vier-f\xFC"
         "nf***"},
        {7, 0, "fr", "***sept***"},
        {0.5, 1, "uk", "***zero-dot-five***"},
        {1, 12, "uk", "***one-dot-zero-zero-zero-zero-zero-zero-zero-zero-zero-zero***"},  // at most 10
        {1.999, 2, "uk", "***one-dot-nine-nine***"},                                       // cut, not rounded
        {1.999, -3, "uk", "***one***"},                                                    // 0 decimals: no point
        {5, 2, "xx", "???"},
        {5, 0, "US", "***five***"},
        {5, 0, "Uk", "***five***"},
        {6, 0, "b1",
         "***c\x92"
         "hwec\x92"
         "h***"},
        {10, 1, "ie",
         "***a haon-n\xE1"
         "id-,-n\xE1"
         "id***"},
        // Every Luxembourgish digit, 0 as "null".
        {1234567890.5, 1, "lu",
         "***eent-zwee-dr\xE4"
         "i-v\xE9"
         "ier-f\xEB"
         "nnef-sechs-siwen-aacht-n\xE9"
         "ng-null-,-f\xEB"
         "nnef***"},
        {0, 0, "lu", "***null***"},
        // Negative: the words of the magnitude, a minus sign before the first.
        {-12.5, 1, "uk", "***-one-two-dot-five***"},
        {-0.25, 2, "de",
         "***-null-Komma-zwei-f\xFC"
         "nf***"},
        {-0.0, 1, "uk", "***zero-dot-zero***"},
        {-7, 0, "xx", "???"},
        // 20 characters before the point fit, 21 do not.
        {1e19, 0, "uk",
         "***one-zero-zero-zero-zero-zero-zero-zero-zero-zero-zero-zero-zero-zero-zero-zero-zero-zero-"
         "zero-zero***"},
        {-1e18, 0, "uk",
         "***-one-zero-zero-zero-zero-zero-zero-zero-zero-zero-zero-zero-zero-zero-zero-zero-zero-"
         "zero-zero***"},
        {1e20, 0, "uk", std::nullopt},
        {-1e19, 0, "uk", std::nullopt},
        {1e25, 2, "uk", std::nullopt},
        {DBL_MAX, 0, "uk", std::nullopt},
        {std::numeric_limits<double>::infinity(), 0, "uk", std::nullopt},
        {std::numeric_limits<double>::quiet_NaN(), 0, "uk", std::nullopt},
        {std::numeric_limits<double>::denorm_min(), 10, "uk",
         "***zero-dot-zero-zero-zero-zero-zero-zero-zero-zero-zero-zero***"},
        {2.5, 1, "", "???"},
        {2.5, 1, "u", "???"},
    };
    for (const auto& c : cases) {
        double x = c.x;
        ISC_LONG d = c.d;
        // The copy supplies the writable, terminated buffer that numinwords takes; for the empty
        // code it holds just the terminator.
        std::string lang = c.lang;
        EXPECT_EQ(text(numinwords(&x, &d, lang.data())), c.want) << c.x << ", " << c.d << ", " << c.lang;
    }
}

TEST(NumberWords, NullArguments) {
    double x = 1;
    ISC_LONG d = 0;
    char uk[] = "uk";
    EXPECT_EQ(numinwords(nullptr, &d, uk), nullptr);
    EXPECT_EQ(numinwords(&x, nullptr, uk), nullptr);
    EXPECT_EQ(numinwords(&x, &d, nullptr), nullptr);
}

}  // namespace
