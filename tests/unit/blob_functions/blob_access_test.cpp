// BLOB access through the C entry points, with a fake BLOB record.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "blob_functions/blob_access.h"
#include "support/bytes.h"
#include "support/fake_blob.h"
#include "support/results.h"

namespace {

using fake::FakeBlob;
using Segs = std::vector<std::string>;
using namespace std::string_literals;

// An input BLOB: its segments, or none at all for SQL NULL, and record fields
// that may disagree with the segments.
constexpr ISC_LONG kAsServed = INT32_MIN;  // the field as the segments make it
struct Input {
    Segs segs;
    ISC_LONG total = kAsServed;
    ISC_LONG max_segment = kAsServed;
    long stop_after = -1;
    bool null = false;
};
const Input kNull{{}, kAsServed, kAsServed, -1, true};

void apply(FakeBlob& b, const Input& in) {
    if (in.null) b.set_null();
    if (in.total != kAsServed) b.rec.blob_total_length = in.total;
    if (in.max_segment != kAsServed) b.rec.blob_max_segment = in.max_segment;
    b.stop_after = in.stop_after;
}

// Every read stayed inside the record's contract.
void expect_sane(const FakeBlob& b) {
    EXPECT_FALSE(b.runaway) << "blob_get_segment was called without end";
    EXPECT_FALSE(b.lseek_called);
}

std::string read_text(const Input& in, int flag, std::string* whole_buffer = nullptr) {
    FakeBlob b(in.segs);
    apply(b, in);
    char* s = intern_blobaspchar(b.get(), flag);
    expect_sane(b);
    if (!s) return "<nullptr>";
    std::string text = s;
    if (whole_buffer) whole_buffer->assign(s, udf::blob::total_length(b.get()) + 1);
    std::free(s);
    return text;
}

// 200,000 bytes of every value but NUL and white space.
const std::string kBig = testdata::printable_bytes(200'000);

TEST(BlobAsPChar, ReadsTheWholeTextWithoutTrailingWhiteSpace) {
    const std::string& nulfree = kBig;
    const struct {
        Segs segs;
        std::string want;
    } cases[] = {
        {{"abc \r\n\t"}, "abc"},
        {{"   "}, ""},
        {{}, ""},
        {{""}, ""},
        {{"ab", "c", "", "de"}, "abcde"},
        {{" \t x y \n"}, " \t x y"},
        {{"a\0b"s}, "a"},  // the text ends at the first NUL
        {{"\0abc"s}, ""},
        {{nulfree}, nulfree},  // one segment, read in 65,535-byte fragments
        {fake::split(nulfree, 65535), nulfree},
        {fake::split(nulfree, 1000), nulfree},
    };
    for (auto& c : cases) {
        // Large texts are compared with == so that a failure does not print them.
        EXPECT_TRUE(read_text({c.segs}, 0) == c.want) << c.want.size();
        EXPECT_TRUE(read_text({c.segs}, 1) == c.want) << c.want.size();
        FakeBlob b(c.segs);
        const auto s = res::text(blobaspchar(b.get()));
        ASSERT_TRUE(s.has_value());
        EXPECT_TRUE(*s == c.want.substr(0, udf::kOverlongResult)) << c.want.size();
    }
}

// The engine would wrap the length of a CSTRING result of 65,536 bytes or more
// to 16 bits; a text longer than the longest CSTRING is cut one byte beyond
// it, which the engine answers with its truncation error.
TEST(BlobAsPChar, OverlongTextStaysOverlongForTheEngine) {
    for (std::size_t n : {32765u, 32766u, 32767u, 32768u, 65536u, 70'000u, 200'000u}) {
        FakeBlob b({kBig.substr(0, n)});
        const auto s = res::text(blobaspchar(b.get()));
        ASSERT_TRUE(s.has_value());
        EXPECT_EQ(s->size(), std::min<std::size_t>(n, udf::kOverlongResult)) << n;
        EXPECT_EQ(s->substr(0, 100), kBig.substr(0, 100));
    }
}

// The engine drops blanks beyond the declared length without an error: an
// over-long text whose byte beyond the longest CSTRING is a blank would reach
// the caller cut silently. That byte is handed over non-blank instead.
TEST(BlobAsPChar, OverlongTextWithABlankAtTheCutIsRefusedToo) {
    for (std::size_t n : {32767u, 40'000u}) {
        std::string text(n, 'w');
        text[udf::kMaxCString] = ' ';
        FakeBlob b({text});
        const auto s = res::text(blobaspchar(b.get()));
        ASSERT_TRUE(s.has_value());
        ASSERT_EQ(s->size(), udf::kOverlongResult) << n;
        EXPECT_NE(s->back(), ' ') << n;
        EXPECT_TRUE(s->substr(0, udf::kMaxCString) == text.substr(0, udf::kMaxCString));
    }
}

TEST(BlobAsPChar, BufferKeepsTheRemovedWhiteSpaceThenZeros) {
    std::string buf;
    EXPECT_EQ(read_text({Segs{"abc  \t"}}, 0, &buf), "abc");
    EXPECT_EQ(buf, "abc\0 \t\0"s);
    // A record announcing more than arrives: the rest of the buffer is zero.
    EXPECT_EQ(read_text({Segs{"ab "}, 6}, 0, &buf), "ab");
    EXPECT_EQ(buf, "ab\0\0\0\0\0"s);
}

TEST(BlobAsPChar, NullBlob) {
    FakeBlob b;
    b.set_null();
    EXPECT_EQ(blobaspchar(b.get()), nullptr);
    EXPECT_EQ(read_text(kNull, 0), "");  // the internal routine answers an empty string
    EXPECT_EQ(b.get_calls, 0);
}

// Records whose announced sizes disagree with what blob_get_segment delivers
// must not make a read overrun the buffer (run under AddressSanitizer).
TEST(BlobAsPChar, RecordsThatDisagreeWithTheirSegments) {
    const struct {
        Input in;
        std::string want;
    } cases[] = {
        {{Segs{"abcdef"}, 3}, "abc"},  // announces less than it holds
        {{Segs{"abc", "def"}, 4}, "abcd"},
        {{Segs{"abc"}, 100}, "abc"},  // announces more
        {{Segs{"abc"}, -5}, ""},      // negative length
        {{Segs{"abc"}, 0}, ""},
        {{Segs{"abc"}, kAsServed, 0}, "abc"},                 // max segment 0 is not used for reading
        {{Segs{"ab", "cd"}, kAsServed, kAsServed, 1}, "ab"},  // get_segment stops early
        {{Segs{"ab", "cd"}, kAsServed, kAsServed, 0}, ""},
        {{Segs{kBig}, 70'000}, kBig.substr(0, 70'000)},
    };
    for (auto& c : cases) EXPECT_TRUE(read_text(c.in, 0) == c.want) << c.want.size();
}

TEST(BlobRecordFields, AnswerTheRecordWithoutReading) {
    FakeBlob b({"ab", "cde", ""});
    b.rec.blob_max_segment = 70'000;  // reported as it is, not cut to 16 bits
    const struct {
        ISC_LONG* (*fn)(const blobcallback*);
        ISC_LONG want;
    } cases[] = {{blobsegmentcount, 3}, {blobmaxsegmentlength, 70'000}, {blobsize, 5}};
    FakeBlob null_blob;
    null_blob.set_null();
    for (auto& c : cases) {
        EXPECT_EQ(res::value(c.fn(b.get())), c.want);
        EXPECT_EQ(c.fn(null_blob.get()), nullptr);
    }
    FakeBlob empty;
    EXPECT_EQ(res::value(blobsize(empty.get())), 0);
    EXPECT_EQ(b.get_calls + empty.get_calls + null_blob.get_calls, 0);
}

// blobcat: first's segments, "\r\n", second's segments, each passed on as read.
TEST(BlobCat, ConcatenatesWithSeparator) {
    const std::string zeros("a\0\0b \n"s);
    const struct {
        Input a, b;
        Segs want;
    } cases[] = {
        {kNull, kNull, {"\r\n"}},
        {{Segs{"a"}}, kNull, {"a", "\r\n"}},
        {kNull, {Segs{"b"}}, {"\r\n", "b"}},
        {{Segs{}}, {Segs{""}}, {"\r\n"}},
        {{Segs{"x  "}}, {Segs{" y\n", zeros}}, {"x  ", "\r\n", " y\n", zeros}},  // bytes unchanged
        {{Segs{"ab", "", "cd"}}, {Segs{"e"}}, {"ab", "", "cd", "\r\n", "e"}},
        // Disagreeing records: reads stay inside the scratch buffer.
        {{Segs{"abcdef"}, 2}, {Segs{"x"}}, {"ab", "\r\n", "x"}},
        {{Segs{"abc"}, 10}, kNull, {"abc", "\r\n"}},
        {{Segs{"hello"}, kAsServed, 0}, kNull, {"hello", "\r\n"}},
        {{Segs{"hello"}, kAsServed, 0x10003}, kNull, {"hel", "lo", "\r\n"}},
        {{Segs{"ab", "cd"}, kAsServed, kAsServed, 1}, {Segs{"e"}, kAsServed, kAsServed, 0}, {"ab", "\r\n"}},
        {{Segs{"abc"}, -1}, {Segs{"d"}}, {"\r\n", "d"}},
    };
    for (auto& c : cases) {
        FakeBlob a(c.a.segs), b(c.b.segs), out;
        apply(a, c.a);
        apply(b, c.b);
        EXPECT_EQ(blobcat(a.get(), b.get(), out.get()), out.get());
        EXPECT_EQ(out.put, c.want);
        expect_sane(a);
        expect_sane(b);
    }
}

// Ten megabytes pass through one scratch buffer of one segment.
TEST(BlobCat, MovesTenMegabytesThroughOneSegmentBuffer) {
    const std::string big = testdata::pattern_bytes(10'000'000);
    FakeBlob a(fake::split(big, 65535)), b(fake::split(big.substr(0, 4097), 4096)), out;
    out.keep = false;
    a.get_sizes.reserve(1000);
    b.get_sizes.reserve(10);
    fake::HeapWatch heap;
    a.on_call = b.on_call = out.on_call = [&] { heap(); };
    blobcat(a.get(), b.get(), out.get());
    EXPECT_EQ(out.put_bytes, big.size() + 2 + 4097);
    EXPECT_EQ(out.put_hash, fake::hash(big + "\r\n" + big.substr(0, 4097)));
    EXPECT_EQ(out.put_calls, fake::split(big, 65535).size() + 1 + 2);
    for (unsigned s : a.get_sizes) EXPECT_EQ(s, 65535u);
    for (unsigned s : b.get_sizes) EXPECT_EQ(s, 4096u);
    EXPECT_GE(heap.peak, 65535u);  // the watch sees the scratch buffer
    EXPECT_LE(heap.peak, 65535u + 4096);
}

TEST(BlobCatStr, BlobSeparatorAndTrimmedText) {
    const struct {
        Input a;
        const char* text;
        Segs want;
    } cases[] = {
        {{Segs{"x"}}, "y  ", {"x", "\r\n", "y"}},
        {{Segs{"x \n"}}, " y\t", {"x \n", "\r\n", " y"}},
        {kNull, nullptr, {"\r\n"}},
        {{Segs{"x"}}, nullptr, {"x", "\r\n"}},
        {kNull, "   ", {"\r\n", ""}},
        {{Segs{"abcdef"}, 3}, "z", {"abc", "\r\n", "z"}},
        {{Segs{"hello"}, kAsServed, 0}, "", {"hello", "\r\n", ""}},
    };
    for (auto& c : cases) {
        FakeBlob a(c.a.segs), out;
        apply(a, c.a);
        EXPECT_EQ(blobcatstr(a.get(), c.text, out.get()), out.get());
        EXPECT_EQ(out.put, c.want) << (c.text ? c.text : "NULL");
        expect_sane(a);
    }
}

TEST(StrBlob, TrimmedTextInSegmentsOfAtMost65535Bytes) {
    const std::string a65535(65535, 'a');
    const struct {
        std::string text;
        Segs want;
        bool null = false;
    } cases[] = {
        {"abc  \t\r\n", {"abc"}},
        {"  a b", {"  a b"}},
        {"   ", {""}},
        {"", {""}},
        {"", {""}, true},
        {a65535 + "   ", {a65535}},
        {a65535 + "b", {a65535, "b"}},
        {a65535 + a65535, {a65535, a65535}},
        {a65535 + a65535 + "cd \n", {a65535, a65535, "cd"}},
    };
    for (auto& c : cases) {
        FakeBlob out;
        EXPECT_EQ(strblob(c.null ? nullptr : c.text.c_str(), out.get()), out.get());
        EXPECT_TRUE(out.put == c.want) << c.text.size();
    }
}

// A result BLOB without a handle is never written to.
TEST(BlobResults, ResultWithoutHandleIsLeftAlone) {
    FakeBlob a({"abc"}), out;
    out.set_null();
    EXPECT_EQ(blobcat(a.get(), a.get(), out.get()), out.get());
    EXPECT_EQ(blobcatstr(a.get(), "x", out.get()), out.get());
    EXPECT_EQ(strblob("x", out.get()), out.get());
    EXPECT_TRUE(out.put.empty());
    EXPECT_EQ(a.get_calls, 0);
}

}  // namespace
