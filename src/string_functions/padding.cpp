// Padding to a width, trimming white space, collapsing runs of a byte,
// removing or keeping the bytes of a set, removing the byte at a position.
//
// Single-byte text. White space is isspace() of the process locale. A set is
// a string whose bytes (before its NUL) are the members.
//
// Padding never shortens a string. A width beyond the longest CSTRING
// (udf::kMaxCString) gives a NULL result rather than a huge allocation; an
// empty fill text leaves the string unpadded.
#include "string_functions/padding.h"

#include <cctype>
#include <cstdint>
#include <cstring>

#include "udf/frame.h"
#include "udf/registry.h"

namespace {

// n bytes of the endless repetition of fill (length p > 0) from fill[offset].
void fill_cyclic(char* dst, std::size_t n, const char* fill, std::size_t p, std::size_t offset) {
    if (n == 0) return;
    if (p == 1) {
        std::memset(dst, fill[0], n);
        return;
    }
    // One period from the offset, then double what is written.
    const std::size_t first = n < p ? n : p;
    const std::size_t head = first < p - offset ? first : p - offset;
    std::memcpy(dst, fill + offset, head);
    std::memcpy(dst + head, fill, first - head);
    std::size_t done = first;
    while (done < n) {
        const std::size_t k = done < n - done ? done : n - done;
        std::memcpy(dst + done, dst, k);
        done += k;
    }
}

enum class Side { Right, Left, Center };

char* pad(const char* s, const char* fill, ISC_LONG width, Side side) {
    const std::size_t len = std::strlen(s);
    const std::size_t p = std::strlen(fill);
    if (width <= 0 || static_cast<std::size_t>(width) <= len || p == 0) return udf::result_string(s, len);
    const auto w = static_cast<std::size_t>(width);
    if (w > udf::kMaxCString) return nullptr;
    char* r = udf::result_chars(w);
    if (!r) return nullptr;
    const std::size_t d = w - len;
    switch (side) {
        case Side::Right:
            std::memcpy(r, s, len);
            fill_cyclic(r + len, d, fill, p, 0);
            break;
        case Side::Left:
            // The fill ends with its own last byte right before s.
            fill_cyclic(r, d, fill, p, (p - d % p) % p);
            std::memcpy(r + d, s, len);
            break;
        case Side::Center: {
            const std::size_t l = d - d / 2;  // an odd byte goes to the left
            fill_cyclic(r, l, fill, p, 0);
            std::memcpy(r + l, s, len);
            fill_cyclic(r + l + len, d / 2, fill, p, 0);
            break;
        }
    }
    r[w] = '\0';
    return r;
}

// isspace() of the process locale. glibc's classification table is read once
// per call instead of through a function call per byte.
struct WhiteSpace {
#ifdef __GLIBC__
    const unsigned short* table = *__ctype_b_loc();
    bool operator()(char c) const { return (table[static_cast<unsigned char>(c)] & _ISspace) != 0; }
#else
    bool operator()(char c) const { return std::isspace(static_cast<unsigned char>(c)) != 0; }
#endif
};

char* trim(const char* s, bool lead, bool trail) {
    const std::size_t len = std::strlen(s);
    const WhiteSpace space;
    std::size_t b = 0, e = len;
    if (lead)
        while (b < e && space(s[b])) ++b;
    if (trail)
        while (e > b && space(s[e - 1])) --e;
    char* r = udf::result_chars(len);
    if (!r) return nullptr;
    std::memcpy(r, s + b, e - b);
    r[e - b] = '\0';
    return r;
}

// Membership of every byte in set, as findchar answers it.
struct ByteSet {
    bool in[256] = {};
    explicit ByteSet(const char* set) {
        for (auto* p = reinterpret_cast<const unsigned char*>(set); *p; ++p) in[*p] = true;
    }
};

char* filter(const char* s, const char* set, bool keep) {
    const ByteSet members(set);
    const std::size_t len = std::strlen(s);
    char* r = udf::result_chars(len);
    if (!r) return nullptr;
    std::size_t n = 0;
    for (std::size_t i = 0; i < len; ++i)
        if (members.in[static_cast<unsigned char>(s[i])] == keep) r[n++] = s[i];
    r[n] = '\0';
    return r;
}

}  // namespace

