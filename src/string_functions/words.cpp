// Words, fields and lines of single-byte text: wordcount, r_wordcount,
// wordnum, findnthword, findword, findwordindex(null), linewrap,
// stringlistitem, domainfromemail.
//
// What separates words differs per function and is part of its contract:
//   white space (isspace of the process locale): wordcount, linewrap;
//   the blank 0x20 alone: findnthword, findword;
//   letters and digits (isalnum) are word bytes: findwordindex(null);
//   a caller-given delimiter set: r_wordcount, wordnum.
// Positions are 0-based byte offsets. Bad positions and counts give NULL,
// -1 or the empty string as each function states; nothing is written past
// a buffer sized from the input.
#include "string_functions/words.h"

#include <cctype>
#include <cstdint>
#include <cstring>

#include "udf/frame.h"
#include "udf/registry.h"

namespace {

// Character classes of the process locale, read from glibc's class table
// (what the isspace/isalnum macros of C read) rather than one call per byte.
struct Classes {
    const unsigned short* table = *__ctype_b_loc();
    bool space(char c) const { return (table[static_cast<unsigned char>(c)] & _ISspace) != 0; }
    bool alnum(char c) const { return (table[static_cast<unsigned char>(c)] & _ISalnum) != 0; }
};

// Membership table of a delimiter set (the bytes of a string).
struct DelimSet {
    bool in[256] = {};
    explicit DelimSet(const char* d) {
        for (; *d; ++d) in[static_cast<unsigned char>(*d)] = true;
    }
    bool operator()(char c) const { return in[static_cast<unsigned char>(c)]; }
};

}  // namespace

// Number of maximal runs of non-white-space bytes.
UDF_EXPORT ISC_LONG* wordcount(const char* s) {
    if (udf::any_null(s)) return nullptr;
    const Classes cls;
    ISC_LONG n = 0;
    bool after_space = true;
    for (; *s; ++s) {
        const bool sp = cls.space(*s);
        n += after_space && !sp;
        after_space = sp;
    }
    return udf::result_value(n);
}

// switch 0: runs of non-delimiter bytes; otherwise delimiters + 1 fields.
UDF_EXPORT ISC_LONG* r_wordcount(const char* s, const char* delimiters, const ISC_LONG* field_mode) {
    if (udf::any_null(s, delimiters, field_mode)) return nullptr;
    const DelimSet delim(delimiters);
    ISC_LONG words = 0, delims = 0;
    bool in_word = false;
    for (; *s; ++s) {
        const bool d = delim(*s);
        if (d) ++delims;
        if (!d && !in_word) ++words;
        in_word = !d;
    }
    return udf::result_value(*field_mode ? delims + 1 : words);
}

// The n-th (from 1) word or field; empty when there is none.
UDF_EXPORT char* wordnum(const char* s, const ISC_LONG* n, const char* delimiters, const ISC_LONG* field_mode) {
    if (udf::any_null(s, n, delimiters, field_mode)) return nullptr;
    const std::size_t len = std::strlen(s);
    auto* r = static_cast<char*>(udf::result_alloc(len + 1));
    if (!r) return nullptr;
    r[0] = '\0';
    if (*n <= 0 || len == 0) return r;
    const DelimSet delim(delimiters);
    const char* p = s;
    const char* const end = s + len;
    if (*field_mode) {
        // Field n starts after the (n-1)-th delimiter.
        for (ISC_LONG k = 1; k < *n; ++k) {
            while (p < end && !delim(*p)) ++p;
            if (p == end) return r;
            ++p;
        }
    } else {
        for (ISC_LONG k = 1;; ++k) {
            while (p < end && delim(*p)) ++p;
            if (p == end) return r;
            if (k == *n) break;
            while (p < end && !delim(*p)) ++p;
        }
    }
    const char* q = p;
    while (q < end && !delim(*q)) ++q;
    std::memcpy(r, p, static_cast<std::size_t>(q - p));
    r[q - p] = '\0';
    return r;
}

// The blank-separated word with 0-based number n; n < 0 takes the run at
// position 0 without skipping blanks. NULL when that word is empty.
UDF_EXPORT char* findnthword(const char* s, const ISC_LONG* n) {
    if (udf::any_null(s, n)) return nullptr;
    const char* p = s;
    if (*n >= 0) {
        while (*p == ' ') ++p;
        for (ISC_LONG k = 0; k < *n && *p; ++k) {
            while (*p && *p != ' ') ++p;
            while (*p == ' ') ++p;
        }
    }
    const char* q = p;
    while (*q && *q != ' ') ++q;
    if (q == p) return nullptr;
    return udf::result_string(p, static_cast<std::size_t>(q - p));
}

