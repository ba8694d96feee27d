// UTF-8 conversions, lengths, positions and single code units, through the C
// entry points.
#include <gtest/gtest.h>
#include <unicode/ustring.h>

#include <climits>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "support/fake_blob.h"
#include "support/results.h"
#include "unit/utf8_functions/utf8_check.h"
#include "utf8_functions/core.h"
#include "utf8_functions/substrings.h"

namespace {

using res::text;
using res::value;
using u8test::kFffd;
using u8test::times;
using u8test::well_formed;
using Int = std::optional<ISC_LONG>;
using U16 = std::u16string;

// The conversion as two ICU passes: a pre-flight for the length, then the
// conversion into a buffer of exactly that length.
U16 two_pass(const std::string& s) {
    UErrorCode err = U_ZERO_ERROR;
    int32_t len = 0;
    // With no buffer ICU only counts. It writes the needed length to len and, for a non-empty
    // text, reports a buffer overflow in err, which is expected here.
    u_strFromUTF8WithSub(nullptr, 0, &len, s.c_str(), -1, 0xFFFD, nullptr, &err);
    U16 u(static_cast<std::size_t>(len), u'\0');
    // ICU calls return at once when err already holds a failure, so without this reset the second
    // pass would convert nothing.
    err = U_ZERO_ERROR;
    // The buffer has no room for a terminator. ICU reports that as a warning only, so U_SUCCESS
    // still holds.
    u_strFromUTF8WithSub(u.data(), len, &len, s.c_str(), -1, 0xFFFD, nullptr, &err);
    EXPECT_TRUE(U_SUCCESS(err));
    return u;
}

std::string two_pass_back(const U16& u) {
    UErrorCode err = U_ZERO_ERROR;
    int32_t len = 0;
    // The source length of -1 means that the text ends at its first zero unit, so u must not
    // contain one inside.
    u_strToUTF8WithSub(nullptr, 0, &len, u.c_str(), -1, 0xFFFD, nullptr, &err);
    std::string s(static_cast<std::size_t>(len), '\0');
    err = U_ZERO_ERROR;
    u_strToUTF8WithSub(s.data(), len, &len, u.c_str(), -1, 0xFFFD, nullptr, &err);
    return s;
}

// Texts on both sides of the in-place buffer, well- and ill-formed.
std::vector<std::string> samples() {
    // No expected results are listed, since the tests derive them with two_pass. The sample of 255
    // letters and an emoji has 257 units, with the surrogate pair at offsets 255 and 256. In the
    // last sample each stray byte becomes a unit of its own, 600 in all.
    return {"",
            "a",
            "äöü straße",
            "Щука Љиљана",
            "a😀b",
            "😀",
            "€",
            "\xC0\x80",
            "a\xE2\x82",
            "\xED\xA0\x80x",
            "\xF5\xFF",
            times("é😀ж", 100),
            times("a", 255) + "😀",
            times("Ж", 5000),
            times("x\xF0\x9F", 300),
            times("a\x80\xBF", 200)};  // stray continuation bytes: more units than characters
}

TEST(Utf8Conversion, OnePassEqualsTwoPasses) {
    for (const std::string& s : samples()) {
        SCOPED_TRACE(s.size());
        const U16 want = two_pass(s);
        // The start value is no possible length, so a call that fails to set len is noticed.
        int len = -1;
        UChar* u = utf82uchar(s.c_str(), -1, &len);
        ASSERT_NE(u, nullptr);
        EXPECT_EQ(U16(u, static_cast<std::size_t>(len)), want);
        // The buffer must hold len + 1 units. uchar2utf8 gets no length, so the next check depends
        // on this terminator.
        EXPECT_EQ(u[len], 0);
        EXPECT_EQ(text(uchar2utf8(u, 1)), two_pass_back(want));
        // uchar2utf8 does not take over its input, so the buffer is still released here.
        std::free(u);
    }
}

// Unpaired surrogates, short and long (past the in-place buffer), come back
// as U+FFFD; pairs stay.
TEST(Utf8Conversion, LoneSurrogatesWriteReplacement) {
    // One unit holds a high surrogate before a letter, a low one after a letter, a true pair and a
    // high one at the end. When repeated, that last surrogate is followed by 'a' and so never
    // pairs with the next copy. At 7 code units each, 300 copies make 2100.
    U16 unit;
    unit += u'a';
    unit += char16_t(0xD800);
    unit += u'b';
    unit += char16_t(0xDC00);
    unit += u"😀";
    unit += char16_t(0xDBFF);
    for (std::size_t n : {1u, 300u}) {
        U16 u;
        std::string want;
        for (std::size_t i = 0; i < n; ++i) {
            u += unit;
            want += "a" + kFffd + "b" + kFffd + "😀" + kFffd;
        }
        EXPECT_EQ(text(uchar2utf8(u.c_str(), 1)), want) << n;
        EXPECT_EQ(two_pass_back(u), want) << n;
    }
}

// A maximum keeps the first units of the whole conversion, also when it cuts
// a surrogate pair; the half character comes back as U+FFFD.
TEST(Utf8Conversion, MaximumKeepsThePrefix) {
    for (const std::string& s : samples()) {
        const U16 whole = two_pass(s);
        // 255, 256 and 257 fall around the surrogate pair of the 257-unit sample: before it,
        // through its middle and after it. 0 must give an empty but non-null buffer, and a maximum
        // above the length gives the whole text.
        for (int max : {0, 1, 2, 3, 255, 256, 257, 1000}) {
            SCOPED_TRACE(std::to_string(s.size()) + " max " + std::to_string(max));
            int len = -1;
            UChar* u = utf82uchar(s.c_str(), max, &len);
            ASSERT_NE(u, nullptr);
            EXPECT_EQ(U16(u, static_cast<std::size_t>(len)), whole.substr(0, static_cast<std::size_t>(max)));
            std::free(u);
        }
    }
    // The emoji is two units, so a maximum of 1 leaves only its high surrogate. The length pointer
    // may be null when the caller does not need it.
    UChar* u = utf82uchar("😀", 1, nullptr);
    ASSERT_NE(u, nullptr);
    EXPECT_EQ(text(uchar2utf8(u, 0)), kFffd);
    std::free(u);
}

// One U+FFFD per ill-formed sequence (ICU's maximal subparts); the result is
// well-formed whatever the input.
TEST(Utf8Conversion, IllFormedInputReadsAsReplacement) {
    struct Case {
        const char* in;
        std::string want;
        ISC_LONG units;
    };
    const std::string R = kFffd;
    // A correct beginning that breaks off counts as one sequence, so F0 9F 98 gives a single
    // replacement. A byte that cannot continue what precedes it starts a new one: A0 may not
    // follow ED, so ED A0 80 gives three.
    const Case cases[] = {
        {"\xC0\x80", R + R, 2},  // overlong NUL, bytes never allowed
        {"\xC1\xBF", R + R, 2},
        {"a\xE2\x82", "a" + R, 2},       // truncated at the end
        {"\xE2\x82x", R + "x", 2},       // truncated before a character
        {"\xE0\x80\xAF", R + R + R, 3},  // overlong three-byte form
        {"\xED\xA0\x80", R + R + R, 3},  // an encoded surrogate
        {"\xF0\x9F\x98", R, 1},          // truncated four-byte form
        {"\xF5\x80\x80\x80", R + R + R + R, 4},
        {"\xFF\xFE", R + R, 2},
        {"\x80", R, 1},                          // a lone continuation byte
        {"\xF4\x90\x80\x80", R + R + R + R, 4},  // beyond U+10FFFF
    };
    // More than the length of each input, so u_left returns the whole converted text.
    const ISC_LONG all = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.want.size());
        EXPECT_EQ(text(u_left(c.in, &all)), c.want);
        EXPECT_EQ(value(u_stringlength(c.in)), Int(c.units));
    }
}

