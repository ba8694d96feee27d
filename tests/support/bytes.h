// Test data shared by the unit and engine tests of BLOBs and files: bytes of
// every value, and whole files written and read back as bytes.
#pragma once

#include <cstddef>
#include <fstream>
#include <sstream>
#include <string>

namespace testdata {

// n bytes of a repeating pattern that contains NUL bytes and every byte value.
inline std::string pattern_bytes(std::size_t n) {
    std::string s(n, '\0');
    for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
    return s;
}

// n bytes of the same pattern without NUL or white space (' ', '\t' to '\r'),
// so that a text of them is the whole of it.
inline std::string printable_bytes(std::size_t n) {
    std::string s = pattern_bytes(n);
    for (auto& c : s)
        if (c == '\0' || c == ' ' || (c >= '\t' && c <= '\r')) c = 'x';
    return s;
}

inline void write_file(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// The whole file, or nothing for a file that cannot be read.
inline std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace testdata