// The blank-separated run starting at pos, or after the blanks that follow
// it. NULL for a position outside s; the empty string when only blanks follow.
UDF_EXPORT char* findword(const char* s, const ISC_LONG* pos) {
    if (udf::any_null(s, pos)) return nullptr;
    const std::size_t len = std::strlen(s);
    if (*pos < 0 || static_cast<std::size_t>(*pos) >= len) return nullptr;
    const char* p = s + *pos;
    while (*p == ' ') ++p;
    const char* q = p;
    while (*q && *q != ' ') ++q;
    return udf::result_string(p, static_cast<std::size_t>(q - p));
}

namespace {

// Position of the next word byte at or after pos, or -1. An apostrophe after
// a non-space byte counts as a word byte, except at pos itself.
ISC_LONG next_word_index(const char* s, ISC_LONG pos) {
    const std::size_t len = std::strlen(s);
    const std::size_t from = pos < 0 ? 0 : static_cast<std::size_t>(pos);
    const Classes cls;
    for (std::size_t i = from; i < len; ++i) {
        if (cls.alnum(s[i])) return static_cast<ISC_LONG>(i);
        if (i > from && s[i] == '\'' && !cls.space(s[i - 1])) return static_cast<ISC_LONG>(i);
    }
    return -1;
}

}  // namespace

UDF_EXPORT ISC_LONG* findwordindex(const char* s, const ISC_LONG* pos) {
    if (udf::any_null(s, pos)) return nullptr;
    return udf::result_value(next_word_index(s, *pos));
}

UDF_EXPORT ISC_LONG* findwordindexnull(const char* s, const ISC_LONG* pos) {
    if (udf::any_null(s, pos)) return nullptr;
    const ISC_LONG i = next_word_index(s, *pos);
    return i < 0 ? nullptr : udf::result_value(i);
}

// The next line of at most width bytes from start: it ends after the last
// white-space byte inside the window (not at start itself), or is cut hard at
// width when the window holds none. Calling again at start + length of the
// line returned walks the whole text; every line has at least one byte.
UDF_EXPORT char* linewrap(const char* s, const ISC_LONG* start, const ISC_LONG* width) {
    if (udf::any_null(s, start, width)) return nullptr;
    const std::int64_t len = static_cast<std::int64_t>(std::strlen(s));
    const std::int64_t b = *start, w = *width;
    if (b < 0 || b >= len || w <= 0) return udf::result_string("", 0);
    const std::int64_t rest = len - b;
    std::int64_t n = w;
    if (rest <= w) {
        n = rest;
    } else {
        const Classes cls;
        for (std::int64_t i = b + w - 1; i > b; --i)
            if (cls.space(s[i])) {
                n = i - b + 1;
                break;
            }
    }
    return udf::result_string(s + b, static_cast<std::size_t>(n));
}

// The quoted entry "name=..." of a list such as "a=1","b=22": the text from
// after the quotation mark up to the next one (or the end), name and "="
// included. Only an entry that starts with name= matches. NULL when absent.
UDF_EXPORT char* stringlistitem(const char* list, const char* name) {
    if (udf::any_null(list, name)) return nullptr;
    const std::size_t ln = std::strlen(name);
    // The search text: a quotation mark, the name, "=".
    char small[258];
    char* key = ln + 3 <= sizeof small ? small : static_cast<char*>(std::malloc(ln + 3));
    if (!key) return nullptr;
    key[0] = '"';
    std::memcpy(key + 1, name, ln);
    key[ln + 1] = '=';
    key[ln + 2] = '\0';
    const char* hit = std::strstr(list, key);
    if (key != small) std::free(key);
    if (!hit) return nullptr;
    const char* entry = hit + 1;
    const char* close = std::strchr(entry, '"');
    const std::size_t n = close ? static_cast<std::size_t>(close - entry) : std::strlen(entry);
    return udf::result_string(entry, n);
}

// The text after the first "@", trailing white space removed; empty without
// an "@". The buffer holds len bytes (1 for the empty address).
UDF_EXPORT char* domainfromemail(const char* address) {
    if (udf::any_null(address)) return nullptr;
    const std::size_t len = std::strlen(address);
    auto* r = static_cast<char*>(udf::result_alloc(len ? len : 1));
    if (!r) return nullptr;
    r[0] = '\0';
    const char* at = std::strchr(address, '@');
    if (!at) return r;
    const char* p = at + 1;
    std::size_t n = len - static_cast<std::size_t>(p - address);
    const Classes cls;
    while (n && cls.space(p[n - 1])) --n;
    std::memcpy(r, p, n);
    r[n] = '\0';
    return r;
}

