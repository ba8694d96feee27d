// Printing of fetched values: the spelling of the SQL test files (NULL,
// (empty), escapes) and the text of numbers, dates and times.
#include <charconv>
#include <cstdio>
#include <cstring>

#include "fbdb.h"
#include "fbdb_values.h"

namespace fb {
namespace values {

// Places the decimal point by text, without floating point. For v = -5 and scale -2 the digits "5"
// are padded to "005", the point goes in two places from the end and the sign is added last:
// "-0.05". A positive scale appends zeros, so 12 with scale 2 gives "1200", while 0 stays "0".
std::string scaled(std::int64_t v, int scale) {
    if (scale >= 0) {
        std::string s = std::to_string(v);
        if (scale > 0 && v != 0) s.append(static_cast<std::size_t>(scale), '0');
        return s;
    }
    const bool neg = v < 0;
    // Negated as unsigned, because the smallest int64 has no positive counterpart in the signed
    // type.
    std::uint64_t u = neg ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
    std::string digits = std::to_string(u);
    const std::size_t frac = static_cast<std::size_t>(-scale);
    if (digits.size() <= frac) digits.insert(0, frac + 1 - digits.size(), '0');
    digits.insert(digits.size() - frac, 1, '.');
    return neg ? "-" + digits : digits;
}

namespace {
// A template so that a float is converted at its own precision: 0.1f prints as "0.1", not as the
// longer text of its double value.
template <class F>
std::string shortest_of(F v) {
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    // to_chars writes no terminating null, so r.ptr marks the end.
    return std::string(buf, r.ptr);
}
}  // namespace

std::string shortest(float v) { return shortest_of(v); }
std::string shortest(double v) { return shortest_of(v); }

// tm counts years from 1900 and months from 0, so 124, 0, 5 prints as 2024-01-05.
std::string date_text(const std::tm& t) {
    char b[32];
    std::snprintf(b, sizeof b, "%04d-%02d-%02d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday);
    return b;
}

std::string time_text(const std::tm& t, unsigned frac) {
    char b[32];
    // frac may be a whole time of day in 1/10000 s; the remainder keeps the part below a second,
    // so 12345678 gives .5678.
    std::snprintf(b, sizeof b, "%02d:%02d:%02d.%04u", t.tm_hour, t.tm_min, t.tm_sec, frac % 10000u);
    return b;
}

}  // namespace values

std::string escape(std::string_view s) {
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(s.size());
    auto esc = [&](unsigned char c) {
        out += "\\x";
        out += hex[c >> 4];
        out += hex[c & 15];
    };
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    const std::size_t n = s.size();
    std::size_t i = 0;
    while (i < n) {
        const unsigned char c = p[i];
        if (c == '\\') {
            out += "\\\\";
            ++i;
            continue;
        }
        if (c < 0x20 || c == 0x7F) {
            esc(c);
            ++i;
            continue;
        }
        if (c < 0x80) {
            out += char(c);
            ++i;
            continue;
        }
        // A well-formed UTF-8 sequence (no overlongs, surrogates or values
        // above U+10FFFF) is kept; any other byte is escaped on its own.
        std::size_t len = 0;
        // Only the second byte has a narrowed range; the later ones accept 0x80 to 0xBF. ED A0 80,
        // a surrogate, fails at A0 and comes out as \xED\xA0\x80, one byte per pass.
        unsigned lo = 0x80, hi = 0xBF;
        if (c >= 0xC2 && c <= 0xDF) len = 2;
        else if (c >= 0xE0 && c <= 0xEF) {
            len = 3;
            if (c == 0xE0) lo = 0xA0;
            if (c == 0xED) hi = 0x9F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            len = 4;
            if (c == 0xF0) lo = 0x90;
            if (c == 0xF4) hi = 0x8F;
        }
        // len stays 0 for a stray continuation byte or an invalid lead byte, and a sequence cut
        // off by the end of the input fails here before p is read past n.
        bool ok = len > 0 && i + len <= n;
        for (std::size_t k = 1; ok && k < len; ++k) {
            const unsigned b = p[i + k];
            if (k == 1 ? (b < lo || b > hi) : (b < 0x80 || b > 0xBF)) ok = false;
        }
        if (ok) {
            out.append(s.substr(i, len));
            i += len;
        } else {
            esc(c);
            ++i;
        }
    }
    return out;
}

std::string format_cell(const Cell& c) {
    if (c.null) return "NULL";
    if (c.text.empty()) return "(empty)";
    return escape(c.text);
}

std::string format_row(const Row& r) {
    std::string out;
    for (std::size_t i = 0; i < r.size(); ++i) {
        if (i) out += '|';
        out += format_cell(r[i]);
    }
    return out;
}

}  // namespace fb
