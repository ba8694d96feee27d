// Timestamps as text: strftime in the C locale, the same with the names put
// into another language, and the German d/m/y/h/n/s format language.
#include "date_functions/formatting.h"

#include <clocale>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "date_functions/names.h"
#include "shared/calendar.h"
#include "shared/language.h"
#include "udf/registry.h"

namespace {

// Result buffers and working copies: 255 bytes of text and the NUL.
constexpr std::size_t kBuffer = 256;
constexpr std::size_t kMaxText = kBuffer - 1;

// strftime writes its names in the process's LC_TIME locale; the names must
// be the English ones of the tables' row 0 whatever locale the server runs
// in, so every call formats in one C locale object made at first use.
locale_t c_locale() {
    static const locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return loc;
}

// The broken-down time of ts; false outside the server's date range.
bool decode(const ISC_QUAD* ts, struct tm& t) {
    if (!udf::cal::in_range(ts->gds_quad_high)) return false;
    t = {};  // tm_zone stays null: %Z writes no stray pointer's text
    isc_decode_date(ts, &t);
    return t.tm_wday >= 0 && t.tm_wday < 7 && t.tm_mon >= 0 && t.tm_mon < 12;
}

// strftime of the format into buf (kBuffer bytes) in the C locale; the text's
// length, or 0 and the empty string when it does not fit or is empty.
std::size_t format_c(char* buf, const char* format, const struct tm& t) {
    buf[0] = '\0';
    const locale_t loc = c_locale();
    if (!loc) return 0;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    const std::size_t n = strftime_l(buf, kBuffer, format, &t, loc);
#pragma GCC diagnostic pop
    if (n == 0) buf[0] = '\0';
    return n;
}

// The first occurrence of pat (pn > 0 bytes) in s (n bytes), or null. The
// texts are short and the names rare in them: memchr for the first byte,
// then a compare, beats a general substring search here.
const char* find_in(const char* s, std::size_t n, const char* pat, std::size_t pn) {
    if (pn > n) return nullptr;
    const char* const last = s + (n - pn);
    for (const char* p = s; p <= last; ++p) {
        p = static_cast<const char*>(std::memchr(p, pat[0], static_cast<std::size_t>(last - p) + 1));
        if (!p) return nullptr;
        std::size_t i = 1;
        while (i < pn && p[i] == pat[i]) ++i;
        if (i == pn) return p;
    }
    return nullptr;
}

// s (n bytes) with every pat (pn > 0 bytes) replaced by rep (rn bytes), left
// to right without overlapping, written to out up to cap bytes (out may be
// null to measure). Returns the whole length, saturated at SIZE_MAX.
std::size_t replace_into(char* out, std::size_t cap, const char* s, std::size_t n, const char* pat, std::size_t pn,
                         const char* rep, std::size_t rn) {
    std::size_t w = 0;
    auto put = [&](const char* p, std::size_t k) {
        if (out && w < cap) std::memcpy(out + w, p, k < cap - w ? k : cap - w);
        w = k > SIZE_MAX - w ? SIZE_MAX : w + k;
    };
    const char* p = s;
    const char* const end = s + n;
    while (const char* h = find_in(p, static_cast<std::size_t>(end - p), pat, pn)) {
        put(p, static_cast<std::size_t>(h - p));
        put(rep, rn);
        p = h + pn;
    }
    put(p, static_cast<std::size_t>(end - p));
    return w;
}

// The ASCII byte values of a text: at least those of the working text, so an
// English name (plain ASCII) with a byte outside the set cannot occur there.
// Most of the 38 English names are ruled out this way without a search.
struct ByteSet {
    std::uint64_t lo = 0, hi = 0;
    void add(const char* s, std::size_t n) {
        std::uint64_t a = lo, b = hi;
        for (std::size_t i = 0; i < n; ++i) {
            const unsigned c = static_cast<unsigned char>(s[i]);
            const std::uint64_t bit = std::uint64_t{c < 128u} << (c & 63u);
            if (c & 64u) b |= bit;
            else a |= bit;
        }
        lo = a;
        hi = b;
    }
    bool contains(const ByteSet& o) const { return (lo & o.lo) == o.lo && (hi & o.hi) == o.hi; }
};

struct Name {
    const char* s;
    std::size_t n;
    ByteSet bytes;
};

Name name_of(const char* s, std::size_t n) {
    Name r{s, n, {}};
    r.bytes.add(s, n);
    return r;
}

// The tables' names with their lengths and byte sets, built once from the
// constant tables: dow, dowshort and month as they stand, mshort the first
// three bytes of each month (mshort_fr with the French June and July rule),
// and whether the English short name occurs inside the language's long name.
struct NameIndex {
    Name dow[udf::names::kLanguages][7];
    Name dowshort[udf::names::kLanguages][7];
    Name month[udf::names::kLanguages][12];
    Name mshort[udf::names::kLanguages][12];
    Name mshort_fr[udf::names::kLanguages][12];
    char mshort_text[udf::names::kLanguages][12][4];
    char mshort_fr_text[udf::names::kLanguages][12][4];
    bool dowshort_in_long[udf::names::kLanguages][7];
    bool mshort_in_long[udf::names::kLanguages][12];

