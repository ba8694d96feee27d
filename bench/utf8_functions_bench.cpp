// In-process cost of the UTF-8 functions beside their single-byte twins, on
// Latin and Cyrillic text of 30, 3,000 and 30,000 characters: UTF-8 for the
// u_ functions, the same text as Latin-1 (Windows-1251 for Cyrillic) for the
// single-byte ones. Bytes per second count characters, so the figures compare
// across sizes and encodings. Also the conversions alone, in one pass as the
// family does them and in ICU's two passes (a pre-flight for the length).
// The results are freed with free(): outside the engine ib_util_malloc is
// malloc.
#include <benchmark/benchmark.h>
#include <unicode/ustring.h>

#include <cstdlib>
#include <string>

#include "string_functions/case.h"
#include "string_functions/padding.h"
#include "string_functions/replace.h"
#include "string_functions/substrings.h"
#include "utf8_functions/case.h"
#include "utf8_functions/core.h"
#include "utf8_functions/padding.h"
#include "utf8_functions/replace.h"

namespace {

// A text of n characters in UTF-8 and in its single-byte form, with a search
// text found once per sentence and its upper-case form.
struct Text {
    std::string utf8, bytes;
    std::string half8, half1;  // the first half of the characters
    std::string find8, FIND8, repl8, fill8;
    std::string find1, FIND1, repl1, fill1;
    ISC_LONG chars = 0;
};

std::u16string to16(const std::string& s) {
    std::u16string u(s.size(), u'\0');
    int32_t len = 0;
    UErrorCode err = U_ZERO_ERROR;
    u_strFromUTF8(u.data(), static_cast<int32_t>(u.size()), &len, s.c_str(), -1, &err);
    u.resize(static_cast<std::size_t>(len));
    return u;
}

// Latin-1, or Windows-1251 for Cyrillic letters (А..я, Ё, ё).
std::string single_byte(const std::string& s) {
    std::string r;
    for (char16_t c : to16(s)) {
        if (c < 0x100) r += static_cast<char>(c);
        else if (c >= 0x410 && c <= 0x44F) r += static_cast<char>(0xC0 + (c - 0x410));
        else if (c == 0x401) r += '\xA8';
        else if (c == 0x451) r += '\xB8';
        else r += '?';
    }
    return r;
}

std::string first_chars(const std::string& unit, std::size_t n) {
    const std::u16string u = to16(unit);
    std::u16string all;
    while (all.size() < n) all += u;
    all.resize(n);
    std::string r(4 * n + 1, '\0');
    int32_t len = 0;
    UErrorCode err = U_ZERO_ERROR;
    u_strToUTF8(r.data(), static_cast<int32_t>(r.size()), &len, all.c_str(), static_cast<int32_t>(all.size()), &err);
    r.resize(static_cast<std::size_t>(len));
    return r;
}

Text make(bool cyrillic, std::size_t n) {
    Text t;
    if (cyrillic) {
        t.utf8 = first_chars("Съешь же ещё этих мягких французских булок, лиса, да выпей чаю. ", n);
        t.find8 = "лиса", t.FIND8 = "ЛИСА", t.repl8 = "волк", t.fill8 = "жу";
    } else {
        t.utf8 = first_chars("The quick brown fox jumps over the lazy dog, Müller straße élan. ", n);
        t.find8 = "fox", t.FIND8 = "FOX", t.repl8 = "wolf", t.fill8 = "ab";
    }
    t.bytes = single_byte(t.utf8);
    t.half8 = first_chars(cyrillic ? "Съешь же ещё этих мягких французских булок, лиса, да выпей чаю. "
                                   : "The quick brown fox jumps over the lazy dog, Müller straße élan. ",
                          n / 2);
    t.half1 = single_byte(t.half8);
    t.find1 = single_byte(t.find8), t.FIND1 = single_byte(t.FIND8);
    t.repl1 = single_byte(t.repl8), t.fill1 = single_byte(t.fill8);
    t.chars = static_cast<ISC_LONG>(n);
    return t;
}

template <class T>
void consume(T* r) {
    benchmark::DoNotOptimize(r);
    std::free(r);
}

using Body = void (*)(const Text&, bool cyrillic);

void add(const std::string& name, Body body) {
    for (bool cyr : {false, true}) {
        for (std::size_t n : {30u, 3000u, 30000u}) {
            const std::string full = name + (cyr ? "/cyrillic/" : "/latin/") + std::to_string(n);
            benchmark::RegisterBenchmark(full.c_str(), [body, cyr, n](benchmark::State& st) {
                const Text t = make(cyr, n);
                for (auto _ : st) body(t, cyr);
                st.SetBytesProcessed(static_cast<int64_t>(st.iterations()) * static_cast<int64_t>(n));
            });
        }
    }
}

const ISC_LONG kOne = 1, kZero = 0;

// The round trip UTF-8 -> UTF-16 -> UTF-8 as ICU's pre-flight and fill.
void two_pass_round_trip(const std::string& s) {
    UErrorCode err = U_ZERO_ERROR;
    int32_t units = 0;
    u_strFromUTF8WithSub(nullptr, 0, &units, s.c_str(), -1, 0xFFFD, nullptr, &err);
    auto* u = static_cast<UChar*>(std::malloc((static_cast<std::size_t>(units) + 1) * sizeof(UChar)));
    err = U_ZERO_ERROR;
    u_strFromUTF8WithSub(u, units, nullptr, s.c_str(), -1, 0xFFFD, nullptr, &err);
    u[units] = 0;
    int32_t bytes = 0;
    err = U_ZERO_ERROR;
    u_strToUTF8WithSub(nullptr, 0, &bytes, u, units, 0xFFFD, nullptr, &err);
    auto* r = static_cast<char*>(std::malloc(static_cast<std::size_t>(bytes) + 1));
    err = U_ZERO_ERROR;
    u_strToUTF8WithSub(r, bytes, nullptr, u, units, 0xFFFD, nullptr, &err);
    r[bytes] = '\0';
    std::free(u);
    consume(r);
}

const int registered = [] {
    add("u_upper", [](const Text& t, bool) { consume(u_upper(t.utf8.c_str())); });
    add("upper_rupper", [](const Text& t, bool cyr) { consume(cyr ? rupper(t.bytes.c_str()) : upper(t.bytes.c_str())); });
    add("u_lower", [](const Text& t, bool) { consume(u_lower(t.utf8.c_str())); });
    add("lower_rlower", [](const Text& t, bool cyr) { consume(cyr ? rlower(t.bytes.c_str()) : lower(t.bytes.c_str())); });
    add("u_replacestring_exact", [](const Text& t, bool) {
        consume(u_replacestring(t.utf8.c_str(), t.find8.c_str(), t.repl8.c_str(), &kOne, &kZero));
    });
    add("replacestring_exact", [](const Text& t, bool) {
        consume(replacestring(t.bytes.c_str(), t.find1.c_str(), t.repl1.c_str(), &kOne, &kZero));
    });
    add("u_replacestring_folded", [](const Text& t, bool) {
        consume(u_replacestring(t.utf8.c_str(), t.FIND8.c_str(), t.repl8.c_str(), &kOne, &kOne));
    });
    add("replacestring_folded", [](const Text& t, bool) {
        consume(replacestring(t.bytes.c_str(), t.FIND1.c_str(), t.repl1.c_str(), &kOne, &kOne));
    });
    // Padding from half the text to its full length.
    add("u_padleft", [](const Text& t, bool) { consume(u_padleft(t.half8.c_str(), t.fill8.c_str(), &t.chars)); });
    add("padleft", [](const Text& t, bool) { consume(padleft(t.half1.c_str(), t.fill1.c_str(), &t.chars)); });
    add("u_stringlength", [](const Text& t, bool) { consume(u_stringlength(t.utf8.c_str())); });
    add("stringlength", [](const Text& t, bool) { consume(stringlength(t.bytes.c_str())); });
    add("convert_one_pass", [](const Text& t, bool) {
        UChar* u = utf82uchar(t.utf8.c_str(), -1, nullptr);
        consume(uchar2utf8(u, 0));
        std::free(u);
    });
    add("convert_two_pass", [](const Text& t, bool) { two_pass_round_trip(t.utf8); });
    return 0;
}();

}  // namespace
