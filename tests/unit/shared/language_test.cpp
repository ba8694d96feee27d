/*
 * Checks the language code table against decode_language, which turns the first two characters of
 * a code into its position in LANG_INDEX, or -1.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "shared/language.h"

namespace {

TEST(Language, IndexTextIsTheCodesInIndexOrder) {
    EXPECT_STREQ(LANG_INDEX, "uk-de-fr-it-es-pt-nl-no-se-dk-fi-hu-ie-ee-is-al-va-v1-c1-s1-s2-w1-b1-b2-n1-za-fo-lu-w2-");
    EXPECT_EQ(std::strlen(LANG_INDEX), 29u * 3);
}

TEST(Language, DecodesEveryCodeInBothCases) {
    for (int i = 0; i < 29; ++i) {
        char lower[3] = {LANG_INDEX[3 * i], LANG_INDEX[3 * i + 1], 0};
        char upper[3] = {static_cast<char>(lower[0] & ~0x20), static_cast<char>(lower[1] & ~0x20), 0};
        // Clearing bit 0x20 would turn '1' (0x31) into 0x11, so a digit such as in "v1" is put
        // back unchanged.
        if (lower[1] >= '0' && lower[1] <= '9') upper[1] = lower[1];
        EXPECT_EQ(decode_language(lower), i) << lower;
        EXPECT_EQ(decode_language(upper), i) << upper;
    }
}

TEST(Language, SpecialCodes) {
    // "us" shares index 0 with "uk" though the table lacks it, "deu" is judged by "de", and fewer
    // than two characters give -1.
    struct Case {
        const char* code;
        int want;
    } cases[] = {
        {"us", 0},
        {"US", 0},
        {"uk", 0},
        {"UK", 0},
        {"w2", 28},
        {"de", 1},
        {"DE", 1},
        {"deu", 1},
        {"xx", -1},
        {"zz", -1},
        {"d", -1},
        {"", -1},
        // Pairs are looked up anywhere in the index text: "k-" lies in "uk-".
        {"k-", 0},
        {"-d", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(decode_language(c.code), c.want) << '"' << c.code << '"';
    EXPECT_EQ(decode_language(nullptr), -1);
}

}  // namespace