    NameIndex() {
        for (std::size_t l = 0; l < udf::names::kLanguages; ++l) {
            for (int i = 0; i < 7; ++i) {
                dow[l][i] = name_of(DOW[l][i], std::strlen(DOW[l][i]));
                dowshort[l][i] = name_of(DOWSHORT[l][i], std::strlen(DOWSHORT[l][i]));
            }
            for (int j = 0; j < 12; ++j) {
                const char* m = MONTH[l][j];
                month[l][j] = name_of(m, std::strlen(m));
                const std::size_t n = strnlen(m, 3);
                char* t = mshort_text[l][j];
                char* f = mshort_fr_text[l][j];
                std::memcpy(t, m, n);
                t[n] = '\0';
                std::memcpy(f, t, n + 1);
                if (n == 3 && f[1] == 'u' && m[3] != '\0') f[2] = m[3];
                mshort[l][j] = name_of(t, n);
                mshort_fr[l][j] = name_of(f, n);
            }
        }
        for (std::size_t l = 0; l < udf::names::kLanguages; ++l) {
            for (int i = 0; i < 7; ++i) dowshort_in_long[l][i] = std::strstr(DOW[l][i], DOWSHORT[0][i]) != nullptr;
            for (int j = 0; j < 12; ++j) mshort_in_long[l][j] = std::strstr(MONTH[l][j], mshort_text[0][j]) != nullptr;
        }
    }
};

const NameIndex& name_index() {
    static const NameIndex index;
    return index;
}

// The working copy of datetostrlang: two buffers of kBuffer bytes, each
// replacement written from one into the other and cut at kMaxText bytes.
struct Work {
    char a[kBuffer];
    char b[kBuffer];
    char* cur = a;
    char* spare = b;
    std::size_t len = 0;
    ByteSet bytes;  // a superset of the bytes of cur

    void start(std::size_t n) {
        len = n;
        bytes.add(cur, len);
    }

    const char* find(const Name& pat) const {
        return bytes.contains(pat.bytes) ? find_in(cur, len, pat.s, pat.n) : nullptr;
    }

    void swap() {
        char* t = cur;
        cur = spare;
        spare = t;
    }

    void replace(const Name& pat, const Name& rep) {
        if (pat.n == rep.n && std::memcmp(pat.s, rep.s, pat.n) == 0) return;
        bytes.add(rep.s, rep.n);
        const std::size_t whole = replace_into(spare, kMaxText, cur, len, pat.s, pat.n, rep.s, rep.n);
        len = whole < kMaxText ? whole : kMaxText;
        spare[len] = '\0';
        swap();
    }

    // True when the pn bytes at pos lie inside an occurrence of the name.
    bool inside(const char* pos, const Name& pat, const Name& name) const {
        for (std::size_t k = 0; k + pat.n <= name.n; ++k) {
            if (std::memcmp(name.s + k, pos, pat.n) != 0) continue;
            const char* start = pos - k;
            if (static_cast<std::size_t>(pos - cur) >= k && start + name.n <= cur + len &&
                std::memcmp(start, name.s, name.n) == 0)
                return true;
        }
        return false;
    }

    // Long name: every occurrence of the English one becomes the language's.
    void long_name(const Name& english, const Name& name) {
        if (find(english)) replace(english, name);
    }