// Characters outside the BMP count twice: the letter, emoji and euro sign of the fifth case make 1
// + 2 + 1 = 4.
TEST(Utf8Length, CountsUtf16Units) {
    const std::pair<std::string, ISC_LONG> cases[] = {
        {"", 0}, {"abc", 3}, {"äb", 2}, {"😀", 2}, {"a😀€", 4}, {times("Ж", 8191), 8191}, {times("😀", 8191), 16382},
    };
    for (auto& [s, n] : cases) EXPECT_EQ(value(u_stringlength(s.c_str())), Int(n)) << s;
    EXPECT_EQ(u_stringlength(nullptr), nullptr);
}

// The result is a code unit, not a code point, so an emoji gives its high surrogate 0xD83D. An
// empty text gives 0, a truncated sequence the replacement character.
TEST(Utf8Ord, FirstUnit) {
    EXPECT_EQ(value(u_ord("")), Int(0));
    EXPECT_EQ(value(u_ord("€uro")), Int(8364));
    EXPECT_EQ(value(u_ord("A")), Int(65));
    EXPECT_EQ(value(u_ord("😀")), Int(0xD83D));
    EXPECT_EQ(value(u_ord("\xC3")), Int(0xFFFD));
    EXPECT_EQ(u_ord(nullptr), nullptr);
}

