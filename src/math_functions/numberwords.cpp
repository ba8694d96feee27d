// numinwords: a number spelled out digit by digit, framed by asterisks as on a
// cheque: numinwords(123.45, 2, 'de') is "***eins-zwei-drei-Komma-vier-fünf***".
//
// x is written with ten decimals in the C locale (std::to_chars, whatever the
// process locale) into a working text of at most 31 characters, then cut
// after the requested decimals: 1.999 with 2 decimals is spelled from "1.99".
// A value with more than 20 characters before the point (and an infinity or
// NaN) does not fit and gives NULL. A negative value is written as the words
// of its magnitude with a minus sign before the first word, inside the
// asterisks: numinwords(-12.5, 1, 'uk') is "***-one-two-dot-five***".
#include "math_functions/numberwords.h"

#include <charconv>
#include <cmath>
#include <cstring>

#include "shared/language.h"
#include "udf/registry.h"

namespace udf::numwords {

// Latin-1 bytes. Each escape ends its literal, so that a following letter
// cannot be read as a further hex digit.
const char* const NUM[kLanguages * kWordsPerLanguage] = {
    // uk
    "zero",
    "one",
    "two",
    "three",
    "four",
    "five",
    "six",
    "seven",
    "eight",
    "nine",
    "dot",
    // de
    "null",
    "eins",
    "zwei",
    "drei",
    "vier",
    "f\xFC"
    "nf",
    "sechs",
    "sieben",
    "acht",
    "neun",
    "Komma",
    // fr
    "z\xE9"
    "ro",
    "un",
    "deux",
    "trois",
    "quatre",
    "cinq",
    "six",
    "sept",
    "huit",
    "neuf",
    "virgule",
    // it
    "zero",
    "uno",
    "due",
    "tre",
    "quattro",
    "cinque",
    "sei",
    "sette",
    "otto",
    "nove",
    "virgola",
    // es
    "cero",
    "uno",
    "dos",
    "tres",
    "cuatro",
    "cinco",
    "seis",
    "siete",
    "ocho",
    "nueve",
    "coma",
    // pt
    "zero",
    "um",
    "duas",
    "tr\xEA"
    "s",
    "quatro",
    "cinco",
    "seis",
    "sete",
    "oito",
    "nove",
    ",",
    // nl
    "nul",
    "een",
    "twee",
    "drie",
    "vier",
    "vijf",
    "zes",
    "zeven",
    "acht",
    "negen",
    ",",
    // no
    "null",
    "en",
    "to",
    "tre",
    "fire",
    "fem",
    "seks",
    "syv",
    "\xE5"
    "tte",
    "ni",
    ",",
    // se
    "noll",
    "en",
    "tv\xE5",
    "tre",
    "fyra",
    "fem",
    "sex",
    "sju",
    "\xE5"
    "tta",
    "nio",
    ",",
    // dk
    "nul",
    "en",
    "to",
    "tre",
    "fire",
    "fem",
    "seks",
    "syv",
    "otte",
    "ni",
    ",",
    // fi
    "nolla",
    "yksi",
    "kaksi",
    "kolme",
    "nelj\xE4",
    "viisi",
    "kuusi",
    "seitsem\xE4"
    "n",
    "kahdeksan",
    "yhdeks\xE4"
    "n",
    ",",
    // hu
    "nulla",
    "egy",
    "ketto~",
    "h\xE1"
    "rom",
    "n\xE9"
    "gy",
    "\xF6"
    "t",
    "hat",
    "h\xE9"
    "t",
    "nyolc",
    "kilenc",
    ",",
    // ie
    "n\xE1"
    "id",
    "a haon",
    "a d\xF3",
    "a tr\xED",
    "a ceathair",
    "a c\xFA"
    "ig",
    "a s\xE9",
    "a seacht",
    "a hocht",
    "a naoi",
    ",",
    // ee
    "null",
    "\xFC"
    "ks",
    "kaks",
    "kolm",
    "neli",
    "viis",
    "kuus",
    "seitse",
    "kaheksa",
    "\xFC"
    "heksa",
    ",",
    // is
    "n\xFA"
    "ll",
    "einn",
    "tveir",
    "\xFE"
    "r\xED"
    "r",
    "fj\xF3"
    "rir",
    "fimm",
    "sex",
    "sj\xF6",
    "\xE1"
    "tta",
    "n\xED"
    "u",
    ",",
    // al
    "zero",
    "nj\xEB",
    "dy",
    "tre",
    "kat\xEB"
    "r",
    "pes\xEB",
    "gjasht\xEB",
    "shtat\xEB",
    "tet\xEB",
    "n\xEB"
    "nt\xEB",
    ",",
    // va
    "NVLLVS",
    "VNVS",
    "DVO",
    "TRES",
    "QVATTVOR",
    "QVINQVE",
    "SEX",
    "SEPTEM",
    "OCTO",
    "NOVEM",
    ",",
    // v1
    "nullus",
    "unus",
    "duo",
    "tres",
    "quattuor",
    "quinque",
    "sex",
    "septem",
    "octo",
    "novem",
    ",",
    // c1
    "zero",
    "un",
    "dos",
    "tres",
    "quatre",
    "cinc",
    "sis",
    "set",
    "vuit",
    "nou",
    ",",
    // s1
    "nocht",
    "ane",
    "twa",
    "three",
    "fower",
    "five",
    "sax",
    "sieven",
    "aicht",
    "nine",
    ",",
    // s2
    "neoni",
    "aon",
    "dh\xE0",
    "tr\xEC",
    "ceithir",
    "c\xF2"
    "ig",
    "sia",
    "seachd",
    "ochd",
    "naoi",
    ",",
    // w1
    "dim",
    "un",
    "dau",
    "tri",
    "pedwar",
    "pump",
    "chwech",
    "saith",
    "wyth",
    "naw",
    ",",
    // b1: the apostrophes of six are the single byte 0x92 (Windows-1252's
    // right single quotation mark)
    "mann",
    "unan",
    "daou",
    "tri",
    "pevar",
    "pemp",
    "c\x92"
    "hwec\x92"
    "h",
    "seizh",
    "eizh",
    "nav",
    ",",
    // b2
    "zero",
    "bat",
    "bi",
    "hiru",
    "lau",
    "bost",
    "sei",
    "zazpi",
    "zortzi",
    "bederatzi",
    ",",
    // n1
    "null",
    "ein",
    "to",
    "tri",
    "fire",
    "fem",
    "seks",
    "syv",
    "\xE5"
    "tte",
    "ni",
    ",",
    // za
    "nul",
    "een",
    "twee",
    "drie",
    "vier",
    "vyf",
    "ses",
    "sewe",
    "agt",
    "nege",
    ",",
    // fo
    "null",
    "ein",
    "tveir",
    "tr\xED"
    "ggir",
    "f\xFD"
    "ra",
    "fimm",
    "seks",
    "sjey",
    "\xE1"
    "tta",
    "n\xED"
    "ggju",
    ",",
    // lu
    "null",
    "eent",
    "zwee",
    "dr\xE4"
    "i",
    "v\xE9"
    "ier",
    "f\xEB"
    "nnef",
    "sechs",
    "siwen",
    "aacht",
    "n\xE9"
    "ng",
    ",",
    // w2
    "z\xE9"
    "r\xF4",
    "onk",
    "deus",
    "troes",
    "cwate",
    "c\xE9"
    "nk",
    "sh\xEE"
    "jh",
    "set",
    "\xFB"
    "t",
    "no\xFB"
    "v",
    ",",
};

}  // namespace udf::numwords