    // Short name: nothing when its first occurrence lies in the language's
    // long name written by the step before ("Mon" of "Montag Mon" stays);
    // otherwise every occurrence becomes the language's short name, except
    // those inside such a long name ("Sat" of the Latin "Dies Saturni").
    // in_long: the English short name occurs inside the long name at all.
    void short_name(const Name& english, const Name& name, const Name& long_name, bool in_long) {
        const char* first = find(english);
        if (!first) return;
        if (!in_long) {
            if (std::strncmp(first, long_name.s, long_name.n) == 0) return;
            replace(english, name);
            return;
        }
        if (inside(first, english, long_name)) return;
        bytes.add(name.s, name.n);
        std::size_t w = 0;
        auto put = [&](const char* p, std::size_t k) {
            if (k > kMaxText - w) k = kMaxText - w;
            std::memcpy(spare + w, p, k);
            w += k;
        };
        const char* p = cur;
        const char* const end = cur + len;
        for (const char* h = first; h; h = find_in(p, static_cast<std::size_t>(end - p), english.s, english.n)) {
            put(p, static_cast<std::size_t>(h - p));
            if (inside(h, english, long_name)) put(h, english.n);
            else put(name.s, name.n);
            p = h + english.n;
        }
        put(p, static_cast<std::size_t>(end - p));
        len = w;
        spare[len] = '\0';
        swap();
    }
};

// The English names of the working copy put into language lang; french: the
// code was written exactly "fr" (short months Jun, Jul).
void localize(Work& w, int lang, bool french) {
    const NameIndex& x = name_index();
    for (int i = 0; i < 7; ++i) {
        w.long_name(x.dow[0][i], x.dow[lang][i]);
        w.short_name(x.dowshort[0][i], x.dowshort[lang][i], x.dow[lang][i], x.dowshort_in_long[lang][i]);
    }
    for (int j = 0; j < 12; ++j) {
        w.long_name(x.month[0][j], x.month[lang][j]);
        w.short_name(x.mshort[0][j], french ? x.mshort_fr[lang][j] : x.mshort[lang][j], x.month[lang][j],
                     x.mshort_in_long[lang][j]);
    }
}

char* result_text(const char* s, std::size_t n) {
    auto* r = static_cast<char*>(udf::result_alloc(kBuffer));
    if (!r) return nullptr;
    std::memcpy(r, s, n);
    r[n] = '\0';
    return r;
}

// gformatd's output: cut at kMaxText bytes.
struct Out {
    char* r;
    std::size_t n = 0;
    bool full() const { return n == kMaxText; }
    void put(const char* p, std::size_t k) {
        if (k > kMaxText - n) k = kMaxText - n;
        std::memcpy(r + n, p, k);
        n += k;
    }
    // A name whole, or its first three bytes.
    void name(const char* s, bool three) { put(s, three ? strnlen(s, 3) : std::strlen(s)); }
    // v in decimal, zero-padded to width digits (1, 2 or 4).
    void number(int v, int width) {
        char b[16];
        const int k = std::snprintf(b, sizeof b, "%0*d", width, v);
        if (k > 0) put(b, static_cast<std::size_t>(k) < sizeof b ? static_cast<std::size_t>(k) : sizeof b - 1);
    }
};

constexpr int kGerman = 1;

// One run of n equal characters c of a gformatd format.
void format_run(Out& o, const char* run, std::size_t n, const struct tm& t) {
    const char c = run[0];
    if (c != 'd' && c != 'm' && c != 'y' && c != 'h' && c != 'n' && c != 's') {
        o.put(run, n);
        return;
    }
    if (n > 4) return;
    switch (c) {
        case 'd':
            if (n <= 2) o.number(t.tm_mday, static_cast<int>(n));
            else o.name(DOW[kGerman][t.tm_wday], n == 3);
            break;
        case 'm':
            if (n <= 2) o.number(t.tm_mon + 1, static_cast<int>(n));
            else o.name(MONTH[kGerman][t.tm_mon], n == 3);
            break;
        case 'y':
            // The remainder keeps the dividend's sign: the last two digits from 1900 on.
            if (n == 2) o.number(t.tm_year % 100, 2);
            else if (n == 4) o.number(t.tm_year + 1900, 4);
            break;
        case 'h':
            if (n <= 2) o.number(t.tm_hour, static_cast<int>(n));
            break;
        case 'n':
            if (n <= 2) o.number(t.tm_min, static_cast<int>(n));
            break;
        default:  // 's'
            if (n <= 2) o.number(t.tm_sec, static_cast<int>(n));
            break;
    }
}

}  // namespace

