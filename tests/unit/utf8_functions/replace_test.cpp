// UTF-8 translation, stripping and replacement, through the C entry points.
#include <gtest/gtest.h>
#include <unicode/uchar.h>
#include <unicode/ustring.h>

#include <cstdlib>
#include <optional>
#include <random>
#include <string>

#include "support/fake_blob.h"
#include "support/results.h"
#include "unit/utf8_functions/utf8_check.h"
#include "utf8_functions/core.h"
#include "utf8_functions/replace.h"

namespace {

using res::Text;
using res::text;
using u8test::kFffd;
using u8test::times;
using U16 = std::u16string;

// Each unit of s is looked up in from and gives way to the unit at the same index in to, so both
// lists need the same number of units: "äöü" against "ao" is 3 to 2 and gives NULL. Output is not
// looked up again: "abba" with ab to ba becomes "baab", where a second pass would undo it.
TEST(Utf8Convertsymbols, UnitForUnitInOnePass) {
    struct Case {
        const char *s, *from, *to;
        // std::nullopt stands for a NULL result, which is distinct from an empty text.
        Text want;
    };
    const Case cases[] = {
        {"Müller", "äöü", "aou", "Muller"}, {"Müller", "äöü", "ao", std::nullopt},
        {"abba", "ab", "ba", "baab"},       {"abc", "", "", "abc"},
        {"aaa", "aa", "xy", "xxx"},                                   // the first occurrence in from decides
        {"Щука", "Щ", "Ŝ", "Ŝука"},         {"a😀", "😀", "xy", "a😀"},  // a pair is never half translated
        {"ab", "a", "😀", kFffd + "b"},                                // a unit of to that is half a pair
    };
    for (const Case& c : cases) EXPECT_EQ(text(u_convertsymbols(c.s, c.from, c.to)), c.want) << c.s;
    EXPECT_EQ(u_convertsymbols("a", nullptr, "b"), nullptr);
}

// The two results split the text between them, each in its original order and with repeats kept:
// "Hello, Wörld! 123" holds "elloörld" with all three l, and strips to "H, W! 123".
TEST(Utf8Strip, MembersOrNonMembers) {
    struct Case {
        std::string s, set, strip, hold;
    };
    const Case cases[] = {
        {"a-b_c", "-_", "abc", "-_"},
        {"abc", "", "abc", ""},
        {"äöü-ß", "öß", "äü-", "öß"},
        {"a😀b", "😀", "ab", "😀"},
        // More than 16 members take the bit table; the answers stay the same.
        {"Hello, Wörld! 123", "abcdefghijklmnopqrstuvwxyzö", "H, W! 123", "elloörld"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.s + " / " + c.set);
        EXPECT_EQ(text(u_stripstring(c.s.c_str(), c.set.c_str())), c.strip);
        EXPECT_EQ(text(u_stripstringhold(c.s.c_str(), c.set.c_str())), c.hold);
        // The last argument of u_strip picks the half: 0 drops the members like u_stripstring, 1
        // keeps them like u_stripstringhold.
        EXPECT_EQ(text(u_strip(c.s.c_str(), c.set.c_str(), 0)), c.strip);
        EXPECT_EQ(text(u_strip(c.s.c_str(), c.set.c_str(), 1)), c.hold);
    }
    EXPECT_EQ(u_stripstring(nullptr, "a"), nullptr);
    EXPECT_EQ(u_stripstringhold("a", nullptr), nullptr);
}

TEST(Utf8Findchar, UnitInSet) {
    // Four units: a, € and the two surrogates of the emoji. Membership goes by unit, so the high
    // surrogate 0xD83D is found on its own.
    const U16 set = u"a€😀";
    EXPECT_EQ(u_findchar(u'a', set.c_str()), 1);
    EXPECT_EQ(u_findchar(u'€', set.c_str()), 1);
    EXPECT_EQ(u_findchar(0xD83D, set.c_str()), 1);
    EXPECT_EQ(u_findchar(u'b', set.c_str()), 0);
    // The zero that ends the set is not a member of it.
    EXPECT_EQ(u_findchar(0, set.c_str()), 0);
    EXPECT_EQ(u_findchar(u'a', u""), 0);
}

// An empty search gives an empty result, not the unchanged text. In the "STRASSE" case "straße"
// has 6 units, so the window is "STRASS"; it folds to "strass" while the search folds to
// "strasse", and nothing matches.
TEST(Utf8Replacestring, FirstOrAllExactOrFolded) {
    struct Case {
        const char *s, *find, *repl;
        ISC_LONG all, nocase;
        std::string want;
    };
    const Case cases[] = {
        {"Abc abc", "abc", "x", 1, 1, "x x"},
        {"Abc abc", "abc", "x", 0, 1, "x abc"},
        {"Abc abc", "abc", "x", 1, 0, "Abc x"},
        {"Abc abc", "", "x", 1, 1, ""},
        {"aaaa", "aa", "a", 1, 0, "aa"},  // no overlap, no second look
        {"aaa", "a", "aa", 1, 0, "aaaaaa"},
        {"ЩУКА щука", "щука", "рыба", 1, 1, "рыба рыба"},
        {"ÄÖÜ äöü", "äöü", "x", 0, 1, "x äöü"},
        {"K k \u212A", "k", "x", 1, 1, "x x x"},      // the Kelvin sign folds to k
        {"STRASSE", "straße", "x", 1, 1, "STRASSE"},  // windows of the search's length
        {"a😀b😀", "😀", "-", 1, 0, "a-b-"},
        {"abc", "abcd", "x", 1, 1, "abc"},
        {"", "a", "x", 1, 1, ""},
        {"abc", "b", "", 1, 0, "ac"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.s) + " / " + c.find);
        EXPECT_EQ(text(u_replacestring(c.s, c.find, c.repl, &c.all, &c.nocase)), c.want);
    }
    const ISC_LONG one = 1;
    // A NULL replacement or a NULL flag makes the result NULL, even though the other arguments
    // would give a match.
    EXPECT_EQ(u_replacestring("a", "a", nullptr, &one, &one), nullptr);
    EXPECT_EQ(u_replacestring("a", "a", "b", nullptr, &one), nullptr);
}

