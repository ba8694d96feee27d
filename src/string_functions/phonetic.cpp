// Phonetic and sort keys of single-byte Latin-1 text: soundex (English names),
// gsoundex (German names), keyup (accent-free upper-case key), collatebr
// (accent folding) and telefonnr (normalised, maskable telephone number).
// Any NULL argument gives NULL.
#include "string_functions/phonetic.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "string_functions/case.h"
#include "udf/registry.h"

namespace {

// ---- soundex ----

// Soundex digit of an ASCII letter in either case, 0 for bytes without one.
constexpr char soundex_code(unsigned char c) {
    switch (c | 0x20) {  // fold ASCII letters to lower case; other bytes match no case
        case 'b':
        case 'f':
        case 'p':
        case 'v': return '1';
        case 'c':
        case 'g':
        case 'j':
        case 'k':
        case 'q':
        case 's':
        case 'x':
        case 'z': return '2';
        case 'd':
        case 't': return '3';
        case 'l': return '4';
        case 'm':
        case 'n': return '5';
        case 'r': return '6';
        default: return 0;
    }
}
// '|' 0x20 must not turn a non-letter into a letter that has a code.
static_assert(soundex_code('@') == 0 && soundex_code('[') == 0 && soundex_code('\x42' | 0x80) == 0);

// ---- gsoundex tables (Latin-1 bytes) ----

constexpr char GueltigeZeichen2[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ\xC4\xD6\xDC";
constexpr char TabGruppenVon[] = "SCSZCZTZTSDSKSQUPFPHUEAEOEEIEYEUAUOU";
constexpr char TabGruppenNach[] = "C C C C C C X KVV V Y E \xD6 AYAYOYA@@ ";
constexpr char TabErsVon[] =
    "ZKGQ\xC4\xDCIJ\xDF"
    "FWPT@\xC1\xC0\xC8\xC9\xDA\xD9\xD2\xD3\xCD\xCC";
constexpr char TabErsNach[] = "CCCCEYYYSVVBDUAAEEUUOOYY";
constexpr char GueltigeZeichen1[] = "ABCDLMNORSUVWXY\xD6";
static_assert(sizeof TabGruppenVon == 37 && sizeof TabGruppenNach == 37);
static_assert(sizeof TabErsVon == 25 && sizeof TabErsNach == 25);

struct ByteSet {
    bool has[256] = {};
};

constexpr ByteSet byte_set(const char* chars) {
    ByteSet s{};
    for (; *chars; ++chars) s.has[static_cast<unsigned char>(*chars)] = true;
    return s;
}

constexpr ByteSet kValid2 = byte_set(GueltigeZeichen2);
constexpr ByteSet kValid1 = byte_set(GueltigeZeichen1);

// The single-byte replacements as a full table (identity elsewhere).
struct ByteMap {
    unsigned char to[256] = {};
};

constexpr ByteMap single_map() {
    ByteMap m{};
    for (unsigned i = 0; i < 256; ++i) m.to[i] = static_cast<unsigned char>(i);
    for (std::size_t i = 0; TabErsVon[i]; ++i)
        m.to[static_cast<unsigned char>(TabErsVon[i])] = static_cast<unsigned char>(TabErsNach[i]);
    return m;
}

constexpr ByteMap kSingle = single_map();

// Keeps the bytes of k[0..n) that are in set, closing the gaps; the new length.
std::size_t keep_only(char* k, std::size_t n, const ByteSet& set) {
    std::size_t m = 0;
    for (std::size_t i = 0; i < n; ++i) {  // without a branch: names mix kept and dropped bytes
        const char c = k[i];
        k[m] = c;
        m += set.has[static_cast<unsigned char>(c)];
    }
    return m;
}

// Every group is two ASCII capitals: a 26 x 26 table gives the group index
// (or -1) of a pair in one look-up.
struct GroupTable {
    signed char at[26][26];
};

constexpr GroupTable group_table() {
    GroupTable t{};
    for (auto& row : t.at)
        for (auto& v : row) v = -1;
    for (int g = 0; g < 18; ++g)
        t.at[TabGruppenVon[2 * g] - 'A'][TabGruppenVon[2 * g + 1] - 'A'] = static_cast<signed char>(g);
    return t;
}

constexpr GroupTable kGroups = group_table();

// Index of the group formed by (a, b), or -1.
int group_of(char a, char b) {
    if (a < 'A' || a > 'Z' || b < 'A' || b > 'Z') return -1;
    return kGroups.at[a - 'A'][b - 'A'];
}

// ---- keyup ----

// What an upper-case Latin-1 letter 0xC0..0xDF writes: up to two ASCII letters.
constexpr const char* kAccentFold[32] = {
    "A",  "A", "A", "A", "A", "A", "AE", "C",   // C0..C7  À Á Â Ã Ä Å Æ Ç
    "E",  "E", "E", "E", "I", "I", "I",  "I",   // C8..CF  È É Ê Ë Ì Í Î Ï
    "D",  "N", "O", "O", "O", "O", "O",  "",    // D0..D7  Ð Ñ Ò Ó Ô Õ Ö ×
    "OE", "U", "U", "U", "U", "Y", "",   "SS",  // D8..DF  Ø Ù Ú Û Ü Ý Þ ß
};

// ---- collatebr ----

constexpr ByteMap collate_map() {
    ByteMap m{};
    for (unsigned i = 0; i < 256; ++i) m.to[i] = static_cast<unsigned char>(i);
    struct R {
        unsigned from, to;
        char by;
    };
    constexpr R ranges[] = {{0xC0, 0xC5, 'A'}, {0xC7, 0xC7, 'C'}, {0xC8, 0xCB, 'E'}, {0xCC, 0xCF, 'I'},
                            {0xD1, 0xD1, 'N'}, {0xD2, 0xD6, 'O'}, {0xD9, 0xDC, 'U'}, {0xDD, 0xDD, 'Y'}};
    for (const R& r : ranges)
        for (unsigned b = r.from; b <= r.to; ++b) {
            m.to[b] = static_cast<unsigned char>(r.by);         // capital
            m.to[b + 0x20] = static_cast<unsigned char>(r.by);  // its small letter
        }
    m.to[0xFF] = 'Y';  // ÿ
    return m;
}

constexpr ByteMap kCollate = collate_map();

}  // namespace

UDF_EXPORT char* soundex(const char* s) {
    if (udf::any_null(s)) return nullptr;
    auto* r = static_cast<char*>(udf::result_alloc(6));
    if (!r) return nullptr;
    std::memcpy(r, " 0000", 6);
    if (s[0] == '\0') return r;
    r[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(s[0])));
    char last = r[0];
    int pos = 1;
    for (const char* p = s + 1; *p && pos < 5; ++p) {
        const char code = soundex_code(static_cast<unsigned char>(*p));
        if (code == 0 || code == last) continue;
        r[pos++] = code;
        last = code;
    }
    return r;
}