UDF_EXPORT char* replstr(const char* text, const char* pattern, const char* replacement) {
    if (udf::any_null(text, pattern, replacement)) return nullptr;
    const std::size_t n = std::strlen(text);
    const std::size_t pn = std::strlen(pattern);
    const std::size_t rn = std::strlen(replacement);
    const std::size_t whole = pn ? replace_into(nullptr, 0, text, n, pattern, pn, replacement, rn) : n;
    if (whole == SIZE_MAX) return nullptr;
    auto* r = static_cast<char*>(std::malloc(whole + 1));
    if (!r) return nullptr;
    if (pn) replace_into(r, whole, text, n, pattern, pn, replacement, rn);
    else std::memcpy(r, text, n);
    r[whole] = '\0';
    return r;
}

UDF_EXPORT char* datetostr(const ISC_QUAD* ts, const char* format) {
    if (udf::any_null(ts, format)) return nullptr;
    struct tm t;
    if (!decode(ts, t)) return nullptr;
    auto* r = static_cast<char*>(udf::result_alloc(kBuffer));
    if (r) format_c(r, format, t);
    return r;
}

UDF_EXPORT char* datetostrlang(const ISC_QUAD* ts, const char* format, const char* code) {
    if (udf::any_null(ts, format, code)) return nullptr;
    struct tm t;
    if (!decode(ts, t)) return nullptr;
    const int lang = decode_language(code);
    if (lang < 0) return result_text("???", 3);
    Work w;
    w.start(format_c(w.cur, format, t));
    // Row 0 is English: nothing to replace.
    if (lang != 0 && w.len) localize(w, lang, std::strcmp(code, "fr") == 0);
    return result_text(w.cur, w.len);
}

UDF_EXPORT char* gformatd(const char* format, const ISC_QUAD* ts) {
    if (udf::any_null(format, ts)) return nullptr;
    struct tm t;
    if (!decode(ts, t)) return nullptr;
    Out o{static_cast<char*>(udf::result_alloc(kBuffer))};
    if (!o.r) return nullptr;
    for (const char* p = format; *p && !o.full();) {
        std::size_t n = 1;
        while (p[n] == p[0]) ++n;
        format_run(o, p, n, t);
        p += n;
    }
    o.r[o.n] = '\0';
    return o.r;
}

UDF_REGISTER_WITH_INTERNALS(
    UDF_INTERNALS("replstr"),
    UDF_FUNCTION(datetostr, ret_cstring(kShort, Charset::Latin1),
                 {timestamp("ts"), cstring("format", kShort, Charset::Latin1)})
        .doc("ts formatted by the strftime directives of format in the C locale; the empty string when the text "
             "would pass 255 bytes.")
        .example("datetostr(TIMESTAMP '2009-09-25 14:05:09', '%d.%m.%Y %H:%M')", "25.09.2009 14:05")
        .example("datetostr(TIMESTAMP '2009-09-25 14:05:09', '')", "(empty)"),
    UDF_FUNCTION(datetostrlang, ret_cstring(kShort, Charset::Latin1),
                 {timestamp("ts"), cstring("format", kShort, Charset::Latin1), cstring("lang", kShort, Charset::Latin1)})
        .doc("datetostr with the English weekday and month names replaced by those of the language code lang; "
             "\"???\" for an unknown code. Cut at 255 bytes.")
        .example("datetostrlang(TIMESTAMP '2009-09-25 14:05:09', '%A, %d. %B %Y', 'de')", "Freitag, 25. September 2009")
        .example("datetostrlang(TIMESTAMP '2009-09-25 14:05:09', '%a %b', 'fr')", "Ven Sep"),
    UDF_FUNCTION(gformatd, ret_cstring(kShort, Charset::Latin1),
                 {cstring("format", kShort, Charset::Latin1), timestamp("ts")})
        .doc("ts formatted by the runs of d, m, y, h, n, s in format (dd.mm.yyyy hh:nn:ss; ddd, dddd, mmm, mmmm for "
             "German names); other characters are copied. Cut at 255 bytes.")
        .example("gformatd('dddd, d. mmmm yyyy', TIMESTAMP '2009-03-05 08:07:06')", "Donnerstag, 5. März 2009")
        .example("gformatd('dd.mm.yyyy hh:nn:ss', TIMESTAMP '2009-03-05 08:07:06')", "05.03.2009 08:07:06"))