// The literal algorithm: at every position compare the next search-length
// units with u_strncmp or u_strncasecmp.
U16 reference(const U16& t, const U16& s, const U16& r, bool all, bool fold) {
    // Mirrors the entry point, where an empty search empties the text. The random searches below
    // have at least one unit and do not get here.
    if (s.empty()) return U16();
    U16 out;
    bool done = false;
    for (std::size_t i = 0; i < t.size();) {
        // Without all, done closes this branch after the first match and the rest is copied unit
        // by unit. The window must also fit into what is left of the text.
        if ((all || !done) && t.size() - i >= s.size() &&
            (fold ? u_strncasecmp(t.c_str() + i, s.c_str(), static_cast<int32_t>(s.size()), U_FOLD_CASE_DEFAULT)
                  : u_strncmp(t.c_str() + i, s.c_str(), static_cast<int32_t>(s.size()))) == 0) {
            out += r;
            // Stepping over the whole match keeps matches from overlapping, and the replacement is
            // not searched again: "aaaa" with "aa" to "a" matches at 0 and at 2 and gives "aa".
            i += s.size();
            done = true;
        } else {
            out += t[i++];
        }
    }
    return out;
}

// Random texts over letters whose foldings meet (ß/ss, ſ/s, K/k/Kelvin,
// Σ/σ/ς, ﬀ) give the same result as the literal algorithm.
TEST(Utf8Replacestring, SameAsTheLiteralAlgorithm) {
    const char16_t alphabet[] = u"sSßſkK\u212AΣσςﬀfFжЖ😀 ";
    // Counts units without the terminator; the emoji takes up two of the entries.
    const std::size_t letters = sizeof alphabet / sizeof alphabet[0] - 1;
    // The fixed seed makes each run draw the same texts, so the round number printed on a failure
    // is enough to find the case again.
    std::mt19937 rng(7);
    auto random_text = [&](std::size_t n) {
        U16 u;
        while (u.size() < n) {
            const char16_t c = alphabet[rng() % letters];
            // Drawing either half appends the whole pair, so no lone surrogate gets into a text. A
            // text can therefore be one unit longer than asked for: n = 1 may yield 2 units.
            if (U16_IS_SURROGATE(c)) {
                u += u"😀";
            } else {
                u += c;
            }
        }
        return u;
    };
    for (int round = 0; round < 3000; ++round) {
        const U16 t = random_text(rng() % 40);
        // At least one unit, and up to four when a pair is drawn last.
        const U16 s = random_text(1 + rng() % 3);
        const U16 r = random_text(rng() % 3);
        const int all = static_cast<int>(rng() % 2), fold = static_cast<int>(rng() % 2);
        UChar* got = intern_u_replacestring(t.c_str(), static_cast<int>(t.size()), s.c_str(), static_cast<int>(s.size()),
                                            r.c_str(), static_cast<int>(r.size()), all, fold);
        ASSERT_NE(got, nullptr);
        ASSERT_EQ(U16(got), reference(t, s, r, all != 0, fold != 0)) << round;
        // The result is a buffer from malloc that belongs to the caller.
        std::free(got);
    }
}