UDF_EXPORT char* gsoundex(const char* s) {
    if (udf::any_null(s)) return nullptr;
    // The key is built in place in upper's result buffer: it never grows.
    char* k = intern_upper(s, udf::kServerResult);
    if (!k) return nullptr;
    std::size_t m = keep_only(k, std::strlen(k), kValid2);
    for (std::size_t i = 0; i + 1 < m; ++i) {
        const int g = group_of(k[i], k[i + 1]);
        if (g < 0) continue;
        k[i] = TabGruppenNach[2 * g];
        k[i + 1] = TabGruppenNach[2 * g + 1];
    }
    for (std::size_t i = 0; i < m; ++i) k[i] = static_cast<char>(kSingle.to[static_cast<unsigned char>(k[i])]);
    m = keep_only(k, m, kValid1);
    std::size_t out = m > 0;  // the first byte always stays
    char prev = k[0];
    for (std::size_t i = 1; i < m; ++i) {
        const char c = k[i];
        k[out] = c;
        out += c != prev;
        prev = c;
    }
    k[out] = '\0';
    return k;
}

UDF_EXPORT char* keyup(const char* s, const ISC_LONG* maxlen) {
    if (udf::any_null(s, maxlen)) return nullptr;
    // At most two bytes are written per input byte, so a buffer beyond that
    // would never be filled: size it by what the key can reach.
    const std::size_t limit = std::min(static_cast<std::size_t>(std::max<ISC_LONG>(*maxlen, 0)), 2 * std::strlen(s));
    auto* r = static_cast<char*>(udf::result_alloc(limit + 1));
    if (!r) return nullptr;
    std::size_t n = 0;
    for (const char* p = s; *p && n < limit; ++p) {
        const unsigned char u = StringUpTab[static_cast<unsigned char>(*p)];
        if ((u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9')) {
            r[n++] = static_cast<char>(u);
        } else if (u >= 0xC0 && u <= 0xDF) {
            for (const char* f = kAccentFold[u - 0xC0]; *f && n < limit; ++f) r[n++] = *f;
        }
    }
    r[n] = '\0';
    return r;
}

UDF_EXPORT char* collatebr(const char* s) {
    if (udf::any_null(s)) return nullptr;
    const std::size_t n = std::strlen(s);
    auto* r = udf::result_chars(n);
    if (!r) return nullptr;
    udf::str::map_bytes(kCollate.to, r, s, n);
    return r;
}

UDF_EXPORT char* telefonnr(const char* s, const ISC_LONG* n) {
    if (udf::any_null(s, n)) return nullptr;
    const std::size_t len = std::strlen(s);
    const std::size_t mask = static_cast<std::size_t>(std::max<ISC_LONG>(*n, 0));
    // A mask longer than any CSTRING result could carry gets no buffer of that size.
    if (mask > udf::kMaxCString) return nullptr;
    auto* r = static_cast<char*>(udf::result_alloc(std::max(len, mask) + 1));
    if (!r) return nullptr;
    std::size_t k = 0;
    for (const char* p = s; *p; ++p)
        if ((*p >= '0' && *p <= '9') || (*p == '+' && k == 0)) r[k++] = *p;
    const std::size_t e = std::max(k, mask);
    std::memset(r + (e - mask), '*', mask);
    r[e] = '\0';
    return r;
}

UDF_REGISTER(
    UDF_FUNCTION(soundex, ret_cstring(5, Charset::Latin1), {cstring("text", kText, Charset::Latin1)})
        .doc("The Soundex key of an English name: the first character in upper case and four digits of the "
             "consonant groups that follow (0 for missing ones); the empty string gives ' 0000'.")
        .example("soundex('Robert')", "R1630")
        .example("soundex('Tymczak')", "T5200"),
    UDF_FUNCTION(gsoundex, ret_cstring(), {cstring("text", kText, Charset::Latin1)})
        .doc("A phonetic key of a German name, of variable length: names that sound alike (Meier, Mayer; Müller, "
             "Mueller) get the same key; a text without letters gives the empty string.")
        .example("gsoundex('Meier')", "MAYR")
        .example("gsoundex('Müller')", "MYLR"),
    UDF_FUNCTION(keyup, ret_cstring(), {cstring("text", kText, Charset::Latin1), integer("max_length")})
        .doc("A sort key of at most max_length bytes: the letters and digits of the text in upper case, accented "
             "letters without their accents (Æ as AE, ß as SS), every other byte left out.")
        .example("keyup('Müller-Lüdenscheidt', 10)", "MULLERLUDE")
        .example("keyup('straße', 100)", "STRASSE"),
    UDF_FUNCTION(collatebr, ret_cstring(), {cstring("text", kText, Charset::Latin1)})
        .doc("The text with accented Latin-1 vowels, Ç, Ñ and Ý (capital or small) replaced by their plain capital "
             "letter; every other byte stays.")
        .example("collatebr('ação')", "aCAo"),
    UDF_FUNCTION(telefonnr, ret_cstring(), {cstring("number", kText, Charset::Latin1), integer("hidden")})
        .doc("The digits of a telephone number (and a leading +) with the last hidden digits replaced by asterisks; "
             "a number shorter than hidden gives hidden asterisks.")
        .example("telefonnr('+12 (34) 567-890', 3)", "+1234567***")
        .example("telefonnr('+12 (34) 567-890', 0)", "+1234567890"))
