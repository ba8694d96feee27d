// Words, fields and lines: the separator rule of each function, the word and
// field modes, positions outside the text, and wrapping a whole text.
#include <gtest/gtest.h>

#include <cctype>
#include <optional>
#include <string>

#include "string_functions/words.h"
#include "support/results.h"
#include "udf/frame.h"

namespace {

using Str = res::Text;
using res::take;

// Blank, tab, CR, LF, VT and FF all separate, and a run of them counts once, so "a\r\nb\vc\fd" has
// 4 words. White space at either end adds none. The byte 0xE9 belongs to a word.
TEST(Wordcount, WhiteSpaceSeparates) {
    struct Case {
        const char* s;
        ISC_LONG want;
    } cases[] = {{"", 0}, {" \t\n", 0}, {" a  b\tc ", 3}, {"one", 1}, {"a\r\nb\vc\fd", 4}, {"\xe9t\xe9 x", 2}};
    for (auto& c : cases) EXPECT_EQ(take(wordcount(c.s)), c.want) << c.s;
    EXPECT_EQ(wordcount(nullptr), nullptr);
}

// Mode 0 counts runs of non-separators, while 1 and -7 both count fields, which is the number of
// separators plus one. So ",a," has 1 word but 3 fields, and an empty text has no word but 1
// field. Each byte of delims separates on its own; with none given the whole text is one piece.
TEST(RWordcount, WordAndFieldModes) {
    struct Case {
        const char* s;
        const char* delims;
        ISC_LONG words, fields;
    } cases[] = {
        {"a,,b", ",", 2, 3}, {"", ",", 0, 1},    {",a,", ",", 1, 3}, {"a;b,c", ",;", 3, 3},
        {"abc", "", 1, 1},   {"a b", ",", 1, 1}, {",,,", ",", 0, 4},
    };
    const ISC_LONG word = 0, field = 1, other = -7;
    for (auto& c : cases) {
        EXPECT_EQ(take(r_wordcount(c.s, c.delims, &word)), c.words) << c.s;
        EXPECT_EQ(take(r_wordcount(c.s, c.delims, &field)), c.fields) << c.s;
        EXPECT_EQ(take(r_wordcount(c.s, c.delims, &other)), c.fields) << c.s;
    }
    EXPECT_EQ(r_wordcount("a", nullptr, &word), nullptr);
    EXPECT_EQ(r_wordcount("a", ",", nullptr), nullptr);
}

// Numbers start at 1. In "a,,b" the second word is "b", but the second field is the empty one
// between the commas and "b" is the third. A number out of range gives an empty text, not null, so
// fields 4 (empty) and 5 (absent) of ",,x," look alike.
TEST(Wordnum, NthWordOrField) {
    struct Case {
        const char* s;
        ISC_LONG n;
        const char* delims;
        ISC_LONG mode;
        const char* want;
    } cases[] = {
        {"a,,b", 2, ",", 0, "b"},   {"a,,b", 2, ",", 1, ""},  {"a,,b", 3, ",", 1, "b"}, {"a,,b", 1, ",", 0, "a"},
        {"a,,b", 0, ",", 0, ""},    {"a,,b", -1, ",", 1, ""}, {"", 1, ",", 0, ""},      {"", 1, ",", 1, ""},
        {",,x,", 1, ",", 0, "x"},   {",,x,", 1, ",", 1, ""},  {",,x,", 4, ",", 1, ""},  {",,x,", 5, ",", 1, ""},
        {"a b;c", 3, " ;", 0, "c"}, {"a,,b", 3, ",", 0, ""},  {"abc", 1, "", 0, "abc"},
    };
    for (auto& c : cases)
        EXPECT_EQ(take(wordnum(c.s, &c.n, c.delims, &c.mode)), c.want) << c.s << " n=" << c.n << " mode=" << c.mode;
}

// Numbers start at 0 here, and only the blank separates, so "a\tb" stays one word. A number past
// the last word gives null. For negative numbers leading blanks matter: "aa bb" with -5 gives
// "aa", "  aa bb" with -1 gives null.
TEST(Findnthword, BlankSeparatedWordByNumber) {
    struct Case {
        const char* s;
        ISC_LONG n;
        Str want;
    } cases[] = {
        {"aa bb cc", 0, "aa"},
        {"aa bb cc", 2, "cc"},
        {"aa bb cc", 3, std::nullopt},
        {"  aa bb", -1, std::nullopt},
        {"  aa bb", 0, "aa"},
        {"aa bb", -5, "aa"},
        {"", 0, std::nullopt},
        {"   ", 0, std::nullopt},
        {"a\tb c", 0, "a\tb"},
        {"aa  bb ", 1, "bb"},
        {"aa bb", 2147483647, std::nullopt},
    };
    for (auto& c : cases) EXPECT_EQ(take(findnthword(c.s, &c.n)), c.want) << c.s << " n=" << c.n;
}

// The search does not back up to the start of a word: position 1 in "ab  cd" gives "b". From a
// blank it moves on to the next word, so 2 gives "cd". When only blanks remain the result is
// empty, while a position at the end of the text or below 0 gives null.
TEST(Findword, RunOfNonBlanksFromPosition) {
    struct Case {
        const char* s;
        ISC_LONG pos;
        Str want;
    } cases[] = {
        {"ab  cd", 1, "b"},       {"ab  cd", 2, "cd"},   {"ab  ", 2, ""},       {"ab  ", 4, std::nullopt},
        {"ab", -1, std::nullopt}, {"", 0, std::nullopt}, {"a\tb c", 0, "a\tb"}, {"ab  cd", 5, "d"},
    };
    for (auto& c : cases) EXPECT_EQ(take(findword(c.s, &c.pos)), c.want) << c.s << " pos=" << c.pos;
}

// A negative position is read as 0, one at or past the end finds nothing. The apostrophe is the
// special case: it is skipped after a letter ("it's" from 2 gives 3) or a blank ("x '" gives -1),
// but taken after a hyphen ("x -'" gives 3). The byte 0xE9 is not a letter here, so the search
// passes over it.
TEST(Findwordindex, NextLetterOrDigit) {
    struct Case {
        const char* s;
        ISC_LONG pos;
        ISC_LONG want;
    } cases[] = {
        {"--ab", 0, 2},
        {"it's", 2, 3},
        {"a'b", 0, 0},
        {"---", 0, -1},
        {"ab", -3, 0},
        {"ab", 2, -1},
        {"ab", 99, -1},
        {"x '", 1, -1},
        {"x -'", 1, 3},
        {"x-'", 1, 2},
        {"x 9", 1, 2},
        {"", 0, -1},
        {"\xe9"
         "a",
         0, 1},
    };
    for (auto& c : cases) {
        EXPECT_EQ(take(findwordindex(c.s, &c.pos)), c.want) << c.s << " pos=" << c.pos;
        // Both forms must find the same index and differ only when there is none: -1 in one, null
        // in the other.
        const auto null_form = take(findwordindexnull(c.s, &c.pos));
        if (c.want < 0) EXPECT_EQ(null_form, std::nullopt) << c.s;
        else EXPECT_EQ(null_form, c.want) << c.s;
    }
}

// The line keeps the white space it breaks at. With width 10 the window "The quick " ends in a
// blank and is returned whole; from 10 the remaining 9 bytes fit. "abcdefghij" has no break within
// 5 bytes and is cut to "abcde". A start outside the text or a width of zero or less gives an
// empty line.
TEST(Linewrap, NextLine) {
    struct Case {
        const char* s;
        ISC_LONG start, width;
        const char* want;
    } cases[] = {
        {"The quick brown fox", 0, 10, "The quick "},
        {"The quick brown fox", 10, 10, "brown fox"},
        {"abcdefghij klm", 0, 5, "abcde"},
        {"abcdefghij klm", 11, 5, "klm"},
        {"abc def", 0, 4, "abc "},
        {" abcdef", 0, 3, " ab"},  // white space at start itself is no break
        {"ab\tcd", 0, 4, "ab\t"},
        {"abc", 3, 5, ""},
        {"abc", -1, 5, ""},
        {"abc", 0, 0, ""},
        {"abc", 0, -4, ""},
        {"abc", 1, 2147483647, "bc"},
    };
    for (auto& c : cases)
        EXPECT_EQ(take(linewrap(c.s, &c.start, &c.width)), c.want) << c.s << " " << c.start << "/" << c.width;
}

// Wrapping a long text line by line uses every byte exactly once; no line is
// longer than the width.
TEST(Linewrap, LoopCoversEveryByteOnce) {
    // Words of 1 to 13 bytes, now and then one of 120, between blanks, tabs
    // and line feeds.
    std::string text;
    // The fixed seed and wrapping unsigned arithmetic give the same text on each run, so a failure
    // can be repeated.
    unsigned seed = 7;
    while (text.size() < 10000) {
        seed = seed * 1103515245u + 12345u;
        // The upper bits are taken because the low bits of such a generator repeat after a short
        // period. One value in 64, k == 63, makes the 120-byte word that has to be cut at widths
        // 1, 7 and 60.
        const unsigned k = (seed >> 16) % 64;
        text.append(k == 63 ? 120 : 1 + k % 13, static_cast<char>('a' + k % 26));
        // k % 4 picks one byte of the literal, whose first and last are both blanks.
        text += " \t\n "[k % 4];
    }
    // The loop can overshoot by part of a word and its separator, so the text is cut to size and
    // may end inside a word.
    text.resize(10000);
    for (ISC_LONG width : {1, 7, 60, 200}) {
        std::string joined;
        ISC_LONG start = 0;
        while (start < static_cast<ISC_LONG>(text.size())) {
            auto line = take(linewrap(text.c_str(), &start, &width));
            ASSERT_TRUE(line);
            // An empty line would leave start where it is and the loop would never end, so this
            // check has to abort the test.
            ASSERT_FALSE(line->empty()) << "stuck at " << start;
            ASSERT_LE(line->size(), static_cast<std::size_t>(width));
            // A short line (not the last) breaks at the last white space that
            // fits the window.
            const std::size_t end = static_cast<std::size_t>(start) + line->size();
            if (end < text.size() && line->size() < static_cast<std::size_t>(width)) {
                // The cast is needed because isspace is undefined for negative values, which a
                // plain char may hold.
                EXPECT_TRUE(std::isspace(static_cast<unsigned char>(line->back())));
                for (std::size_t i = end; i < static_cast<std::size_t>(start + width); ++i)
                    EXPECT_FALSE(std::isspace(static_cast<unsigned char>(text[i]))) << i;
            }
            joined += *line;
            // The next start is the sum of the line lengths so far. This works only because lines
            // keep their break characters; a dropped blank would shift every later line.
            start += static_cast<ISC_LONG>(line->size());
        }
        EXPECT_EQ(joined, text) << "width " << width;
    }
}

// A name has to match in full between the opening mark and the equals sign, so "b" is not found
// inside "ab=1", nor "ab" in "abc=1". The result is the whole entry without its marks, name
// included, as in "b=22". No match gives null.
TEST(Stringlistitem, QuotedNameValueEntries) {
    const char* list = "\"a=1\",\"b=22\"";
    struct Case {
        const char* list;
        const char* name;
        Str want;
    } cases[] = {
        {list, "b", "b=22"},
        {list, "a", "a=1"},
        {list, "c", std::nullopt},
        {"\"ab=1\",\"b=2\"", "b", "b=2"},    // a name that ends another name
        {"\"b=1\",\"bb=2\"", "bb", "bb=2"},  // a name that extends another name
        {"\"bb=2\",\"b=1\"", "b", "b=1"},
        {"\"b=1\",\"bb=2\"", "b", "b=1"},
        {"\"abc=1\"", "ab", std::nullopt},  // a prefix of the only name
        {"\"x=open", "x", "x=open"},        // no closing mark: to the end
        {"\"k=\"", "k", "k="},
        {"k=1", "k", std::nullopt},  // not quoted
        {"", "k", std::nullopt},
    };
    for (auto& c : cases) EXPECT_EQ(take(stringlistitem(c.list, c.name)), c.want) << c.list << " / " << c.name;
    // Names longer than the small on-stack key still work.
    const std::string name(1000, 'n');
    // The wanted entry comes second, so the long key must also be compared with an entry much
    // shorter than itself.
    const std::string longlist = "\"x=1\",\"" + name + "=v\"";
    EXPECT_EQ(take(stringlistitem(longlist.c_str(), name.c_str())), name + "=v");
}

// The first '@' decides, so "a@b@c" gives "b@c". White space is trimmed at the end only: "x@ y "
// gives " y". A text without '@' gives an empty result, not null.
TEST(Domainfromemail, TextAfterFirstAt) {
    struct Case {
        const char* s;
        const char* want;
    } cases[] = {
        {"info@example.com", "example.com"},
        {"info@example.com \t\n", "example.com"},
        {"a@b@c", "b@c"},
        {"no address", ""},
        {"ends@", ""},
        {"", ""},
        {"@", ""},
        {"x@ y ", " y"},
    };
    for (auto& c : cases) EXPECT_EQ(take(domainfromemail(c.s)), c.want) << c.s;
}

TEST(Words, NullArgumentsGiveNull) {
    const ISC_LONG one = 1;
    EXPECT_EQ(wordnum(nullptr, &one, ",", &one), nullptr);
    EXPECT_EQ(wordnum("a", nullptr, ",", &one), nullptr);
    EXPECT_EQ(findnthword("a", nullptr), nullptr);
    EXPECT_EQ(findword(nullptr, &one), nullptr);
    EXPECT_EQ(findwordindex(nullptr, &one), nullptr);
    EXPECT_EQ(findwordindexnull("a", nullptr), nullptr);
    EXPECT_EQ(linewrap("a", &one, nullptr), nullptr);
    EXPECT_EQ(stringlistitem(nullptr, "a"), nullptr);
    EXPECT_EQ(stringlistitem("a", nullptr), nullptr);
    EXPECT_EQ(domainfromemail(nullptr), nullptr);
}

}  // namespace