using namespace udf::numwords;

namespace {

// Ten decimals, 20 characters before the point at most.
constexpr int kWorkingText = 31;
constexpr int kMaxDecimals = 10;

}  // namespace

UDF_EXPORT char* numinwords(const double* x, const ISC_LONG* decimals, const char* language) {
    if (udf::any_null(x, decimals, language)) return nullptr;
    // "inf" and "nan" have no digits to spell.
    if (!std::isfinite(*x)) return nullptr;
    const int d = *decimals < 0 ? 0 : *decimals > kMaxDecimals ? kMaxDecimals : *decimals;
    // -0 is written as 0: only a value below zero carries a minus sign.
    const double v = *x + 0.0;
    char work[kWorkingText];
    const auto [end, ec] = std::to_chars(work, work + kWorkingText, v, std::chars_format::fixed, kMaxDecimals);
    if (ec != std::errc{}) return nullptr;
    // Cut after the d-th decimal, or at the point itself for d = 0.
    const char* stop = end;
    if (const void* point = std::memchr(work, '.', static_cast<std::size_t>(end - work)))
        stop = static_cast<const char*>(point) + (d ? d + 1 : 0);

    const int lang = decode_language(language);
    if (lang < 0) return udf::result_string("???", 3);
    const char* const* words = NUM + lang * kWordsPerLanguage;

    char* r = static_cast<char*>(udf::result_alloc(kResultBuffer));
    if (!r) return nullptr;
    char* o = r;
    std::memcpy(o, "***", 3), o += 3;
    const char* p = work;
    if (*p == '-') *o++ = *p++;
    for (bool first = true; p < stop; ++p, first = false) {
        if (!first) *o++ = '-';
        const char* w = (*p == '.' || *p == ',') ? words[10] : words[*p - '0'];
        const std::size_t n = std::strlen(w);
        std::memcpy(o, w, n), o += n;
    }
    std::memcpy(o, "***", 4);
    return r;
}

UDF_REGISTER(
    UDF_FUNCTION(numinwords, ret_cstring(kDeclaredLength), {dbl("x"), integer("digits"), cstring("lang", kShort)})
        .doc("x spelled out digit by digit in the words of the language code lang (uk, us, de, fr, ... as for the "
             "date names), cut after digits (0 to 10) decimal digits and framed by asterisks; a negative x gets \"-\" "
             "before the first word; \"???\" for an unknown code; NULL above 20 characters before the point.")
        .example("numinwords(123.45, 2, 'de')", "***eins-zwei-drei-Komma-vier-fünf***")
        .example("numinwords(7, 0, 'fr')", "***sept***")
        .example("numinwords(-12.5, 1, 'uk')", "***-one-two-dot-five***")
        .example("numinwords(5, 2, 'xx')", "???"))
