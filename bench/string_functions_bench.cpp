// In-process cost of the substring, padding and trimming functions, on a short
// (16-byte) and a 30 KB input, each beside its libc equivalent where one exists.
// The results are freed with free(): outside the engine ib_util_malloc is malloc.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "string_functions/padding.h"
#include "string_functions/substrings.h"
#include "udf/frame.h"

namespace {

// These two lengths make quarter and half exact: 4 and 8 for the short input, 7500 and 15000 for
// the long one. Inputs needs a length of at least 3, because its text ends in a three-letter tail.
constexpr ISC_LONG kShortLen = 16;
// Also sizes the static buffer in libc_memcpy, so it has to stay the larger of the two lengths.
constexpr ISC_LONG kLongLen = 30000;

// Inputs of length n, built once per benchmark.
struct Inputs {
    // Fields rather than temporaries, because the functions under test take their numbers by
    // address.
    ISC_LONG n, quarter, half;
    std::string text;      // letters, ending in "xyz" (found only at the end)
    std::string padded;    // a quarter of blanks on each side
    std::string mixed;     // words, punctuation, digits and runs of commas
    std::string halftext;  // half the length, for padding to n
    explicit Inputs(ISC_LONG len) : n(len), quarter(len / 4), half(len / 2) {
        // i % 23 yields only 'a' to 'w', so no x, y or z occurs before the tail and a search for
        // "xyz" has to pass over the whole text.
        for (ISC_LONG i = 0; i < n - 3; ++i) text += static_cast<char>('a' + i % 23);
        text += "xyz";
        // Taking n - 2 * quarter letters keeps the total at n even when n is not divisible by 4.
        // For 16 that is 4 blanks, 8 letters, 4 blanks.
        padded = std::string(quarter, ' ') + text.substr(0, n - 2 * quarter) + std::string(quarter, ' ');
        const char* piece = "a,,,b-c 12/3 ";
        while (mixed.size() < static_cast<std::size_t>(n)) mixed += piece;
        // The loop appends whole 13-byte pieces and may overshoot: for 16 it stops at 26 bytes,
        // and this cuts the second piece down to "a,,".
        mixed.resize(n);
        halftext = text.substr(0, half);
    }
};

// Takes ownership of a heap result of either type, text or number. The libc references that
// allocate pass through here too, so the cost of free() is counted on both sides.
template <class T>
void consume(T* r) {
    // Must come before the free: it makes the pointer observable, so the compiler cannot drop the
    // work that produced it.
    benchmark::DoNotOptimize(r);
    std::free(r);
}

using Body = std::function<void(const Inputs&)>;

// Registers one benchmark per length, such as "mid/16" and "mid/30000". The inner lambda runs long
// after add has returned, so it captures body and len by value; Inputs is built inside it but
// ahead of the timed loop.
void add(const char* name, Body body) {
    for (ISC_LONG len : {kShortLen, kLongLen}) {
        const std::string full = std::string(name) + "/" + std::to_string(len);
        benchmark::RegisterBenchmark(full.c_str(), [body, len](benchmark::State& st) {
            const Inputs in(len);
            for (auto _ : st) body(in);
            // Credits len bytes per call whatever the body touches: mid at 30000 is asked for
            // 15000 bytes but counts as 30000. Compare rates between entries that do the same
            // work.
            st.SetBytesProcessed(static_cast<std::int64_t>(st.iterations()) * len);
        });
    }
}

// For calls without a length: no size suffix, no Inputs and no byte rate, only time per call.
void add_once(const char* name, std::function<void()> body) {
    benchmark::RegisterBenchmark(name, [body](benchmark::State& st) {
        for (auto _ : st) body();
    });
}

// The initialiser runs during static initialisation, so every benchmark is registered before main
// starts. The variable itself only gives the lambda a reason to run.
const int registered = [] {
    // ---- substrings, beside malloc + memcpy of the same bytes ----
    add("mid", [](const Inputs& in) { consume(mid(in.text.c_str(), &in.quarter, &in.half)); });
    add("strcopy", [](const Inputs& in) { consume(strcopy(in.text.c_str(), &in.quarter, &in.half)); });
    add("mid1", [](const Inputs& in) { consume(mid1(in.text.c_str(), &in.quarter, &in.half)); });
    // The slice stays inside the text: offset 4 plus 8 bytes ends at 12 of 16. The extra byte is
    // for the terminator.
    add("libc_malloc_memcpy", [](const Inputs& in) {
        auto* r = static_cast<char*>(std::malloc(in.half + 1));
        std::memcpy(r, in.text.c_str() + in.quarter, in.half);
        r[in.half] = '\0';
        consume(r);
    });
    add("libc_memcpy", [](const Inputs& in) {
        // Static, so no allocation is timed; the gap to libc_malloc_memcpy is the price of the
        // heap buffer and terminator.
        static char buf[kLongLen + 1];
        std::memcpy(buf, in.text.c_str() + in.quarter, in.half);
        benchmark::DoNotOptimize(buf);
    });
    add("left", [](const Inputs& in) { consume(left(in.text.c_str(), &in.half)); });
    add("right", [](const Inputs& in) { consume(right(in.text.c_str(), &in.half)); });

    // ---- positions (pattern only at the end), beside strstr ----
    add("strpos", [](const Inputs& in) { consume(strpos("xyz", in.text.c_str())); });
    add("strsub", [](const Inputs& in) { consume(strsub("xyz", in.text.c_str())); });
    add("strsubnull", [](const Inputs& in) { consume(strsubnull("xyz", in.text.c_str())); });
    // The text comes first here and the pattern second, the reverse of strpos, strsub and
    // strsubnull. Both are character pointers, so a swap would still compile.
    add("substr", [](const Inputs& in) { consume(substr(in.text.c_str(), "xyz")); });
    add("substrnull", [](const Inputs& in) { consume(substrnull(in.text.c_str(), "xyz")); });
    // strstr returns a pointer into in.text, which must not reach free(), so consume is bypassed.
    add("libc_strstr", [](const Inputs& in) { benchmark::DoNotOptimize(std::strstr(in.text.c_str(), "xyz")); });

    // ---- repetition and length ----
    add("strrepeat", [](const Inputs& in) { consume(strrepeat("abc", &in.quarter)); });
    add("strofchar", [](const Inputs& in) { consume(strofchar("x", &in.n)); });
    add("space", [](const Inputs& in) { consume(space(&in.n)); });
    add("libc_malloc_memset", [](const Inputs& in) {
        auto* r = static_cast<char*>(std::malloc(in.n + 1));
        std::memset(r, ' ', in.n);
        r[in.n] = '\0';
        consume(r);
    });
    add("stringlength", [](const Inputs& in) { consume(stringlength(in.text.c_str())); });
    // Returns a plain value, whereas the stringlength figure also includes allocating and freeing
    // its result.
    add("libc_strlen", [](const Inputs& in) { benchmark::DoNotOptimize(std::strlen(in.text.c_str())); });
    add("r_c", [](const Inputs& in) { benchmark::DoNotOptimize(r_c(const_cast<char*>(in.text.c_str()))); });

    // ---- padding from half the length to the full length ----
    add("padright", [](const Inputs& in) { consume(padright(in.halftext.c_str(), "-+", &in.n)); });
    add("r_padright", [](const Inputs& in) { consume(r_padright(in.halftext.c_str(), &in.n, "-+")); });
    add("padleft", [](const Inputs& in) { consume(padleft(in.halftext.c_str(), "-+", &in.n)); });
    add("r_padleft", [](const Inputs& in) { consume(r_padleft(in.halftext.c_str(), &in.n, "-+")); });
    add("padcenter", [](const Inputs& in) { consume(padcenter(in.halftext.c_str(), "-+", &in.n)); });
    // Same job as padleft above, but with a one-byte fill instead of two.
    add("padleft_fill1", [](const Inputs& in) { consume(padleft(in.halftext.c_str(), "0", &in.n)); });

    // ---- trimming, collapsing, stripping ----
    add("ltrim", [](const Inputs& in) { consume(ltrim(in.padded.c_str())); });
    add("rtrim", [](const Inputs& in) { consume(rtrim(in.padded.c_str())); });
    add("lrtrim", [](const Inputs& in) { consume(lrtrim(in.padded.c_str())); });
    add("repeattrim", [](const Inputs& in) { consume(repeattrim(in.mixed.c_str(), ",")); });
    // Of the 13 bytes in each piece of mixed, 7 are in this set (three commas, two blanks, a
    // hyphen, a slash) and 6 are not.
    add("stripstring", [](const Inputs& in) { consume(stripstring(in.mixed.c_str(), "- ,/")); });
    add("stripstringhold", [](const Inputs& in) { consume(stripstringhold(in.mixed.c_str(), "- ,/")); });
    add("digits", [](const Inputs& in) { consume(digits(in.mixed.c_str())); });
    add("strrm", [](const Inputs& in) { consume(strrm(in.text.c_str(), &in.half)); });
    add("libc_malloc_strcpy", [](const Inputs& in) {
        // Measured inside the timed body, since the functions under test also receive only a
        // pointer. Copying n + 1 bytes brings the terminator along.
        const std::size_t n = std::strlen(in.text.c_str());
        auto* r = static_cast<char*>(std::malloc(n + 1));
        std::memcpy(r, in.text.c_str(), n + 1);
        consume(r);
    });

    // ---- size-independent ----
    add_once("findchar", [] { benchmark::DoNotOptimize(findchar('j', "abcdefghij")); });
    add_once("libc_strchr", [] { benchmark::DoNotOptimize(std::strchr("abcdefghij", 'j')); });
    add_once("sqm", [] { consume(sqm()); });
    add_once("dqm", [] { consume(dqm()); });
    add_once("nbsp", [] { consume(nbsp()); });
    add_once("tab", [] { consume(tab()); });
    add_once("lf", [] { consume(lf()); });
    add_once("crlf", [] { consume(crlf()); });
    add_once("character", [] {
        // A local, because character takes its argument by address; 321 is more than one byte can
        // hold.
        const ISC_LONG n = 321;
        consume(character(&n));
    });
    return 0;
}();

}  // namespace
