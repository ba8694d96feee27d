// UTF-8 translation, stripping and replacement: u_convertsymbols,
// u_stripstring, u_stripstringhold (through u_strip and u_findchar),
// u_replacestring and u_blobreplacestring (through intern_u_replacestring).
//
// Everything works on UTF-16 code units. u_convertsymbols looks a unit up
// with u_strchr, which finds a surrogate only where it is unpaired, so a
// character outside the Basic Multilingual Plane is never half translated.
// The replacement compares the next search-length units exactly or by
// default case folding (u_strncasecmp); matches do not overlap and the
// replacement is not searched again. Search is linear in the text for both.
#include "utf8_functions/replace.h"

#include <unicode/uchar.h>
#include <unicode/ustring.h>

#include <cstdint>
#include <cstring>

#include "blob_functions/blob_access.h"
#include "udf/registry.h"
#include "utf8_functions/units.h"

namespace {

using udf::utf8::Units;

// Where the next match of a search text starts.
class Matcher {
public:
    Matcher(const UChar* text, int32_t text_len, const UChar* search, int32_t search_len, bool fold)
        : t_(text), tl_(text_len), s_(search), sl_(search_len), fold_(fold) {
        // A folded match starts with the folding of its first character:
        // for a search that begins with a whole BMP character, a text unit
        // that is one too must fold to the same first unit, which a small
        // cache answers without a call into ICU for most units.
        prefilter_ = fold_ && sl_ > 0 && !U16_IS_SURROGATE(s_[0]);
        if (prefilter_) {
            std::memset(cache_, 0, sizeof cache_);
            first_ = fold_first(s_[0]);
        }
    }

    // First match at or after pos, or -1.
    int32_t next(int32_t pos) {
        if (sl_ <= 0) return -1;
        const int32_t last = tl_ - sl_;
        if (!fold_) {
            const UChar c = s_[0];
            const auto tail = static_cast<std::size_t>(sl_ - 1) * sizeof(UChar);
            for (int32_t j = pos; j <= last; ++j)
                if (t_[j] == c && std::memcmp(t_ + j + 1, s_ + 1, tail) == 0) return j;
            return -1;
        }
        for (int32_t j = pos; j <= last; ++j) {
            if (prefilter_ && !U16_IS_SURROGATE(t_[j]) && cached_fold_first(t_[j]) != first_) continue;
            if (u_strncasecmp(t_ + j, s_, sl_, U_FOLD_CASE_DEFAULT) == 0) return j;
        }
        return -1;
    }

private:
    static UChar fold_first(UChar c) {
        UChar f[4];
        UErrorCode err = U_ZERO_ERROR;
        u_strFoldCase(f, 4, &c, 1, U_FOLD_CASE_DEFAULT, &err);
        return U_SUCCESS(err) ? f[0] : c;
    }
    UChar cached_fold_first(UChar c) {
        Entry& e = cache_[c & 0xFF];
        if (e.key != c) e = {c, fold_first(c)};  // no text unit is 0
        return e.value;
    }

    struct Entry {
        UChar key, value;
    };
    const UChar* t_;
    int32_t tl_;
    const UChar* s_;
    int32_t sl_;
    bool fold_, prefilter_ = false;
    UChar first_ = 0;
    Entry cache_[256];
};

// Match positions: a few in place, more on the heap.
class Positions {
public:
    ~Positions() {
        if (p_ != small_) std::free(p_);
    }
    bool push(int32_t v) {
        if (n_ == cap_) {
            auto* p = static_cast<int32_t*>(std::malloc(2 * cap_ * sizeof(int32_t)));
            if (!p) return false;
            std::memcpy(p, p_, n_ * sizeof(int32_t));
            if (p_ != small_) std::free(p_);
            p_ = p;
            cap_ *= 2;
        }
        p_[n_++] = v;
        return true;
    }
    std::size_t size() const { return n_; }
    int32_t operator[](std::size_t i) const { return p_[i]; }

private:
    int32_t small_[64];
    int32_t* p_ = small_;
    std::size_t n_ = 0, cap_ = 64;
};

// The replacement into out, keeping at most cap units of the result.
bool replace_units(const UChar* t, int32_t tl, const UChar* s, int32_t sl, const UChar* r, int32_t rl, bool all,
                   bool fold, Units& out, int64_t cap) {
    if (sl <= 0) return out.reserve(0);
    Matcher m(t, tl, s, sl, fold);
    Positions at;
    for (int32_t j = m.next(0); j >= 0; j = m.next(j + sl)) {
        if (!at.push(j)) return false;
        if (!all) break;
    }
    const int64_t total = tl + static_cast<int64_t>(at.size()) * (int64_t{rl} - sl);
    const int64_t keep = total < cap ? total : cap;
    if (!out.reserve(keep)) return false;
    UChar* o = out.data();
    int64_t n = 0;
    const auto put = [&](const UChar* p, int64_t k) {
        if (k > keep - n) k = keep - n;
        if (k > 0) std::memcpy(o + n, p, static_cast<std::size_t>(k) * sizeof(UChar));
        n += k;
    };
    int32_t from = 0;
    for (std::size_t i = 0; i < at.size() && n < keep; ++i) {
        put(t + from, at[i] - from);
        put(r, rl);
        from = at[i] + sl;
    }
    put(t + from, tl - from);
    out.resize(static_cast<int32_t>(n));
    return true;
}

// The units of a UTF-16 set, as u_findchar answers for each unit.
class UnitSet {
public:
    explicit UnitSet(const UChar* set) : set_(set), n_(u_strlen(set)) {
        table_ = n_ > kLinear;
        if (table_) {
            std::memset(bits_, 0, sizeof bits_);
            for (int32_t i = 0; i < n_; ++i) bits_[set[i] >> 6] |= uint64_t{1} << (set[i] & 63);
        }
    }
    bool contains(UChar c) const {
        if (table_) return c != 0 && (bits_[c >> 6] >> (c & 63) & 1) != 0;
        for (int32_t i = 0; i < n_; ++i)
            if (set_[i] == c) return true;
        return false;
    }

private:
    static constexpr int32_t kLinear = 16;  // longer sets get a bit table
    const UChar* set_;
    int32_t n_;
    bool table_;
    uint64_t bits_[65536 / 64];
};

// The SQL function's result is kept only up to the cut the server needs to
// refuse it: every unit takes at least one UTF-8 byte.
constexpr int64_t kMaxSqlUnits = static_cast<int64_t>(udf::kOverlongResult);

}  // namespace

