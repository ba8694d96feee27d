// The call frame shared by udflib and fileudf: value types, the export macro,
// SQL NULL tests and result allocation.
#pragma once

#include <ib_util.h>
#include <ibase.h>

#include <climits>
#include <cstddef>
#include <cstdlib>
#include <cstring>

// Every SQL function and every shared internal routine is exported under its
// plain C name; everything else stays hidden (-fvisibility=hidden).
#define UDF_EXPORT extern "C" __attribute__((visibility("default")))

static_assert(sizeof(ISC_LONG) == 4, "ISC_LONG must be 32 bits");
static_assert(sizeof(ISC_QUAD) == 8, "a timestamp is 8 bytes");
static_assert(sizeof(ISC_DATE) == 4 && sizeof(ISC_TIME) == 4);

namespace udf {

// The longest text a client can fetch from a column: Firebird caps every
// fetched VARCHAR at 32,765 bytes (a CSTRING(32767) result is usable inside
// a statement but fails at the fetch once longer than that). Every text
// result is declared at most this long, and string results whose length is
// driven by a caller's count or width and would exceed it are answered with
// a NULL result instead of a text no client could read.
inline constexpr std::size_t kMaxCString = 32765;

// A result that can outgrow every declaration is handed over cut to
// kOverlongResult bytes, one beyond the longest CSTRING, so the engine raises
// its own "string right truncation" for every over-long text (the engine
// measures a CSTRING result in 16 bits: 65,536 bytes or more would otherwise
// reach the caller cut to its length modulo 65,536, without an error).
inline constexpr std::size_t kOverlongResult = kMaxCString + 1;

// The engine drops the bytes beyond a declared length without a word when
// they are blanks (SQL's rule for trailing spaces). So that an over-long text
// ending in blanks is refused like any other, the one byte kept beyond the
// longest CSTRING is made non-blank; the text is never delivered. s holds the
// n bytes of a result.
inline void mark_overlong_result(char* s, std::size_t n) {
    if (n > kMaxCString && s[kMaxCString] == ' ') s[kMaxCString] = '~';
}

// Cuts a NUL-terminated result text in place as above; s holds the text.
inline void cut_overlong_result(char* s) {
    if (strnlen(s, kOverlongResult) == kOverlongResult) {
        s[kOverlongResult] = '\0';
        mark_overlong_result(s, kOverlongResult);
    }
}

// The declared length of the UTF-8 text results, in characters (4 bytes each).
inline constexpr std::size_t kMaxUtf8Chars = 8191;

// The engine measures a UTF-8 result twice: its bytes against the declared
// 32,764 (a cut inside a character is "Malformed string") and its characters
// against 8,191 (an excess of blanks is dropped without an error). A result
// of more characters is therefore handed over as its first 8,191 characters
// and a '~': 8,192 characters in at most 32,765 bytes, whose byte beyond
// 32,764 starts a character, so either measure meets "string right
// truncation". s holds the n bytes of a well-formed text and its NUL.
inline void cut_overlong_utf8(char* s, std::size_t n) {
    std::size_t chars = 0;
    for (std::size_t i = 0; i < n; ++i) {
        if ((static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) continue;
        if (chars++ == kMaxUtf8Chars) {
            s[i] = '~';
            s[i + 1] = '\0';
            return;
        }
    }
}

// The server's dates: day numbers (days since 1858-11-17) of 0001-01-01 and
// 9999-12-31, and the time of day in units of 1/10000 s below 24:00.
inline constexpr ISC_LONG kFirstDay = -678575;
inline constexpr ISC_LONG kLastDay = 2973483;
inline constexpr ISC_ULONG kTimeUnitsPerDay = 864000000u;

// A timestamp or time of day no SQL value is: the server never makes one,
// but it hands on what a client binds, unchecked, to a legacy function.
inline bool out_of_range(const ISC_QUAD* ts) {
    return ts && (ts->gds_quad_high < kFirstDay || ts->gds_quad_high > kLastDay || ts->gds_quad_low >= kTimeUnitsPerDay);
}
inline bool out_of_range(const ISC_TIME* t) { return t && *t >= kTimeUnitsPerDay; }

// An argument that gives a NULL result: an SQL NULL, and also a timestamp or
// time of day out of range, so that every function reading one answers NULL
// for it rather than a number computed from it.
template <class P>
inline bool null_argument(const P* p) {
    return p == nullptr;
}
inline bool null_argument(const ISC_QUAD* ts) { return !ts || out_of_range(ts); }
inline bool null_argument(const ISC_TIME* t) { return !t || out_of_range(t); }

// True when any of the given arguments gives a NULL result (above).
template <class... P>
inline bool any_null(const P*... p) {
    return (null_argument(p) || ...);
}

// A result buffer from ib_util_malloc. In the legacy libraries that is the
// server's allocator, and the server owns the buffer once returned (FREE_IT);
// in the UDR modules ib_util_malloc is the module's own malloc, and the
// binding copies the result into the output message and frees it. nullptr
// when the size is out of range or there is no memory; callers answer NULL.
inline void* result_alloc(std::size_t n) {
    if (n == 0 || n > static_cast<std::size_t>(LONG_MAX)) return nullptr;
    return ib_util_malloc(static_cast<long>(n));
}

template <class T>
inline T* result_new() {
    return static_cast<T*>(result_alloc(sizeof(T)));
}

// The allocation flag of the intern_ routines (their int argument): where the
// text they return is allocated.
inline constexpr int kServerResult = 1;   // a result buffer for the server (ib_util_malloc)
inline constexpr int kWorkingMemory = 0;  // working memory the caller releases with free()

// Allocation for the intern_ routines: any nonzero flag is kServerResult.
inline void* flag_alloc(int for_server, std::size_t n) {
    if (for_server) return result_alloc(n);
    if (n == 0) return nullptr;
    return std::malloc(n);
}

// A string result buffer of n bytes of text and its NUL; the text is the
// caller's to fill (the NUL at n is set). nullptr when no memory.
inline char* result_chars(std::size_t n) {
    auto* r = static_cast<char*>(result_alloc(n + 1));
    if (r) r[n] = '\0';
    return r;
}

// A string result buffer holding the n bytes at p and a NUL.
inline char* result_string(const char* p, std::size_t n) {
    char* r = result_chars(n);
    if (r && n) std::memcpy(r, p, n);
    return r;
}

// A newly allocated result holding one value (INTEGER, DOUBLE PRECISION ...).
template <class T>
inline T* result_value(T v) {
    T* r = result_new<T>();
    if (r) *r = v;
    return r;
}

}  // namespace udf

#include <ctime>

// Broken-down time to a new 8-byte timestamp result buffer (isc_encode_date).
// A day beyond the month's length counts on into the next month. NULL when
// no memory can be had. udflib only: it needs the client library.
UDF_EXPORT ISC_QUAD* gen_ib_date(const struct tm* t);