// -1 when c is one of the bytes of set, else 0; the NUL byte is never found.
UDF_EXPORT int findchar(char c, const char* set) {
    if (c == '\0' || set == nullptr) return 0;
    return std::strchr(set, c) ? -1 : 0;
}

UDF_EXPORT char* padright(const char* s, const char* fill, const ISC_LONG* width) {
    if (udf::any_null(s, fill, width)) return nullptr;
    return pad(s, fill, *width, Side::Right);
}

UDF_EXPORT char* r_padright(const char* s, const ISC_LONG* width, const char* fill) {
    if (udf::any_null(s, width, fill)) return nullptr;
    return pad(s, fill, *width, Side::Right);
}

UDF_EXPORT char* padleft(const char* s, const char* fill, const ISC_LONG* width) {
    if (udf::any_null(s, fill, width)) return nullptr;
    return pad(s, fill, *width, Side::Left);
}

UDF_EXPORT char* r_padleft(const char* s, const ISC_LONG* width, const char* fill) {
    if (udf::any_null(s, width, fill)) return nullptr;
    return pad(s, fill, *width, Side::Left);
}

UDF_EXPORT char* padcenter(const char* s, const char* fill, const ISC_LONG* width) {
    if (udf::any_null(s, fill, width)) return nullptr;
    return pad(s, fill, *width, Side::Center);
}

UDF_EXPORT char* ltrim(const char* s) {
    if (udf::any_null(s)) return nullptr;
    return trim(s, true, false);
}

UDF_EXPORT char* rtrim(const char* s) {
    if (udf::any_null(s)) return nullptr;
    return trim(s, false, true);
}

UDF_EXPORT char* lrtrim(const char* s) {
    if (udf::any_null(s)) return nullptr;
    return trim(s, true, true);
}

// Every run of c[0] reduced to one byte. An SQL NULL or empty c: s unchanged.
UDF_EXPORT char* repeattrim(const char* s, const char* c) {
    if (udf::any_null(s)) return nullptr;
    const std::size_t len = std::strlen(s);
    if (c == nullptr || c[0] == '\0') return udf::result_string(s, len);
    char* r = udf::result_chars(len);
    if (!r) return nullptr;
    // Copy up to and including each x (found with memchr), then skip the run.
    const char x = c[0];
    const char* p = s;
    const char* const end = s + len;
    char* o = r;
    while (p < end) {
        const auto* q = static_cast<const char*>(std::memchr(p, x, static_cast<std::size_t>(end - p)));
        const char* stop = q ? q + 1 : end;
        std::memcpy(o, p, static_cast<std::size_t>(stop - p));
        o += stop - p;
        p = stop;
        if (q)
            while (p < end && *p == x) ++p;
    }
    *o = '\0';
    return r;
}

UDF_EXPORT char* stripstring(const char* s, const char* set) {
    if (udf::any_null(s, set)) return nullptr;
    return filter(s, set, false);
}

UDF_EXPORT char* stripstringhold(const char* s, const char* set) {
    if (udf::any_null(s, set)) return nullptr;
    return filter(s, set, true);
}

UDF_EXPORT char* digits(const char* s) {
    if (udf::any_null(s)) return nullptr;
    return filter(s, "0123456789", true);
}

// s without the byte at 0-based position i; a position outside s removes the
// last byte. The empty string gives NULL.
UDF_EXPORT char* strrm(const char* s, const ISC_LONG* i) {
    if (udf::any_null(s, i)) return nullptr;
    const std::size_t len = std::strlen(s);
    if (len == 0) return nullptr;
    auto* r = static_cast<char*>(udf::result_alloc(len));
    if (!r) return nullptr;
    if (*i >= 0 && static_cast<std::size_t>(*i) < len) {
        const auto k = static_cast<std::size_t>(*i);
        std::memcpy(r, s, k);
        std::memcpy(r + k, s + k + 1, len - k - 1);
    } else {
        std::memcpy(r, s, len - 1);
    }
    r[len - 1] = '\0';
    return r;
}

namespace {
// A fill text is short; the server zeroes every declared argument byte before
// each call, so a short declaration keeps the pad functions cheap per row.
constexpr udf::reg::Arg kFill = udf::reg::cstring("fill", udf::reg::kShort);
}  // namespace