UDF_EXPORT char* u_convertsymbols(const char* s, const char* from, const char* to) {
    if (udf::any_null(s, from, to)) return nullptr;
    Units text, f, t;
    if (!text.read(s) || !f.read(from) || !t.read(to)) return nullptr;
    if (t.size() < f.size()) return nullptr;
    UChar* p = text.data();
    for (int32_t i = 0; i < text.size(); ++i) {
        const UChar* hit = u_strchr(f.data(), p[i]);
        if (hit) p[i] = t[static_cast<int32_t>(hit - f.data())];
    }
    return udf::utf8::result(text);
}

UDF_EXPORT int u_findchar(UChar c, const UChar* set) {
    const int32_t n = u_strlen(set);
    for (int32_t i = 0; i < n; ++i)
        if (set[i] == c) return 1;
    return 0;
}

UDF_EXPORT char* u_strip(const char* s, const char* set, int flag) {
    if (udf::any_null(s, set)) return nullptr;
    Units text, members;
    if (!text.read(s) || !members.read(set)) return nullptr;
    const bool keep = flag != 0;
    const UnitSet in(members.data());
    UChar* p = text.data();
    int32_t k = 0;
    for (int32_t i = 0; i < text.size(); ++i)
        if (in.contains(p[i]) == keep) p[k++] = p[i];
    text.resize(k);
    return udf::utf8::result(text);
}

UDF_EXPORT char* u_stripstring(const char* s, const char* set) { return u_strip(s, set, 0); }
UDF_EXPORT char* u_stripstringhold(const char* s, const char* set) { return u_strip(s, set, 1); }

UDF_EXPORT UChar* intern_u_replacestring(const UChar* text, int text_len, const UChar* search, int search_len,
                                         const UChar* repl, int repl_len, int all, int ignore_case) {
    if (!text || !search || !repl) return nullptr;
    // A negative length: the buffer is 0-terminated.
    if (text_len < 0) text_len = u_strlen(text);
    if (search_len < 0) search_len = u_strlen(search);
    if (repl_len < 0) repl_len = u_strlen(repl);
    Units out;
    if (!replace_units(text, text_len, search, search_len, repl, repl_len, all != 0, ignore_case != 0, out,
                       static_cast<int64_t>(udf::utf8::kMaxUnits)))
        return nullptr;
    const auto n = static_cast<std::size_t>(out.size()) + 1;
    auto* r = static_cast<UChar*>(std::malloc(n * sizeof(UChar)));
    if (r) std::memcpy(r, out.data(), n * sizeof(UChar));
    return r;
}

UDF_EXPORT char* u_replacestring(const char* s, const char* search, const char* repl, const ISC_LONG* all,
                                 const ISC_LONG* ignore_case) {
    if (udf::any_null(s, search, repl, all, ignore_case)) return nullptr;
    Units text, find, with, out;
    if (!text.read(s) || !find.read(search) || !with.read(repl)) return nullptr;
    if (!replace_units(text.data(), text.size(), find.data(), find.size(), with.data(), with.size(), *all != 0,
                       *ignore_case != 0, out, kMaxSqlUnits))
        return nullptr;
    return udf::utf8::result(out);
}

