// BLOB text functions: a BLOB read as one single-byte text and searched,
// counted, compared, cut into lines and pieces, rewritten and quoted.
//
//   b_strpos(p, b), b_textpos(p, b)   1-based position of p, 0 when absent (b_textpos folds case)
//   blobsubstr(b, p)                  0-based position of p, -1 when absent
//   blobwordcount(b), bloblinecount(b)
//   b_strcmp(a, b)                    strcmp of b's text with a's, as -1, 0 or 1
//   blobcompare(a, b)                 1 when the texts are equal, else 0
//   blobline(b, n)                    line n without its line end
//   blobreplacestring(b, f, r, all, nocase)   into the result BLOB
//   excelblob(b)                      the text as a quoted spreadsheet field
//   blobmid(b, pos, len), r_blobmid(b, pos, len), blobleft(b, n), blobright(b, n)
//
// Every function reads the BLOB once through intern_blobaspchar: the text is
// the bytes up to the first NUL without trailing white space. The cutting
// functions work in that buffer itself (blob_total_length + 1 bytes, handed
// to the server) and count positions over blob_total_length, so a cut behind
// the text returns the white space that was removed from its end. The others
// read into working memory and release it before they return; b_textpos maps
// its text to upper case in place and only copies the pattern.

#include "blob_functions/blob_text.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "blob_functions/blob_access.h"
#include "string_functions/case.h"
#include "string_functions/replace.h"
#include "udf/registry.h"

namespace {

// The text of a BLOB in working memory, released with the object; null when
// no memory could be had.
class Text {
public:
    explicit Text(const blobcallback* b) : s_(intern_blobaspchar(b, udf::kWorkingMemory)) {}
    ~Text() { std::free(s_); }
    Text(const Text&) = delete;
    Text& operator=(const Text&) = delete;

    char* get() const { return s_; }
    char* release() {
        char* s = s_;
        s_ = nullptr;
        return s;
    }

private:
    char* s_;
};

bool is_null(const blobcallback* b) { return b->blob_handle == nullptr; }

ISC_LONG* integer_result(std::int64_t v) { return udf::result_value(static_cast<ISC_LONG>(v)); }

// Offset of the first occurrence of pattern in the BLOB's text plus base, or
// absent; the text is at most blob_total_length bytes, so the offset fits.
ISC_LONG* search(const char* pattern, const blobcallback* b, bool fold, ISC_LONG base, ISC_LONG absent) {
    if (!pattern || is_null(b)) return nullptr;
    Text text(b);
    char* hay = text.get();
    if (!hay) return nullptr;
    const char* needle = pattern;
    char* folded = nullptr;
    if (fold) {
        folded = intern_upper(pattern, udf::kWorkingMemory);
        if (!folded) return nullptr;
        // StringUpTab maps no byte to NUL: the text keeps its length.
        udf::str::upper_copy(hay, hay, std::strlen(hay));
        needle = folded;
    }
    const char* m = std::strstr(hay, needle);
    std::free(folded);
    return integer_result(m ? (m - hay) + base : absent);
}

int sign(int v) { return (v > 0) - (v < 0); }

// Counting eight bytes at a time: the high bit of each byte of a mask marks
// a byte that matched. Counts gather in the bytes of one word (at most 255
// blocks, so no byte overflows) and are then summed.
constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Full;
constexpr std::uint64_t kHigh = 0x8080808080808080ull;
constexpr std::uint64_t kOnes = 0x0101010101010101ull;
constexpr std::size_t kBlocksPerSum = 255;

// The high bit of every byte of x equal to c; exact (no carry crosses bytes).
std::uint64_t bytes_equal(std::uint64_t x, unsigned char c) {
    const std::uint64_t y = x ^ (kOnes * c);
    return ~(((y & kLow7) + kLow7) | y | kLow7);
}

std::uint64_t load(const char* p) {
    std::uint64_t w;
    std::memcpy(&w, p, sizeof w);
    return w;
}

// The sum of the eight byte counters: pairs into 16-bit lanes first, so that
// a total up to 8 x 255 does not overflow.
std::int64_t sum_bytes(std::uint64_t counts) {
    constexpr std::uint64_t kEvenBytes = 0x00FF00FF00FF00FFull;
    const std::uint64_t pairs = (counts & kEvenBytes) + ((counts >> 8) & kEvenBytes);
    return static_cast<std::int64_t>((pairs * 0x0001000100010001ull) >> 48);
}

// Applies marks(word, state) to every 8-byte word of s[0, n) and adds up the
// high bits it returns; the bytes after the last whole word are left to the
// caller. Returns the count and sets done to the number of bytes covered.
template <class Marks>
std::int64_t count_marks(const char* s, std::size_t n, std::size_t& done, Marks marks) {
    std::int64_t total = 0;
    std::size_t i = 0;
    while (n - i >= 8) {
        std::uint64_t counts = 0;
        for (std::size_t k = 0; k < kBlocksPerSum && n - i >= 8; ++k, i += 8) counts += marks(load(s + i)) >> 7;
        total += sum_bytes(counts);
    }
    done = i;
    return total;
}

std::int64_t count_line_feeds(const char* s, std::size_t n) {
    std::size_t i = 0;
    std::int64_t lines = count_marks(s, n, i, [](std::uint64_t w) { return bytes_equal(w, '\n'); });
    for (; i < n; ++i) lines += s[i] == '\n';
    return lines;
}

bool is_word_separator(unsigned char c) { return c == ' ' || c == '\t' || c == '\n'; }

// Words start at every byte other than blank, tab and line feed that follows
// one of them or the start of the text. Within a word of eight bytes the
// byte before byte i is byte i - 1 (little-endian: 8 bits lower); the first
// byte's predecessor is the last byte of the word before.
std::int64_t count_words(const char* s, std::size_t n) {
    static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the word masks assume little-endian bytes");
    std::uint64_t carry = 0x80;  // the start counts as a separator
    std::size_t i = 0;
    std::int64_t words = count_marks(s, n, i, [&carry](std::uint64_t w) {
        const std::uint64_t sep = bytes_equal(w, ' ') | bytes_equal(w, '\t') | bytes_equal(w, '\n');
        const std::uint64_t starts = ~sep & ((sep << 8) | carry) & kHigh;
        carry = sep >> 56;
        return starts;
    });
    bool prev_sep = carry != 0;
    for (; i < n; ++i) {
        const bool sep = is_word_separator(static_cast<unsigned char>(s[i]));
        words += prev_sep && !sep;
        prev_sep = sep;
    }
    return words;
}

// The text buffer of the BLOB, handed to the server, with the len bytes at
// pos moved to its start. pos and len are clamped to blob_total_length in
// 64 bits, so no INTEGER argument can overflow them.
char* cut(const blobcallback* b, std::int64_t pos, std::int64_t len) {
    const auto total = static_cast<std::int64_t>(udf::blob::total_length(b));
    char* s = intern_blobaspchar(b, udf::kServerResult);
    if (!s) return nullptr;
    pos = std::clamp<std::int64_t>(pos, 0, total);
    len = std::clamp<std::int64_t>(len, 0, total - pos);
    std::memmove(s, s + pos, static_cast<std::size_t>(len));
    s[len] = '\0';
    udf::cut_overlong_result(s);
    return s;
}

}  // namespace