UDF_REGISTER_WITH_INTERNALS(
    UDF_INTERNALS("findchar"),
    UDF_FUNCTION(padright, ret_cstring(), {cstring("text"), kFill, integer("width")})
        .doc("The text filled on the right to the width in bytes with repetitions of the fill text; a width not "
             "above the length or an empty fill leaves the text as it is, a width over 32,765 gives NULL. From a UTF8 "
             "connection a blank excess beyond 8,191 characters is dropped at the fetch without an error.")
        .example("padright('ab', 'xyz', 7)", "abxyzxy"),
    UDF_FUNCTION(r_padright, ret_cstring(), {cstring("text"), integer("width"), kFill})
        .doc("padright with the width before the fill text.")
        .example("r_padright('ab', 7, 'xyz')", "abxyzxy"),
    UDF_FUNCTION(padleft, ret_cstring(), {cstring("text"), kFill, integer("width")})
        .doc("The text filled on the left to the width in bytes with the fill text repeated so that it ends with "
             "its last byte next to the text; a width not above the length or an empty fill leaves the text, a "
             "width over 32,765 gives NULL.")
        .example("padleft('ab', 'xyz', 7)", "yzxyzab")
        .example("padleft('7', '0', 3)", "007"),
    UDF_FUNCTION(r_padleft, ret_cstring(), {cstring("text"), integer("width"), kFill})
        .doc("padleft with the width before the fill text.")
        .example("r_padleft('5', 4, '0')", "0005"),
    UDF_FUNCTION(padcenter, ret_cstring(), {cstring("text"), kFill, integer("width")})
        .doc("The text centred in the width in bytes, the fill text repeated from its start on both sides (an odd "
             "byte goes to the left); a width not above the length or an empty fill leaves the text, a width over "
             "32,765 gives NULL.")
        .example("padcenter('ab', 'xyz', 7)", "xyzabxy")
        .example("padcenter('a', '*', 4)", "**a*"),
    UDF_FUNCTION(ltrim, ret_cstring(), {cstring("text")})
        .doc("The text without its leading white space (space, tab, line feed, vertical tab, form feed, carriage "
             "return).")
        .example("'[' || udf_ltrim(' a b ') || ']'", "[a b ]"),
    UDF_FUNCTION(rtrim, ret_cstring(), {cstring("text")})
        .doc("The text without its trailing white space (space, tab, line feed, vertical tab, form feed, carriage "
             "return).")
        .example("'[' || udf_rtrim(' a b ') || ']'", "[ a b]"),
    UDF_FUNCTION(lrtrim, ret_cstring(), {cstring("text")})
        .doc("The text without its leading and trailing white space.")
        .example("lrtrim(' a b ')", "a b"),
    UDF_FUNCTION(repeattrim, ret_cstring(), {cstring("text"), cstring("chars")})
        .null_is_value()
        .doc("The text with every run of the first byte of chars reduced to one; a NULL or empty chars leaves the "
             "text unchanged.")
        .example("repeattrim('a,,,b,,c', ',')", "a,b,c")
        .example("repeattrim('a,,,b,,c', NULL)", "a,,,b,,c"),
    UDF_FUNCTION(stripstring, ret_cstring(), {cstring("text"), cstring("chars")})
        .doc("The text without the bytes that occur in chars.")
        .example("stripstring('a-b c', '- ')", "abc"),
    UDF_FUNCTION(stripstringhold, ret_cstring(), {cstring("text"), cstring("chars")})
        .doc("Only the bytes of the text that occur in chars, in their order.")
        .example("stripstringhold('a-b c', '- ')", "- "),
    UDF_FUNCTION(digits, ret_cstring(), {cstring("text")})
        .doc("Only the digits 0 to 9 of the text.")
        .example("digits('tel. 040/123')", "040123"),
    UDF_FUNCTION(strrm, ret_cstring(), {cstring("text"), integer("pos")})
        .doc("The text without the byte at the 0-based pos; a pos outside the text removes the last "
             "byte, and the empty string gives NULL.")
        .example("strrm('abc', 1)", "ac")
        .example("strrm('abc', 5)", "ab"))
