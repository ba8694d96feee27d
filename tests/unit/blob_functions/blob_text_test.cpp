// BLOB text functions through the C entry points, with a fake BLOB record.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "blob_functions/blob_text.h"
#include "support/bytes.h"
#include "support/fake_blob.h"
#include "support/results.h"
#include "support/text_counts.h"

namespace {

using fake::FakeBlob;
using fake::Segs;
using namespace std::string_literals;

std::optional<ISC_LONG> V(ISC_LONG v) { return v; }
constexpr std::nullopt_t NUL = std::nullopt;

// A BLOB of one text, cut into segments of seg bytes.
struct Blob {
    std::string text;
    std::size_t seg = 65535;
};

// Runs f on a fake BLOB of the given text (or an SQL NULL one) and checks
// that the read stayed within the record's contract.
template <class F>
auto on(const Blob& in, F f, bool null = false) {
    FakeBlob b(fake::split(in.text, in.seg));
    if (null) b.set_null();
    auto r = res::take(f(b.get()));
    EXPECT_FALSE(b.runaway);
    EXPECT_FALSE(b.lseek_called);
    return r;
}

const std::string kHello = "Hello World";

TEST(BlobSearch, PositionsOfTheFirstOccurrence) {
    const std::string big = testdata::printable_bytes(100'000);
    const std::string pat32k = big.substr(60'000, 32'765);
    const struct {
        std::string text;
        std::string pattern;
        ISC_LONG strpos, textpos, substr;
    } cases[] = {
        {kHello, "World", 7, 7, 6},
        {kHello, "WORLD", 0, 7, -1},
        {kHello, "o", 5, 5, 4},
        {kHello, "", 1, 1, 0},  // the empty pattern is found at the start
        {"", "", 1, 1, 0},
        {"", "a", 0, 0, -1},
        {"abc", "abcd", 0, 0, -1},   // longer than the text
        {"abc   ", "c ", 0, 0, -1},  // trailing white space is not part of the text
        {"  abc", " a", 2, 2, 1},
        {"ab\0cd"s, "cd", 0, 0, -1},  // the text ends at its first NUL
        {"stra\xDF"
         "e \xE9t\xE9",
         "\xC9T\xC9", 0, 8, -1},  // Latin-1 é folds to É ...
        {"stra\xDF"
         "e",
         "STRASSE", 0, 0, -1},  // ... ß has no upper case of one byte
        {"STRA\xDF"
         "E",
         "stra\xDF"
         "e",
         0, 1, -1},
        {big, big + "x", 0, 0, -1},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.text.size() > 40 ? std::to_string(c.text.size()) + " bytes" : c.text);
        for (std::size_t seg : {65535u, 7u}) {
            const char* p = c.pattern.c_str();
            EXPECT_EQ(on({c.text, seg}, [&](BLOBCALLBACK b) { return b_strpos(p, b); }), V(c.strpos));
            EXPECT_EQ(on({c.text, seg}, [&](BLOBCALLBACK b) { return b_textpos(p, b); }), V(c.textpos));
            EXPECT_EQ(on({c.text, seg}, [&](BLOBCALLBACK b) { return blobsubstr(b, p); }), V(c.substr));
        }
    }
    // Long patterns, up to the longest CSTRING (the bytes repeat every 64,256,
    // so the tail is found first where it occurred before).
    for (const std::string& pattern : {pat32k, big.substr(99'990)}) {
        const auto at = static_cast<ISC_LONG>(big.find(pattern));
        ASSERT_GE(at, 0);
        const char* p = pattern.c_str();
        EXPECT_EQ(on({big, 4096}, [&](BLOBCALLBACK b) { return b_strpos(p, b); }), V(at + 1));
        EXPECT_EQ(on({big}, [&](BLOBCALLBACK b) { return b_textpos(p, b); }), V(at + 1));
        EXPECT_EQ(on({big}, [&](BLOBCALLBACK b) { return blobsubstr(b, p); }), V(at));
    }
}

TEST(BlobSearch, NullArguments) {
    EXPECT_EQ(on({kHello}, [](BLOBCALLBACK b) { return b_strpos(nullptr, b); }), NUL);
    EXPECT_EQ(on({kHello}, [](BLOBCALLBACK b) { return b_textpos(nullptr, b); }), NUL);
    EXPECT_EQ(on({kHello}, [](BLOBCALLBACK b) { return blobsubstr(b, nullptr); }), NUL);
    EXPECT_EQ(on(
                  {kHello}, [](BLOBCALLBACK b) { return b_strpos("", b); }, true),
              NUL);
    EXPECT_EQ(on(
                  {kHello}, [](BLOBCALLBACK b) { return b_textpos("", b); }, true),
              NUL);
    EXPECT_EQ(on(
                  {kHello}, [](BLOBCALLBACK b) { return blobsubstr(b, ""); }, true),
              NUL);
}

TEST(BlobCounts, WordsAndLines) {
    const struct {
        std::string text;
        ISC_LONG words, lines;
    } cases[] = {
        {"", 0, 0},
        {"     ", 0, 0},
        {"one", 1, 1},
        {" one  two\tthree\nfour ", 4, 2},
        {"a \r b", 3, 1},                      // a lone carriage return is a word
        {"first\r\nsecond\r\nthird", 3, 3},    // "first\r" is one word
        {"first\nsecond\nthird\n\n\n", 3, 3},  // trailing line ends are white space
        {"\n\nx", 1, 3},
        {"x\v\fy", 1, 1},  // vertical tab and form feed are word bytes
        {"a b\0c d"s, 2, 1},
        {"\xE9t\xE9 \xA0 x", 3, 1},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.text);
        for (std::size_t seg : {65535u, 1u}) {
            EXPECT_EQ(on({c.text, seg}, blobwordcount), V(c.words));
            EXPECT_EQ(on({c.text, seg}, bloblinecount), V(c.lines));
        }
    }
    // Dense words and lines over many 8-byte blocks, ending at every
    // alignment, against a plain count of the same text.
    const std::string pattern = testdata::pattern_bytes(70'010);
    for (std::size_t n : {4096u, 4097u, 4099u, 4103u, 70'001u}) {
        std::string mixed(n, 'a'), lfs(n, '\n');
        for (std::size_t i = 0; i < n; ++i) mixed[i] = "a \t\n\rb"[static_cast<unsigned char>(pattern[i]) % 6];
        for (const std::string& t : {mixed + "z", "z" + lfs + "z"}) {
            SCOPED_TRACE(testing::Message() << n << " bytes, " << t[1]);
            const testdata::TextCounts n = testdata::count_words_and_lines(t);
            EXPECT_EQ(on({t}, blobwordcount), V(n.words));
            EXPECT_EQ(on({t}, bloblinecount), V(n.lines));
        }
    }
    EXPECT_EQ(on({"a"}, blobwordcount, true), NUL);
    EXPECT_EQ(on({"a"}, bloblinecount, true), NUL);
}

TEST(BlobCompare, SecondTextAgainstFirst) {
    const struct {
        std::string a, b;
        ISC_LONG strcmp, equal;
    } cases[] = {
        {"a", "b", 1, 0},  // the second text sorts after the first
        {"b", "a", -1, 0},          {"abc", "abc", 0, 1},
        {"abc", "abc  \r\n", 0, 1},  // trailing white space is not part of the text
        {"abc", "ab", -1, 0},       {"", "", 0, 1},
        {"z", "\xE9", 1, 0},  // bytes compare unsigned
        {"ab\0x"s, "ab\0y"s, 0, 1}, {" abc", "abc", 1, 0},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.a + "|" + c.b);
        FakeBlob a(fake::split(c.a, 2)), b(fake::split(c.b, 3));
        EXPECT_EQ(res::value(b_strcmp(a.get(), b.get())), c.strcmp);
        FakeBlob a2({c.a}), b2({c.b});
        EXPECT_EQ(res::value(blobcompare(a2.get(), b2.get())), c.equal);
    }
    FakeBlob a({"x"}), null_blob;
    null_blob.set_null();
    EXPECT_EQ(b_strcmp(a.get(), null_blob.get()), nullptr);
    EXPECT_EQ(b_strcmp(null_blob.get(), a.get()), nullptr);
    EXPECT_EQ(blobcompare(a.get(), null_blob.get()), nullptr);
    EXPECT_EQ(blobcompare(null_blob.get(), null_blob.get()), nullptr);
}

std::optional<std::string> line(const Blob& in, ISC_LONG n, bool null = false) {
    return on(
        in, [&](BLOBCALLBACK b) { return blobline(b, &n); }, null);
}

TEST(BlobLine, LinesWithoutTheirLineEnd) {
    const std::string crlf = "first\r\nsecond \r\nthird\r\n\r\n";
    const struct {
        std::string text;
        ISC_LONG n;
        std::string want;
    } cases[] = {
        {crlf, 1, "first"},   {crlf, 2, "second "},  // only the line end goes, other white space stays
        {crlf, 3, "third"},   {crlf, 4, ""},          {crlf, 0, "first"}, {crlf, INT_MIN, "first"},
        {crlf, INT_MAX, ""},  {"a\nb\nc", 2, "b"},     // bare line feeds
        {"a\nb\nc", 3, "c"},  {"a\rb\nc", 1, "a\rb"},  // a carriage return not before a line feed stays
        {"a\n\nc", 2, ""},    {"a\n\nc", 3, "c"},     {"\r\nx", 1, ""},   {"", 1, ""},
        {"ab\0c\nd"s, 2, ""},  // the text ends at its NUL
    };
    for (auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.n << " of " << c.text);
        EXPECT_EQ(line({c.text}, c.n), c.want);
        EXPECT_EQ(line({c.text, 2}, c.n), c.want);
    }
    EXPECT_EQ(line({crlf}, 1, true), NUL);
    FakeBlob b({crlf});
    EXPECT_EQ(blobline(b.get(), nullptr), nullptr);
}

// The longest CSTRING is returned whole; a longer line is handed over one byte
// longer than that, for the engine's truncation error (never cut silently).
TEST(BlobLine, OverlongLinesStayOverlong) {
    const std::string big = testdata::printable_bytes(200'000);
    for (std::size_t len : {32765u, 32766u, 32767u, 32768u, 65535u, 65536u, 65537u, 200'000u}) {
        SCOPED_TRACE(len);
        const std::string text = "x\r\n" + big.substr(0, len) + "\r\nlast";
        const auto r = line({text}, 2);
        ASSERT_TRUE(r.has_value());
        EXPECT_EQ(r->size(), std::min<std::size_t>(len, udf::kOverlongResult));
        EXPECT_TRUE(*r == big.substr(0, r->size()));
        EXPECT_EQ(line({text}, 3), "last");
    }
    // A blank at the cut would be dropped by the engine without an error.
    std::string blanks(40'000, ' ');
    blanks[0] = 'x';
    blanks.back() = 'y';
    const auto r = line({"a\n" + blanks}, 2);
    ASSERT_TRUE(r.has_value());
    ASSERT_EQ(r->size(), udf::kOverlongResult);
    EXPECT_NE(r->back(), ' ');
}

// What blobreplacestring writes: the segments, or nullopt when it returned
// something else than the result BLOB.
std::optional<Segs> replaced(const std::string& text, const char* find, const char* repl, std::optional<ISC_LONG> all,
                             std::optional<ISC_LONG> nocase, bool null = false) {
    FakeBlob in(fake::split(text, 1000)), out;
    if (null) in.set_null();
    const ISC_LONG a = all.value_or(0), n = nocase.value_or(0);
    BLOBCALLBACK r = blobreplacestring(in.get(), find, repl, all ? &a : nullptr, nocase ? &n : nullptr, out.get());
    EXPECT_FALSE(in.runaway);
    if (r != out.get()) return std::nullopt;
    return out.put;
}

TEST(BlobReplace, ReplacesAndWritesTheTrimmedText) {
    const struct {
        std::string text;
        const char* find;
        const char* repl;
        ISC_LONG all, nocase;
        std::string want;
    } cases[] = {
        {"Hello hello", "HELLO", "bye", 1, 1, "bye bye"},
        {"Hello hello", "HELLO", "bye", 0, 1, "bye hello"},
        {"Hello hello", "HELLO", "bye", 1, 0, "Hello hello"},
        {"Hello hello", "hello", "bye", 7, 0, "Hello bye"},
        {"aaa", "a", "aa", 1, 0, "aaaaaa"},
        {"x \xC9t\xC9 ", "\xE9", "e", 1, 1, "x ete"},
        {"a-b-c \n", "-", "", 1, 0, "abc"},
        {"abc", "c", "   ", 1, 0, "ab"},  // the result loses its trailing white space
        {"abc", "", "x", 1, 0, ""},       // an empty search text gives the empty text
        {"ab\0ab"s, "b", "X", 1, 0, "aX"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.text + " / " + c.find);
        EXPECT_EQ(replaced(c.text, c.find, c.repl, c.all, c.nocase), Segs{c.want});
    }
}

TEST(BlobReplace, NullArguments) {
    // A NULL BLOB is the empty text: one empty segment.
    EXPECT_EQ(replaced("abc", "a", "b", 1, 0, true), Segs{""});
    // Any other NULL: the text unchanged (without trailing white space).
    const std::string t = "  Hello hello \r\n";
    EXPECT_EQ(replaced(t, nullptr, "x", 1, 1), Segs{"  Hello hello"});
    EXPECT_EQ(replaced(t, "hello", nullptr, 1, 1), Segs{"  Hello hello"});
    EXPECT_EQ(replaced(t, "hello", "x", std::nullopt, 1), Segs{"  Hello hello"});
    EXPECT_EQ(replaced(t, "hello", "x", 1, std::nullopt), Segs{"  Hello hello"});
    EXPECT_EQ(replaced(t, nullptr, nullptr, std::nullopt, std::nullopt, true), Segs{""});
    // A result BLOB without a handle is left alone, and nothing is read.
    FakeBlob in({"abc"}), out;
    out.set_null();
    const ISC_LONG one = 1;
    EXPECT_EQ(blobreplacestring(in.get(), "a", "b", &one, &one, out.get()), out.get());
    EXPECT_TRUE(out.put.empty());
    EXPECT_EQ(in.get_calls, 0);
}

// Results above 65,535 bytes leave in segments of 65,535 bytes and a shorter
// last one; 10 MB in and out byte for byte, holding no more than the text and
// the result.
TEST(BlobReplace, TenMegabytesInSegments) {
    std::string text;
    for (int i = 0; text.size() < 10'000'000; ++i) text += "word " + std::to_string(i) + (i % 10 ? " " : "\r\n");
    text.resize(10'000'000);
    std::string want;
    for (std::size_t p = 0, m; p < text.size(); p = m + 4) {
        m = text.find("word", p);
        if (m == std::string::npos) m = text.size();
        want.append(text, p, m - p);
        if (m < text.size()) want += "WORD!";
    }
    while (!want.empty() && std::isspace(static_cast<unsigned char>(want.back()))) want.pop_back();
    FakeBlob in(fake::split(text, 65535)), out;
    out.keep = false;
    fake::HeapWatch heap;
    in.on_call = out.on_call = [&] { heap(); };
    const ISC_LONG all = 1, exact = 0;
    EXPECT_EQ(blobreplacestring(in.get(), "word", "WORD!", &all, &exact, out.get()), out.get());
    EXPECT_EQ(out.put_bytes, want.size());
    EXPECT_EQ(out.put_hash, fake::hash(want));
    EXPECT_EQ(out.put_calls, (want.size() + 65534) / 65535);
    // While reading: the text; while writing: the result alone.
    RecordProperty("peak", static_cast<int>(heap.peak));
    RecordProperty("result_bytes", static_cast<int>(want.size()));
    EXPECT_LE(heap.peak, want.size() + 70'000);
}

TEST(ExcelBlob, QuotedField) {
    const struct {
        std::string text;
        std::string want;
    } cases[] = {
        {"say \"hi\"\r\nnext\nend \r\n", "\"say \"\"hi\"\"\nnext\nend\""},
        {"", "\"\""},
        {"   ", "\"\""},
        {"a\0\"b\""s, "\"a\""},
    };
    for (auto& c : cases) EXPECT_EQ(on({c.text, 3}, excelblob), c.want) << c.text;
    // At most 31,997 bytes between the marks, whatever the length of the BLOB.
    const std::string big = testdata::printable_bytes(100'000);
    const auto r = on({big}, excelblob);
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->size(), 31'999u);
    EXPECT_EQ(on({"x"}, excelblob, true), NUL);
}

// Cuts over the full BLOB length, as blobmid / r_blobmid / blobleft / blobright.
enum class Cut { Mid, RMid, Left, Right };
std::optional<std::string> cut(Cut k, const Blob& in, ISC_LONG a, ISC_LONG n = 0, bool null = false) {
    return on(
        in,
        [&](BLOBCALLBACK b) {
            switch (k) {
                case Cut::Mid: return blobmid(b, &a, &n);
                case Cut::RMid: return r_blobmid(b, &a, &n);
                case Cut::Left: return blobleft(b, &a);
                case Cut::Right: break;
            }
            return blobright(b, &a);
        },
        null);
}

TEST(BlobCut, PositionsAndLengthsAreClamped) {
    const std::string sp3 = "abc   ";
    const struct {
        Cut k;
        std::string text;
        ISC_LONG a, n;
        std::string want;
    } cases[] = {
        {Cut::Left, kHello, 5, 0, "Hello"},
        {Cut::Right, kHello, 5, 0, "World"},
        {Cut::Mid, kHello, 6, 100, "World"},
        {Cut::RMid, kHello, 7, 5, "World"},
        {Cut::RMid, kHello, 11, 1, "d"},
        {Cut::Mid, kHello, -3, 2, "He"},
        {Cut::Mid, kHello, 20, 5, ""},
        {Cut::Left, kHello, -1, 0, ""},
        {Cut::Left, kHello, 0, 0, ""},
        {Cut::Left, kHello, 100, 0, kHello},
        {Cut::Right, kHello, 100, 0, kHello},
        {Cut::Right, kHello, -1, 0, ""},
        {Cut::RMid, kHello, 0, 5, "Hello"},
        {Cut::RMid, kHello, -7, 1, "H"},
        {Cut::Mid, kHello, 3, -1, ""},
        // Every INTEGER: no overflow in position + length or total - n.
        {Cut::Mid, kHello, INT_MAX, INT_MAX, ""},
        {Cut::Mid, kHello, 1, INT_MAX, "ello World"},
        {Cut::Mid, kHello, INT_MIN, INT_MAX, kHello},
        {Cut::Mid, kHello, INT_MIN, INT_MIN, ""},
        {Cut::RMid, kHello, INT_MIN, INT_MAX, kHello},
        {Cut::RMid, kHello, INT_MAX, 1, ""},
        {Cut::Left, kHello, INT_MAX, 0, kHello},
        {Cut::Left, kHello, INT_MIN, 0, ""},
        {Cut::Right, kHello, INT_MAX, 0, kHello},
        {Cut::Right, kHello, INT_MIN, 0, ""},
        // Positions count over the whole BLOB, removed white space included.
        {Cut::Right, sp3, 2, 0, "  "},
        {Cut::Right, sp3, 4, 0, "c"},
        {Cut::Mid, sp3, 2, 3, "c"},
        {Cut::Mid, sp3, 3, 3, ""},  // the NUL that ends the text
        {Cut::Mid, sp3, 4, 3, "  "},
        {Cut::Left, sp3, 6, 0, "abc"},
        {Cut::Right, "ab\0cd  "s, 4, 0, "cd"},  // behind a NUL: the bytes the buffer holds there
        {Cut::Left, "ab\0cd"s, 5, 0, "ab"},
        {Cut::Left, "", 5, 0, ""},
        {Cut::Right, "", 5, 0, ""},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.k) << " " << c.a << " " << c.n << " of " << c.text);
        EXPECT_EQ(cut(c.k, {c.text}, c.a, c.n), c.want);
        EXPECT_EQ(cut(c.k, {c.text, 1}, c.a, c.n), c.want);
    }
}

TEST(BlobCut, NullArguments) {
    for (Cut k : {Cut::Mid, Cut::RMid, Cut::Left, Cut::Right}) EXPECT_EQ(cut(k, {kHello}, 1, 1, true), NUL);
    FakeBlob b({kHello});
    const ISC_LONG one = 1;
    EXPECT_EQ(blobmid(b.get(), nullptr, &one), nullptr);
    EXPECT_EQ(blobmid(b.get(), &one, nullptr), nullptr);
    EXPECT_EQ(r_blobmid(b.get(), nullptr, &one), nullptr);
    EXPECT_EQ(r_blobmid(b.get(), &one, nullptr), nullptr);
    EXPECT_EQ(blobleft(b.get(), nullptr), nullptr);
    EXPECT_EQ(blobright(b.get(), nullptr), nullptr);
    EXPECT_EQ(b.get_calls, 0);
}

// A cut longer than any CSTRING is handed over one byte beyond the longest,
// for the engine's truncation error; the buffer is the text's own.
TEST(BlobCut, TenMegabytesOverlongAndPeak) {
    const std::string big = testdata::printable_bytes(10'000'000);
    const struct {
        Cut k;
        ISC_LONG a, n;
        std::size_t size;
        std::size_t from;
    } cases[] = {
        {Cut::Left, 32765, 0, 32765, 0},
        {Cut::Left, 32766, 0, 32766, 0},
        {Cut::Left, 10'000'000, 0, udf::kOverlongResult, 0},
        {Cut::Right, 40'000, 0, udf::kOverlongResult, 10'000'000 - 40'000},
        {Cut::Right, 3, 0, 3, 10'000'000 - 3},
        {Cut::Mid, 5'000'000, 65537, udf::kOverlongResult, 5'000'000},
        {Cut::RMid, 9'999'990, 100, 11, 9'999'989},
    };
    for (auto& c : cases) {
        FakeBlob b(fake::split(big, 65535));
        fake::HeapWatch heap;
        b.on_call = [&] { heap(); };
        const ISC_LONG a = c.a, n = c.n;
        char* r = c.k == Cut::Left    ? blobleft(b.get(), &a)
                  : c.k == Cut::Right ? blobright(b.get(), &a)
                  : c.k == Cut::Mid   ? blobmid(b.get(), &a, &n)
                                      : r_blobmid(b.get(), &a, &n);
        const auto s = res::text(r);
        ASSERT_TRUE(s.has_value());
        EXPECT_EQ(s->size(), c.size);
        EXPECT_TRUE(*s == big.substr(c.from, c.size));
        EXPECT_LE(heap.peak, big.size() + 1 + 4096);  // the one buffer
    }
}

// Records whose fields disagree with their segments: every function reads
// the text as intern_blobaspchar delivers it, and none reads out of bounds.
TEST(BlobTextRecords, RecordsThatDisagreeWithTheirSegments) {
    struct Lie {
        ISC_LONG total;
        ISC_LONG max_segment;
        long stop_after;
        std::string text;    // what the functions see
        std::string right1;  // blobright 1
    };
    const Segs segs{"Hello ", "World  "};  // 13 bytes
    const Lie lies[] = {
        {13, 0, -1, kHello, " "},                           // a longest segment of 0
        {5, 7, -1, "Hello", "o"},                           // announces less than it holds
        {100, 7, -1, kHello, ""},                           // announces more: zeros behind the text
        {-5, 7, -1, "", ""},                                // a negative length
        {0, 7, -1, "", ""},       {13, 7, 1, "Hello", ""},  // the segments end early
        {13, 7, 0, "", ""},
    };
    for (auto& l : lies) {
        SCOPED_TRACE(testing::Message() << l.total << " " << l.max_segment << " " << l.stop_after);
        auto run = [&](auto f) {
            FakeBlob b(segs);
            b.rec.blob_total_length = l.total;
            b.rec.blob_max_segment = l.max_segment;
            b.stop_after = l.stop_after;
            auto r = res::take(f(b.get()));
            EXPECT_FALSE(b.runaway);
            return r;
        };
        const std::size_t n = l.text.size();
        EXPECT_EQ(run([](BLOBCALLBACK b) { return b_strpos("", b); }), V(1));
        EXPECT_EQ(run([](BLOBCALLBACK b) { return blobsubstr(b, "lo"); }), V(n >= 5 ? 3 : -1));
        EXPECT_EQ(run([](BLOBCALLBACK b) { return b_textpos("WORLD", b); }), V(n == 11 ? 7 : 0));
        EXPECT_EQ(run(blobwordcount), V(n == 11 ? 2 : n ? 1 : 0));
        EXPECT_EQ(run(bloblinecount), V(n ? 1 : 0));
        EXPECT_EQ(run([](BLOBCALLBACK b) {
                      const ISC_LONG k = 1;
                      return blobline(b, &k);
                  }),
                  l.text);
        EXPECT_EQ(run(excelblob), "\"" + l.text + "\"");
        EXPECT_EQ(run([](BLOBCALLBACK b) {
                      const ISC_LONG k = 100;
                      return blobleft(b, &k);
                  }),
                  l.text);
        EXPECT_EQ(run([](BLOBCALLBACK b) {
                      const ISC_LONG k = 1;
                      return blobright(b, &k);
                  }),
                  l.right1);
        FakeBlob other({l.text});
        EXPECT_EQ(run([&](BLOBCALLBACK b) { return blobcompare(b, other.get()); }), V(1));
        FakeBlob in(segs), out;
        in.rec.blob_total_length = l.total;
        in.rec.blob_max_segment = l.max_segment;
        in.stop_after = l.stop_after;
        const ISC_LONG one = 1;
        blobreplacestring(in.get(), "o", "0", &one, &one, out.get());
        std::string want = l.text;
        for (auto& c : want)
            if (c == 'o') c = '0';
        EXPECT_EQ(out.put, Segs{want});
    }
}

// Every function but the comparisons and the replacement holds one buffer of
// the BLOB's length at most; the comparisons hold both texts.
TEST(BlobTextMemory, OneReadOfTenMegabytes) {
    std::string big = testdata::printable_bytes(10'000'000);
    for (std::size_t i = 80; i < big.size(); i += 81) big[i] = i % 5 ? ' ' : '\n';
    const std::size_t limit = big.size() + 1 + 4096;
    const std::vector<std::pair<const char*, std::function<void(BLOBCALLBACK)>>> fns = {
        {"b_strpos", [](BLOBCALLBACK b) { std::free(b_strpos("absent pattern", b)); }},
        {"b_textpos", [](BLOBCALLBACK b) { std::free(b_textpos("absent pattern", b)); }},
        {"blobsubstr", [](BLOBCALLBACK b) { std::free(blobsubstr(b, "absent pattern")); }},
        {"blobwordcount", [](BLOBCALLBACK b) { std::free(blobwordcount(b)); }},
        {"bloblinecount", [](BLOBCALLBACK b) { std::free(bloblinecount(b)); }},
        {"blobline",
         [](BLOBCALLBACK b) {
             const ISC_LONG n = 1000;
             std::free(blobline(b, &n));
         }},
        {"excelblob", [](BLOBCALLBACK b) { std::free(excelblob(b)); }},
    };
    for (auto& [name, f] : fns) {
        SCOPED_TRACE(name);
        FakeBlob b(fake::split(big, 65535));
        b.get_sizes.reserve(1000);
        const std::size_t before = fake::heap_in_use();
        fake::HeapWatch heap;
        b.on_call = [&] { heap(); };
        f(b.get());
        RecordProperty(std::string("peak_") + name, static_cast<int>(heap.peak));
        EXPECT_GE(heap.peak, big.size());
        EXPECT_LE(heap.peak, limit);
        EXPECT_LE(fake::heap_in_use(), before + 1024);  // everything released
    }
    // Both texts, but each only once.
    FakeBlob a(fake::split(big, 65535)), b(fake::split(big, 4096));
    a.get_sizes.reserve(1000);
    b.get_sizes.reserve(3000);
    fake::HeapWatch heap;
    a.on_call = b.on_call = [&] { heap(); };
    EXPECT_EQ(res::value(blobcompare(a.get(), b.get())), 1);
    RecordProperty("peak_blobcompare", static_cast<int>(heap.peak));
    EXPECT_LE(heap.peak, 2 * limit);
}

// Counts and positions on 10 MB, against a plain model of the text.
TEST(BlobTextLarge, CountsAndPositionsOnTenMegabytes) {
    std::string big = testdata::printable_bytes(10'000'000);
    for (std::size_t i = 50; i < big.size(); i += 50) big[i] = i % 200 ? ' ' : '\n';
    big.replace(big.size() - 3, 3, "END");
    const testdata::TextCounts n = testdata::count_words_and_lines(big);
    const auto lines = static_cast<ISC_LONG>(n.lines);
    EXPECT_EQ(on({big}, blobwordcount), V(n.words));
    EXPECT_EQ(on({big}, bloblinecount), V(lines));
    EXPECT_EQ(on({big, 4096}, [](BLOBCALLBACK b) { return b_strpos("END", b); }), V(10'000'000 - 2));
    EXPECT_EQ(on({big}, [](BLOBCALLBACK b) { return b_textpos("end", b); }), V(10'000'000 - 2));
    const ISC_LONG last = lines;
    EXPECT_EQ(on({big}, [&](BLOBCALLBACK b) { return blobline(b, &last); }), big.substr(big.rfind('\n') + 1));
}

}  // namespace