UDF_EXPORT BLOBCALLBACK u_blobreplacestring(const blobcallback* blob, const char* search, const char* repl,
                                            const ISC_LONG* all, const ISC_LONG* ignore_case, BLOBCALLBACK out) {
    if (!out->blob_handle) return out;
    char* s = intern_blobaspchar(blob, udf::kWorkingMemory);
    if (!s) return nullptr;
    Units text;
    const bool read = text.read(s);
    std::free(s);
    if (!read) return nullptr;
    char* result = nullptr;
    if (udf::any_null(search, repl, all, ignore_case)) {
        // Nothing to replace with: the text itself, well-formed.
        result = udf::utf8::write(text.data(), text.size(), udf::kWorkingMemory);
    } else {
        Units find, with, replaced;
        if (!find.read(search) || !with.read(repl) ||
            !replace_units(text.data(), text.size(), find.data(), find.size(), with.data(), with.size(), *all != 0,
                           *ignore_case != 0, replaced, static_cast<int64_t>(udf::utf8::kMaxUnits)))
            return nullptr;
        result = udf::utf8::write(replaced.data(), replaced.size(), udf::kWorkingMemory);
    }
    if (!result) return nullptr;
    strblob(result, out);
    std::free(result);
    return out;
}

namespace {
constexpr udf::reg::Arg utf8(const char* name) {
    return udf::reg::cstring(name, udf::reg::kUtf8Text, udf::reg::Charset::Utf8);
}
// Translation sets are short, as for the single-byte convertsymbols.
constexpr udf::reg::Arg utf8_set(const char* name) {
    return udf::reg::cstring(name, udf::reg::kShort, udf::reg::Charset::Utf8);
}
constexpr udf::reg::Result kU8Result = udf::reg::ret_cstring(udf::reg::kUtf8Text, udf::reg::Charset::Utf8);
}  // namespace

UDF_REGISTER_WITH_INTERNALS(
    UDF_INTERNALS("u_findchar", "u_strip", "intern_u_replacestring"),
    UDF_FUNCTION(u_convertsymbols, kU8Result, {utf8("text"), utf8_set("from_chars"), utf8_set("to_chars")})
        .smoke({"'Müller'", "'äöü'", "'aou'"})
        .doc("The text with every UTF-16 code unit found in from_chars replaced by the unit at the same position in to_chars, in one pass; NULL when to_chars is shorter than from_chars.")
        .example("u_convertsymbols('Müller', 'äöü', 'aou')", "Muller")
        .example("u_convertsymbols('Müller', 'äöü', 'ao')", "NULL"),
    UDF_FUNCTION(u_stripstring, kU8Result, {utf8("text"), utf8("chars")})
        .smoke({"'a-b_c'", "'-_'"})
        .doc("The text without the UTF-16 code units that occur in chars.")
        .example("u_stripstring('a-b_c', '-_')", "abc"),
    UDF_FUNCTION(u_stripstringhold, kU8Result, {utf8("text"), utf8("chars")})
        .smoke({"'a-b_c'", "'-_'"})
        .doc("Only the UTF-16 code units of the text that occur in chars.")
        .example("u_stripstringhold('a-b_c', '-_')", "-_"),
    UDF_FUNCTION(u_replacestring, kU8Result,
                 {utf8("text"), utf8("find"), utf8("replacement"), integer("every_match"), integer("ignore_case")})
        .smoke({"'Abc abc'", "'abc'", "'x'", "1", "1"})
        .doc("The text with the first (every_match = 0) or every occurrence of find replaced by replacement, compared exactly or, with ignore_case nonzero, by Unicode case folding; an empty find gives the empty text.")
        .example("u_replacestring('Abc abc', 'abc', 'x', 1, 1)", "x x")
        .example("u_replacestring('Abc abc', 'abc', 'x', 1, 0)", "Abc x")
        .example("u_replacestring('ÄÖÜ äöü', 'äöü', 'x', 0, 1)", "x äöü"),
    UDF_FUNCTION(u_blobreplacestring, ret_parameter(6),
                 {blob("blob_data"), utf8("find"), utf8("replacement"), integer("every_match"), integer("ignore_case"),
                  blob()})
        .null_is_value()
        .smoke({"CAST('Abc abc' AS BLOB SUB_TYPE TEXT)", "'abc'", "'x'", "1", "1"})
        .doc("The BLOB's text without trailing white space, after the replacement of u_replacestring, into the result BLOB; a NULL find, replacement, every_match or ignore_case leaves the text unchanged.")
        .example("u_blobreplacestring(CAST('Abc abc' AS BLOB SUB_TYPE TEXT), 'abc', 'x', 1, 1)", "x x")
        .example("u_blobreplacestring(CAST('äbc  ' AS BLOB SUB_TYPE TEXT), NULL, 'x', 1, 1)", "äbc"))