UDF_REGISTER(
    UDF_FUNCTION(wordcount, ret(Type::Integer), {cstring("text")})
        .doc("The number of words of the text, a word being a run of bytes other than white space.")
        .example("wordcount(' a  b c ')", "3"),
    UDF_FUNCTION(r_wordcount, ret(Type::Integer), {cstring("text"), cstring("delimiters", kShort), integer("fields")})
        .smoke({"'a,,b'", "','", "1"})
        .doc("With fields 0, the number of runs of bytes outside the delimiters; with any other fields, the number "
             "of fields (delimiters found + 1, so empty fields count).")
        .example("r_wordcount('a,,b', ',', 0)", "2")
        .example("r_wordcount('a,,b', ',', 1)", "3"),
    UDF_FUNCTION(wordnum, ret_cstring(),
                 {cstring("text"), integer("nth"), cstring("delimiters", kShort), integer("fields")})
        .smoke({"'a b'", "2", "' '", "0"})
        .doc("The nth word (counted from 1) of the text split at the delimiters: with fields 0 runs of delimiters "
             "separate words, otherwise each delimiter ends a field; the empty string when there is none.")
        .example("wordnum('a,,b', 2, ',', 0)", "b")
        .example("wordnum('a,,b', 3, ',', 1)", "b"),
    UDF_FUNCTION(findnthword, ret_cstring(), {cstring("text"), integer("nth")})
        .doc("The word with the 0-based number nth of the text split at blanks (0x20 only); NULL when there is no "
             "such word.")
        .example("findnthword('aa bb cc', 2)", "cc")
        .example("findnthword('aa bb cc', 3)", "NULL"),
    UDF_FUNCTION(findword, ret_cstring(), {cstring("text"), integer("pos")})
        .doc("The blank-separated run of the text from the 0-based byte pos on, after any blanks there; NULL "
             "for a pos outside the text, the empty string when only blanks follow.")
        .example("findword('ab  cd', 1)", "b")
        .example("findword('ab  cd', 2)", "cd"),
    UDF_FUNCTION(findwordindex, ret(Type::Integer), {cstring("text"), integer("pos")})
        .doc("The 0-based position of the next letter or digit at or after pos (an apostrophe inside a "
             "word counts too), or -1 when there is none.")
        .example("findwordindex('--ab', 0)", "2")
        .example("findwordindex('---', 0)", "-1"),
    UDF_FUNCTION(findwordindexnull, ret(Type::Integer), {cstring("text"), integer("pos")})
        .doc("findwordindex with NULL instead of -1 when no word byte follows.")
        .example("findwordindexnull('--ab', 0)", "2")
        .example("findwordindexnull('---', 0)", "NULL"),
    UDF_FUNCTION(linewrap, ret_cstring(), {cstring("text"), integer("pos"), integer("width")})
        .smoke({"'The quick brown fox'", "0", "10"})
        .doc("The next line of at most width bytes from the 0-based pos: it ends after the last white space that "
             "fits, or is cut at the width when there is none; the empty string for a pos outside the text.")
        .example("linewrap('The quick brown fox', 10, 10)", "brown fox")
        .example("linewrap('abcdefghij klm', 0, 5)", "abcde"),
    UDF_FUNCTION(stringlistitem, ret_cstring(), {cstring("entries"), cstring("entry_name", kShort)})
        .smoke({"'\"a=1\",\"b=22\"'", "'b'"})
        .doc("From entries, a list of quoted entries such as \"a=1\",\"b=22\", the entry that starts with "
             "entry_name and '=', without its quotation marks; NULL when there is none.")
        .example("stringlistitem('\"a=1\",\"b=22\"', 'b')", "b=22")
        .example("stringlistitem('\"abc=1\"', 'ab')", "NULL"),
    UDF_FUNCTION(domainfromemail, ret_cstring(), {cstring("email")})
        .smoke({"'info@example.com  '"})
        .doc("The text after the first @ of the email address, trailing white space removed; the empty string "
             "without an @.")
        .example("domainfromemail('info@example.com')", "example.com")
        .example("domainfromemail('no address')", "(empty)"))