UDF_EXPORT ISC_LONG* b_strpos(const char* pattern, const blobcallback* b) { return search(pattern, b, false, 1, 0); }

UDF_EXPORT ISC_LONG* b_textpos(const char* pattern, const blobcallback* b) { return search(pattern, b, true, 1, 0); }

UDF_EXPORT ISC_LONG* blobsubstr(const blobcallback* b, const char* pattern) { return search(pattern, b, false, 0, -1); }

UDF_EXPORT ISC_LONG* blobwordcount(const blobcallback* b) {
    if (is_null(b)) return nullptr;
    Text text(b);
    const char* s = text.get();
    if (!s) return nullptr;
    return integer_result(count_words(s, std::strlen(s)));
}

UDF_EXPORT ISC_LONG* bloblinecount(const blobcallback* b) {
    if (is_null(b)) return nullptr;
    Text text(b);
    const char* s = text.get();
    if (!s) return nullptr;
    const std::size_t n = std::strlen(s);
    std::int64_t lines = count_line_feeds(s, n);
    if (n > 0 && s[n - 1] != '\n') ++lines;
    return integer_result(lines);
}

UDF_EXPORT ISC_LONG* b_strcmp(const blobcallback* first, const blobcallback* second) {
    if (is_null(first) || is_null(second)) return nullptr;
    Text a(first), b(second);
    if (!a.get() || !b.get()) return nullptr;
    return integer_result(sign(std::strcmp(b.get(), a.get())));
}

UDF_EXPORT ISC_LONG* blobcompare(const blobcallback* first, const blobcallback* second) {
    if (is_null(first) || is_null(second)) return nullptr;
    Text a(first), b(second);
    if (!a.get() || !b.get()) return nullptr;
    return integer_result(std::strcmp(a.get(), b.get()) == 0 ? 1 : 0);
}