// Positions count units from 0: in the emoji case the first emoji takes 0 and 1 and "x" takes 2,
// so the match is at 3.
TEST(Utf8Substr, UnitPositionOrNull) {
    struct Case {
        const char *s, *p;
        Int want;
    };
    const Case cases[] = {
        {"aäb", "b", 2},         {"abc", "", 0},    {"abc", "x", std::nullopt}, {"", "", 0},
        {"", "a", std::nullopt}, {"😀x😀y", "😀y", 3}, {"Щука щука", "щ", 5},      {"ab", "abc", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(value(u_substr(c.s, c.p)), c.want) << c.s << " / " << c.p;
    EXPECT_EQ(u_substr(nullptr, "a"), nullptr);
    EXPECT_EQ(u_substr("a", nullptr), nullptr);
}

// A miss gives -1 here, where u_substr gives null. Segments are searched as one text, so in the
// third case the "x" follows 2 + 2 + 1 units and is found at 5. The blank is not found in "abc   "
// because the trailing blanks are removed before the search.
TEST(Utf8BlobSubstr, SearchesTheTextWithoutTrailingWhiteSpace) {
    struct Case {
        fake::Segs segs;
        const char* p;
        ISC_LONG want;
    };
    const Case cases[] = {
        {{"abc   "}, " ", -1}, {{"aä", "b"}, "b", 2}, {{"😀", "😀 x"}, "x", 5},
        {{}, "a", -1},         {{"abc"}, "", 0},      {{times("ж", 40000), "z"}, "z", 40000},  // over several reads
    };
    for (const Case& c : cases) {
        fake::FakeBlob b(c.segs);
        EXPECT_EQ(value(u_blobsubstr(b.get(), c.p)), Int(c.want)) << c.p;
    }
    // A null blob gives null, unlike the blob without segments above, which is an empty text and
    // gives -1.
    fake::FakeBlob null_blob({"abc"});
    null_blob.set_null();
    EXPECT_EQ(u_blobsubstr(null_blob.get(), "a"), nullptr);
    fake::FakeBlob b({"abc"});
    EXPECT_EQ(u_blobsubstr(b.get(), nullptr), nullptr);
}

// 65601 is 65536 + 65 and gives "A"; 65536 leaves unit 0 and so an empty text. -1 becomes U+FFFF,
// which is a noncharacter but still has a valid three-byte form. Surrogates have none and come
// back as U+FFFD.
TEST(Utf8Character, LowSixteenBits) {
    struct Case {
        ISC_LONG code;
        std::string want;
    };
    const Case cases[] = {
        {65, "A"},       {65601, "A"},    {0, ""},         {65536, ""},    {8364, "€"},        {-1, "\xEF\xBF\xBF"},
        {0xD800, kFffd}, {0xDFFF, kFffd}, {0xFFFD, kFffd}, {0x7F, "\x7F"}, {0x80, "\xC2\x80"},
    };
    for (const Case& c : cases) EXPECT_EQ(text(u_character(&c.code)), c.want) << c.code;
    EXPECT_EQ(u_character(nullptr), nullptr);
}

TEST(Utf8Character, EveryUnitGivesWellFormedText) {
    // Code 0 is left out because its result is empty, which the last check would reject.
    for (ISC_LONG code = 1; code < 65536; ++code) {
        const auto r = text(u_character(&code));
        ASSERT_TRUE(r.has_value());
        ASSERT_TRUE(well_formed(*r)) << code;
        ASSERT_FALSE(r->empty()) << code;
    }
}

// The result is a single unit computed from the first unit of the text, with an empty text read as
// 0. INT_MIN is a multiple of 65536, so it leaves "a" unchanged in both directions.
TEST(Utf8PredSucc, WrapsModulo65536) {
    struct Case {
        const char* s;
        ISC_LONG n;
        std::string succ, pred;
    };
    const Case cases[] = {
        {"a", 1, "b", "`"},
        {"b", 1, "c", "a"},
        {"a", 65536, "a", "a"},
        {"", 65, "A", "\xEF\xBE\xBF"},  // 0 + 65 and 0 - 65 = 0xFFBF
        {"a", -1, "`", "b"},
        {"a", 97 + 65536, "\xC3\x82", ""},           // 97 + 97 = 0xC2; 97 - 97 = 0
        {"\xED\x9F\xBF", 1, kFffd, "\xED\x9F\xBE"},  // U+D7FF + 1 is a surrogate
        {"😀", 0, kFffd, kFffd},                      // the first unit is a high surrogate
        {"a", INT_MIN, "a", "a"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.s) + " " + std::to_string(c.n));
        EXPECT_EQ(text(u_successor(c.s, &c.n)), c.succ);
        EXPECT_EQ(text(u_predecessor(c.s, &c.n)), c.pred);
        // The last argument picks the direction: 0 adds, 1 subtracts.
        EXPECT_EQ(text(u_pred_succ(c.s, &c.n, 0)), c.succ);
        EXPECT_EQ(text(u_pred_succ(c.s, &c.n, 1)), c.pred);
    }
    const ISC_LONG one = 1;
    EXPECT_EQ(u_successor(nullptr, &one), nullptr);
    EXPECT_EQ(u_predecessor("a", nullptr), nullptr);
}

// The number of units never changes, so letters that need two Latin letters become single digraph
// characters, and Cyrillic letters without a counterpart in the table become a blank. Units
// outside the table, such as Latin text, surrogates and U+0531, pass through unchanged.
TEST(Utf8CyrillicLatin, OneUnitForEachUnit) {
    struct Case {
        const char *in, *want;
    };
    const Case cases[] = {
        {"Щука", "Ŝuka"},
        {"Љиљана", "ǈiǉana"},
        {"АБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ", "ABVGDEŽZIJKLMNOPRSTUFHCČŠŜʺYʹÈÛÂ"},
        {"абвгдежзийклмнопрстуфхцчшщъыьэюя", "abvgdežzijklmnoprstufhcčšŝʺyʹèûâ"},
        {"ЀЁЂЃЄЅІЇЈЉЊЋЌЍЎЏ", " ËĐ Ê ÌÏJǈǋĆ   ǅ"},
        {"ѐёђѓєѕіїјљњћќѝўџ", " ëđ ê ìïjǉǌć   ǆ"},
        {"Ґґ", "Gg"},
        {"\xD1\xA0|\xD4\xAF|\xD2\x92", " | | "},  // U+0460, U+052F, U+0492
        {"Latin text 123", "Latin text 123"},
        {"ж😀Աж", "ž😀Աž"},  // U+0531 lies beyond the table
    };
    for (const Case& c : cases) EXPECT_EQ(text(u_cyrillic_latin(c.in)), c.want) << c.in;
    EXPECT_EQ(u_cyrillic_latin(nullptr), nullptr);
}

}  // namespace
