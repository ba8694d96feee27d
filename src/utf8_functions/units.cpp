// The UTF-16 working buffer and the substituting conversions of units.h.
#include "utf8_functions/units.h"

#include <unicode/ustring.h>
#include <unicode/utf16.h>

#include <cstring>

namespace udf::utf8 {

namespace {

// UTF-8 bytes written without a heap allocation (3 bytes per inline unit).
constexpr std::size_t kInlineBytes = 3 * kInlineUnits + 1;

}  // namespace

bool Units::reserve(int64_t n) {
    if (n < 0) n = 0;
    if (n > static_cast<int64_t>(kMaxUnits)) return false;
    if (n > cap_) {
        auto* p = static_cast<UChar*>(std::malloc((static_cast<std::size_t>(n) + 1) * sizeof(UChar)));
        if (!p) return false;
        if (p_ != inline_) std::free(p_);
        p_ = p;
        cap_ = static_cast<int32_t>(n);
    }
    resize(0);
    return true;
}

bool Units::read(const char* s, int64_t max) { return read(s, std::strlen(s), max); }

namespace {

// The units well-formed UTF-8 of these bytes makes: one per byte that starts
// a character, two for a four-byte one. Ill-formed input can make more (a
// stray continuation byte is a U+FFFD of its own); the caller then learns
// the length from ICU.
int64_t well_formed_units(const char* s, std::size_t bytes) {
    int64_t n = 0;
    for (std::size_t i = 0; i < bytes; ++i) {
        const auto b = static_cast<unsigned char>(s[i]);
        n += ((b & 0xC0) != 0x80) + (b >= 0xF0);
    }
    return n;
}

}  // namespace

bool Units::read(const char* s, std::size_t bytes, int64_t max) {
    if (bytes > kMaxUnits) return false;
    // Never more units than bytes. A long text gets a buffer of the units it
    // makes when well-formed, so its working memory stays near its size.
    int64_t room = static_cast<int64_t>(bytes);
    if (max >= 0 && max < room) room = max;
    if (room > kInlineUnits) {
        const int64_t units = well_formed_units(s, bytes);
        if (units < room) room = units;
    }
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (!reserve(room)) return false;
        int32_t len = 0;
        UErrorCode err = U_ZERO_ERROR;
        u_strFromUTF8WithSub(p_, static_cast<int32_t>(room), &len, s, static_cast<int32_t>(bytes), kReplacement,
                             nullptr, &err);
        if (U_SUCCESS(err)) {
            resize(len);
            return true;
        }
        if (err != U_BUFFER_OVERFLOW_ERROR) return false;
        // With a maximum the buffer holds the first max units (a cut through
        // a surrogate pair leaves its first unit, which write() turns into
        // U+FFFD). Otherwise ill-formed input needed more room: ICU said how
        // much.
        if (max >= 0 && len >= max) {
            resize(static_cast<int32_t>(room));
            if (room == max) return true;
        }
        room = max >= 0 && max < len ? max : len;
    }
    return false;
}

namespace {

// The UTF-8 length of n units as the substituting conversion writes them: a
// pair takes 4 bytes, a lone surrogate 3 (U+FFFD). A count, not a conversion.
std::size_t utf8_length(const UChar* u, int32_t n) {
    std::size_t len = 0;
    for (int32_t i = 0; i < n; ++i) {
        const UChar c = u[i];
        if (c < 0x80) {
            len += 1;
        } else if (c < 0x800) {
            len += 2;
        } else if (U16_IS_LEAD(c) && i + 1 < n && U16_IS_TRAIL(u[i + 1])) {
            len += 4;
            ++i;
        } else {
            len += 3;
        }
    }
    return len;
}

}  // namespace

char* write(const UChar* u, int32_t n, int for_server) {
    if (n < 0) n = 0;
    const std::size_t bound = 3 * static_cast<std::size_t>(n);
    if (bound > static_cast<std::size_t>(INT32_MAX)) return nullptr;  // beyond ICU's 32-bit lengths
    int32_t len = 0;
    UErrorCode err = U_ZERO_ERROR;
    if (bound < kInlineBytes) {
        // Short texts: converted on the stack, then copied at their length
        // (at most kInlineUnits characters, never more than a result holds).
        char small[kInlineBytes];
        u_strToUTF8WithSub(small, static_cast<int32_t>(bound), &len, u, n, kReplacement, nullptr, &err);
        if (U_FAILURE(err)) return nullptr;
        const auto k = static_cast<std::size_t>(len);
        auto* r = static_cast<char*>(flag_alloc(for_server, k + 1));
        if (r) {
            std::memcpy(r, small, k);
            r[k] = '\0';
        }
        return r;
    }
    // Long texts: the length is counted from the units and the conversion
    // writes straight into the result, without a working copy (which for a
    // long text is a fresh heap block, and its page faults, on every call).
    const std::size_t total = utf8_length(u, n);
    auto* r = static_cast<char*>(flag_alloc(for_server, total + 1));
    if (!r) return nullptr;
    u_strToUTF8WithSub(r, static_cast<int32_t>(total), &len, u, n, kReplacement, nullptr, &err);
    if (U_FAILURE(err) || static_cast<std::size_t>(len) != total) {
        r[0] = '\0';
        return r;
    }
    r[total] = '\0';
    if (for_server) cut_overlong_utf8(r, total);
    return r;
}

char* unit_result(UChar c) { return write(&c, c ? 1 : 0, kServerResult); }

int64_t unit_count(const char* s) {
    const std::size_t bytes = std::strlen(s);
    if (bytes > kMaxUnits) return -1;
    int32_t len = 0;
    UErrorCode err = U_ZERO_ERROR;
    // No destination: ICU counts the units the conversion would write.
    u_strFromUTF8WithSub(nullptr, 0, &len, s, static_cast<int32_t>(bytes), kReplacement, nullptr, &err);
    if (U_FAILURE(err) && err != U_BUFFER_OVERFLOW_ERROR) return -1;
    return len;
}

}  // namespace udf::utf8