UDF_EXPORT char* blobline(const blobcallback* b, const ISC_LONG* n) {
    if (!n || is_null(b)) return nullptr;
    Text text(b);
    const char* p = text.get();
    if (!p) return nullptr;
    const char* const end = p + std::strlen(p);
    // Skip n - 1 lines; each step passes a line feed, so the loop ends after
    // at most as many steps as the text has lines, whatever n is.
    bool beyond = false;
    for (ISC_LONG i = 1; i < *n; ++i) {
        const auto* lf = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
        if (!lf) {
            beyond = true;
            break;
        }
        p = lf + 1;
    }
    std::size_t len = 0;
    if (!beyond) {
        const auto* lf = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
        len = static_cast<std::size_t>((lf ? lf : end) - p);
        if (lf && len > 0 && p[len - 1] == '\r') --len;
    }
    // A line too long for any CSTRING keeps one byte more than the longest,
    // so the engine refuses it instead of wrapping its length.
    const std::size_t copied = std::min(len, udf::kOverlongResult);
    auto* r = static_cast<char*>(udf::result_alloc(std::max(udf::blob::kLineResult, copied + 1)));
    if (!r) return nullptr;
    std::memcpy(r, p, copied);
    r[copied] = '\0';
    udf::mark_overlong_result(r, copied);
    return r;
}

UDF_EXPORT BLOBCALLBACK blobreplacestring(const blobcallback* b, const char* find, const char* repl,
                                          const ISC_LONG* all, const ISC_LONG* nocase, BLOBCALLBACK out) {
    if (is_null(out)) return out;
    Text text(b);  // a NULL BLOB reads as the empty text
    if (!text.get()) return nullptr;
    // Without a complete request there is nothing to replace: the text itself.
    if (udf::any_null(find, repl, all, nocase)) return strblob(text.get(), out);
    // The text goes before the result is written, so at most the text and
    // the replaced text are held at once.
    char* r = intern_replacestring(text.get(), find, repl, all, nocase, udf::kWorkingMemory);
    std::free(text.release());
    if (!r) return nullptr;
    strblob(r, out);
    std::free(r);
    return out;
}

UDF_EXPORT char* excelblob(const blobcallback* b) {
    if (is_null(b)) return nullptr;
    Text text(b);
    if (!text.get()) return nullptr;
    return intern_excelstring(text.get(), udf::kServerResult);
}

UDF_EXPORT char* blobmid(const blobcallback* b, const ISC_LONG* pos, const ISC_LONG* len) {
    if (!pos || !len || is_null(b)) return nullptr;
    return cut(b, *pos, *len);
}

UDF_EXPORT char* r_blobmid(const blobcallback* b, const ISC_LONG* pos, const ISC_LONG* len) {
    if (!pos || !len || is_null(b)) return nullptr;
    return cut(b, std::max<std::int64_t>(*pos, 1) - 1, *len);
}

UDF_EXPORT char* blobleft(const blobcallback* b, const ISC_LONG* n) {
    if (!n || is_null(b)) return nullptr;
    return cut(b, 0, *n);
}

UDF_EXPORT char* blobright(const blobcallback* b, const ISC_LONG* n) {
    if (!n || is_null(b)) return nullptr;
    return cut(b, static_cast<std::int64_t>(udf::blob::total_length(b)) - *n, *n);
}

