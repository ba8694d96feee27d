// The UTF-16 working buffer and the substituting conversions of units.h.
#include "utf8_functions/units.h"

#include <unicode/ustring.h>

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

bool Units::read(const char* s, std::size_t bytes, int64_t max) {
    if (bytes > kMaxUnits) return false;
    // Never more units than bytes: one pass into a buffer of that bound.
    int64_t room = static_cast<int64_t>(bytes);
    if (max >= 0 && max < room) room = max;
    if (!reserve(room)) return false;
    int32_t len = 0;
    UErrorCode err = U_ZERO_ERROR;
    u_strFromUTF8WithSub(p_, static_cast<int32_t>(room), &len, s, static_cast<int32_t>(bytes), kReplacement,
                         nullptr, &err);
    // With a maximum the buffer is filled up to it and the rest only
    // counted (overflow); a cut through a surrogate pair leaves its first
    // unit, which write() turns into U+FFFD.
    if (err == U_BUFFER_OVERFLOW_ERROR) {
        len = static_cast<int32_t>(room);
    } else if (U_FAILURE(err)) {
        return false;
    }
    resize(len < room ? len : static_cast<int32_t>(room));
    return true;
}

char* write(const UChar* u, int32_t n, int for_server, bool cut_overlong) {
    if (n < 0) n = 0;
    const std::size_t bound = 3 * static_cast<std::size_t>(n);
    char small[kInlineBytes];
    char* buf = small;
    if (bound + 1 > sizeof small) {
        buf = static_cast<char*>(std::malloc(bound + 1));
        if (!buf) return nullptr;
    }
    int32_t len = 0;
    UErrorCode err = U_ZERO_ERROR;
    u_strToUTF8WithSub(buf, static_cast<int32_t>(bound), &len, u, n, kReplacement, nullptr, &err);
    char* r = nullptr;
    if (U_SUCCESS(err)) {
        std::size_t k = static_cast<std::size_t>(len);
        if (cut_overlong && k > kOverlongResult) {
            // Back to the start of a character: at most 3 bytes, so the text
            // stays longer than the 32,764 bytes of a CSTRING(8191) UTF8.
            k = kOverlongResult;
            while (k > 0 && (static_cast<unsigned char>(buf[k]) & 0xC0) == 0x80) --k;
        }
        r = static_cast<char*>(flag_alloc(for_server, k + 1));
        if (r) {
            std::memcpy(r, buf, k);
            r[k] = '\0';
        }
    }
    if (buf != small) std::free(buf);
    return r;
}

char* unit_result(UChar c) { return write(&c, c ? 1 : 0, kServerResult, false); }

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