// A length of 3 limits "a-b-c" to "a-b", so only the first dash is replaced; -1 means up to the
// terminator and replaces both.
TEST(Utf8Replacestring, InternTakesLengthsOrTerminators) {
    const U16 t = u"a-b-c", s = u"-", r = u"+";
    UChar* a = intern_u_replacestring(t.c_str(), 3, s.c_str(), 1, r.c_str(), 1, 1, 0);
    UChar* b = intern_u_replacestring(t.c_str(), -1, s.c_str(), -1, r.c_str(), -1, 1, 0);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(U16(a), u"a+b");
    EXPECT_EQ(U16(b), u"a+b+c");
    std::free(a);
    std::free(b);
}

// A result beyond the declaration reaches the server as 8,191 characters and
// a '~': blanks, four-byte characters and a text of 16,000 characters alike.
TEST(Utf8Replacestring, ResultBeyondTheDeclarationIsHandedOverForTheServerToRefuse) {
    const std::string s = times("a", 8191);
    const ISC_LONG all = 1, exact = 0;
    // Each a becomes two characters, 16,382 in all, of which the first 8,191 are handed over.
    EXPECT_EQ(text(u_replacestring(s.c_str(), "a", "😀😀", &all, &exact)), times("😀", 8191) + "~");
    const std::string t = times("a", 8000);
    EXPECT_EQ(text(u_replacestring(t.c_str(), "a", "  ", &all, &exact)), std::string(8191, ' ') + "~");
}

// null_blob makes the input a NULL BLOB. null_flag passes NULL for the all flag only; nocase is
// set to 1 in every case.
struct BlobCase {
    fake::Segs segs;
    bool null_blob;
    const char *find, *repl;
    bool null_flag;
    std::string want;
};

// The segments are joined before white space is cut off the end: the blank closing "Abc " survives
// between the words, the one after "abc" does not. A NULL search, replacement or flag leaves the
// text unreplaced instead of giving NULL as the CSTRING function does, but an invalid byte still
// turns into U+FFFD.
TEST(Utf8Blobreplacestring, WritesTheReplacedText) {
    const BlobCase cases[] = {
        {{"Abc ", "abc  \n"}, false, "abc", "x", false, "x x"},
        {{}, true, "a", "b", false, ""},                // a NULL BLOB reads as the empty text
        {{"a-b "}, false, nullptr, "x", false, "a-b"},  // NULL search: the text unchanged
        {{"a-b"}, false, "-", nullptr, false, "a-b"},
        {{"a-b"}, false, "-", "+", true, "a-b"},
        {{"a\xC0-b"}, false, "-", "+", false, "a" + kFffd + "+b"},
        {{"a\xC0-b"}, false, nullptr, "+", false, "a" + kFffd + "-b"},
        {{"abc"}, false, "", "x", false, ""},
    };
    for (const BlobCase& c : cases) {
        SCOPED_TRACE(c.want);
        fake::FakeBlob in(c.segs), out;
        if (c.null_blob) in.set_null();
        const ISC_LONG one = 1;
        const ISC_LONG* flag = c.null_flag ? nullptr : &one;
        EXPECT_EQ(u_blobreplacestring(in.get(), c.find, c.repl, flag, &one, out.get()), out.get());
        EXPECT_EQ(out.written(), c.want);
        // One segment is written even when the result is empty.
        EXPECT_EQ(out.put.size(), 1u);
    }
}

// A BLOB far beyond any CSTRING keeps the whole result, in segments of at
// most 65,535 bytes.
TEST(Utf8Blobreplacestring, LongBlobInSegments) {
    const std::string text = times("жук ", 50000);  // 350,000 bytes
    // 30,000 is not a multiple of the 7 bytes of "жук ", so a cut there falls 5 bytes into a word,
    // in the middle of к. The text has to be decoded across segment borders.
    fake::FakeBlob in(fake::split(text, 30000)), out;
    const ISC_LONG all = 1, nocase = 1;
    u_blobreplacestring(in.get(), "ЖУК", "beetle", &all, &nocase, out.get());
    std::string want = times("beetle ", 50000);
    // The blank at the end of the input is trimmed, so the last word has none after it.
    want.pop_back();
    EXPECT_EQ(out.written(), want);
    // The byte count divided by 65,535 and rounded up: 349,999 bytes need 6 segments, so the
    // writer may not leave segments half filled.
    EXPECT_EQ(out.put.size(), (want.size() + 65534) / 65535);
}

}  // namespace