UDF_REGISTER(
    UDF_FUNCTION(b_strpos, ret(Type::Integer), {cstring("pattern", kText, Charset::None), blob("blob_data")})
        .doc("The 1-based byte position of the first occurrence of the pattern in the BLOB's text, 0 when it does not occur.")
        .example("b_strpos('World', CAST('Hello World' AS BLOB))", "7")
        .example("b_strpos('WORLD', CAST('Hello World' AS BLOB))", "0"),
    UDF_FUNCTION(b_textpos, ret(Type::Integer), {cstring("pattern", kText, Charset::None), blob("blob_data")})
        .doc("As b_strpos, with pattern and text compared in Latin-1 upper case.")
        .example("b_textpos('WORLD', CAST('Hello World' AS BLOB))", "7"),
    UDF_FUNCTION(blobsubstr, ret(Type::Integer), {blob("blob_data"), cstring("pattern", kText, Charset::None)})
        .doc("The 0-based byte position of the first occurrence of the pattern in the BLOB's text, -1 when it does not occur.")
        .example("blobsubstr(CAST('Hello World' AS BLOB), 'World')", "6")
        .example("blobsubstr(CAST('Hello World' AS BLOB), 'x')", "-1"),
    UDF_FUNCTION(blobwordcount, ret(Type::Integer), {blob("blob_data")})
        .doc("The number of words of the BLOB's text, words being separated by blanks, tabs and line feeds.")
        .example("blobwordcount(CAST(' one two  three ' AS BLOB))", "3"),
    UDF_FUNCTION(bloblinecount, ret(Type::Integer), {blob("blob_data")})
        .doc("The number of lines of the BLOB's text (line feeds, and the last line without one); 0 for an empty text.")
        .example("bloblinecount(CAST('first' || ASCII_CHAR(13) || ASCII_CHAR(10) || 'second' AS BLOB))", "2")
        .example("bloblinecount(CAST('' AS BLOB))", "0"),
    UDF_FUNCTION(b_strcmp, ret(Type::Integer), {blob("blob1"), blob("blob2")})
        .doc("Compares blob2's text with blob1's byte by byte: -1 when it sorts before, 0 when equal, 1 when after.")
        .example("b_strcmp(CAST('a' AS BLOB), CAST('b' AS BLOB))", "1"),
    UDF_FUNCTION(blobcompare, ret(Type::Integer), {blob("blob1"), blob("blob2")})
        .doc("1 when the texts of blob1 and blob2 are equal byte for byte (trailing white space aside), else 0.")
        .example("blobcompare(CAST('abc' AS BLOB), CAST('abc  ' AS BLOB))", "1"),
    UDF_FUNCTION(blobline, ret_cstring(udf::kMaxCString, Charset::None), {blob("blob_data"), integer("line_no")})
        .doc("Line line_no (from 1) of the BLOB's text without its line end; empty beyond the last line.")
        .example("blobline(CAST('first' || ASCII_CHAR(13) || ASCII_CHAR(10) || 'second' AS BLOB), 2)", "second")
        .example("blobline(CAST('first' AS BLOB), 2)", "(empty)"),
    UDF_FUNCTION(blobreplacestring, ret_parameter(6),
                 {blob("blob_data"), cstring("find", kText, Charset::None),
                  cstring("replacement", kText, Charset::None), integer("every_match"), integer("ignore_case"), blob()})
        .null_is_value()
        .smoke({"CAST('Hello hello' AS BLOB)", "'HELLO'", "'bye'", "1", "1"})
        .doc("The BLOB's text with the first (every_match = 0) or every occurrence of find replaced by replacement, "
             "case-blind when ignore_case is set, as a new BLOB. A NULL BLOB gives an empty one; a NULL find, "
             "replacement, every_match or ignore_case gives the text unchanged.")
        .example("blobreplacestring(CAST('Hello hello' AS BLOB), 'HELLO', 'bye', 1, 1)", "bye bye")
        .example("blobreplacestring(CAST('Hello hello' AS BLOB), 'hello', 'bye', 0, 0)", "Hello bye"),
    UDF_FUNCTION(excelblob, ret_cstring(static_cast<int>(udf::str::kExcelMaxContent) + 2, Charset::None),
                 {blob("blob_data")})
        .doc("The BLOB's text as a quoted spreadsheet field: quotation marks doubled, carriage returns dropped; the "
             "content is cut at 31,997 bytes without an error, never inside a doubled mark (as excelstring).")
        .example("excelblob(CAST('say \"hi\"' AS BLOB))", "\"say \"\"hi\"\"\""),
    UDF_FUNCTION(blobmid, ret_cstring(udf::kMaxCString, Charset::None),
                 {blob("blob_data"), integer("pos"), integer("length")})
        .doc("The length bytes of the BLOB from the 0-based pos; pos and length are clamped to the BLOB's length.")
        .example("blobmid(CAST('Hello World' AS BLOB), 6, 100)", "World"),
    UDF_FUNCTION(r_blobmid, ret_cstring(udf::kMaxCString, Charset::None),
                 {blob("blob_data"), integer("pos"), integer("length")})
        .doc("As blobmid with pos counted from 1 (0 or less counts as 1).")
        .example("r_blobmid(CAST('Hello World' AS BLOB), 7, 5)", "World"),
    UDF_FUNCTION(blobleft, ret_cstring(udf::kMaxCString, Charset::None), {blob("blob_data"), integer("length")})
        .doc("The first length bytes of the BLOB's text.")
        .example("blobleft(CAST('Hello World' AS BLOB), 5)", "Hello"),
    UDF_FUNCTION(blobright, ret_cstring(udf::kMaxCString, Charset::None), {blob("blob_data"), integer("length")})
        .doc("The last length bytes of the BLOB, counted over its whole length: trailing white space counts, and is "
             "returned where the cut lies behind the text.")
        .example("blobright(CAST('Hello World' AS BLOB), 5)", "World")
        .example("'[' || blobright(CAST('abc   ' AS BLOB), 2) || ']'", "[  ]"))
