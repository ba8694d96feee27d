// Checks shared by the UTF-8 function tests.
#pragma once

#include <unicode/ustring.h>

#include <string>

namespace u8test {

// True when the bytes are well-formed UTF-8 (ICU refuses anything else).
inline bool well_formed(const std::string& s) {
    UErrorCode err = U_ZERO_ERROR;
    int32_t len = 0;
    u_strFromUTF8(nullptr, 0, &len, s.data(), static_cast<int32_t>(s.size()), &err);
    return err == U_BUFFER_OVERFLOW_ERROR || U_SUCCESS(err);
}

// n copies of s.
inline std::string times(const std::string& s, std::size_t n) {
    std::string r;
    r.reserve(s.size() * n);
    for (std::size_t i = 0; i < n; ++i) r += s;
    return r;
}

inline const std::string kFffd = "\xEF\xBF\xBD";

// The first n characters of the well-formed UTF-8 text s.
inline std::string first_chars(const std::string& s, std::size_t n) {
    std::size_t i = 0;
    for (std::size_t chars = 0; i < s.size(); ++i) {
        if ((static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) continue;
        if (chars++ == n) break;
    }
    return s.substr(0, i);
}

// What the server is handed for a result of more than 8,191 characters:
// the first 8,191 of them and a '~', which it refuses as too long.
inline std::string handed_over(const std::string& whole) { return first_chars(whole, 8191) + "~"; }

}  // namespace u8test
