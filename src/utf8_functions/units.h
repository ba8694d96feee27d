// The working form of the UTF-8 functions: UTF-16 code units in a buffer that
// lives on the stack for short texts and on the heap for long ones, and the
// conversions between it and UTF-8 result buffers.
//
// Both conversions substitute U+FFFD: an ill-formed UTF-8 sequence reads as
// one U+FFFD (ICU's maximal-subpart rule), and a surrogate unit without its
// partner is written as U+FFFD, so every text these functions hand back is
// well-formed UTF-8. Each conversion is one ICU pass, never a pre-flight:
// a text of b UTF-8 bytes has at most b UTF-16 units, and u units need at
// most 3u UTF-8 bytes, so short texts go through stack buffers of those
// bounds. Long texts get buffers near their size instead: the units that
// well-formed UTF-8 makes are counted from its bytes (ill-formed input that
// needs more is converted again at the length ICU reports), and a UTF-8
// result's length is counted from its units.
#pragma once

#include <unicode/umachine.h>
#include <unicode/utypes.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "udf/frame.h"

namespace udf::utf8 {

inline constexpr UChar32 kReplacement = 0xFFFD;

// Units held without a heap allocation.
inline constexpr int32_t kInlineUnits = 256;

// Longest text the working form takes (the units are counted in 32 bits).
inline constexpr std::size_t kMaxUnits = INT32_MAX - 1;

// A 0-terminated UTF-16 buffer with room for kInlineUnits units in place.
class Units {
public:
    Units() { inline_[0] = 0; }
    ~Units() {
        if (p_ != inline_) std::free(p_);
    }
    Units(const Units&) = delete;
    Units& operator=(const Units&) = delete;

    // Room for n units and the terminator; the content is lost. False when
    // no memory can be had.
    bool reserve(int64_t n);

    // The UTF-8 text s (NUL-terminated), or only its first max units when
    // max >= 0. False when no memory can be had.
    bool read(const char* s, int64_t max = -1);
    // The same for the first bytes bytes of s.
    bool read(const char* s, std::size_t bytes, int64_t max);

    UChar* data() { return p_; }
    const UChar* data() const { return p_; }
    int32_t size() const { return len_; }
    int32_t capacity() const { return cap_; }
    UChar operator[](int32_t i) const { return p_[i]; }
    // Sets the length to n (n <= capacity) and writes the terminator.
    void resize(int32_t n) {
        len_ = n;
        p_[n] = 0;
    }

private:
    UChar inline_[kInlineUnits + 1];
    UChar* p_ = inline_;
    int32_t cap_ = kInlineUnits;
    int32_t len_ = 0;
};

// The n units at u as UTF-8 in a new buffer of its exact length + 1 bytes:
// a result buffer for the server when for_server is nonzero, else malloc
// memory. A result for the server of more characters than a UTF-8 result
// holds is cut as cut_overlong_utf8() says, so that the server refuses it
// with "string right truncation" instead of passing a shortened text on or
// calling it malformed; working memory keeps the whole text. nullptr when no
// memory can be had.
char* write(const UChar* u, int32_t n, int for_server);

// write() of a whole buffer as a result for the server.
inline char* result(const Units& u) { return write(u.data(), u.size(), kServerResult); }

// The one-unit text of c (c == 0: the empty text) as a result for the server.
char* unit_result(UChar c);

// Number of UTF-16 units of the UTF-8 text s, counted without converting.
int64_t unit_count(const char* s);

}  // namespace udf::utf8
