// Timestamps written as text for the date-function tests: build arguments
// from "2009-09-25 14:05:09.1234" and read results back in the same form, so
// a table row reads like the SQL literal it stands for. Results are released
// here (outside the engine a result buffer is plain malloc).
#pragma once

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

#include "udf/frame.h"

namespace datefix {

// "YYYY-MM-DD[ HH:MM:SS[.ffff]]" to a timestamp.
inline ISC_QUAD ts(const char* text) {
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0, frac = 0;
    std::sscanf(text, "%d-%d-%d %d:%d:%d.%d", &y, &mo, &d, &h, &mi, &s, &frac);
    struct tm t {};
    t.tm_year = y - 1900;
    t.tm_mon = mo - 1;
    t.tm_mday = d;
    t.tm_hour = h;
    t.tm_min = mi;
    t.tm_sec = s;
    ISC_QUAD q;
    isc_encode_date(&t, &q);
    q.gds_quad_low += static_cast<ISC_ULONG>(frac);
    return q;
}

inline std::string text(const ISC_QUAD& q) {
    struct tm t {};
    isc_decode_date(&q, &t);
    char b[96];
    std::snprintf(b, sizeof b, "%04d-%02d-%02d %02d:%02d:%02d.%04u", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday,
                  t.tm_hour, t.tm_min, t.tm_sec, static_cast<unsigned>(q.gds_quad_low % 10000));
    return b;
}

// Result readers: the value as text, "NULL" for a NULL result; frees the buffer.
inline std::string take(ISC_QUAD* r) {
    if (!r) return "NULL";
    std::string s = text(*r);
    std::free(r);
    return s;
}

inline std::string take_date(ISC_DATE* r) {
    if (!r) return "NULL";
    struct tm t {};
    isc_decode_sql_date(r, &t);
    std::free(r);
    char b[64];
    std::snprintf(b, sizeof b, "%04d-%02d-%02d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday);
    return b;
}

inline std::string take_time(ISC_TIME* r) {
    if (!r) return "NULL";
    struct tm t {};
    isc_decode_sql_time(r, &t);
    const unsigned frac = *r % 10000;
    std::free(r);
    char b[64];
    std::snprintf(b, sizeof b, "%02d:%02d:%02d.%04u", t.tm_hour, t.tm_min, t.tm_sec, frac);
    return b;
}

inline std::string take(char* r) {
    if (!r) return "NULL";
    std::string s = r;
    std::free(r);
    return s;
}

// INTEGER results as a number, or the sentinel kNull for a NULL result.
inline constexpr long long kNull = -999999999999LL;
inline long long take(ISC_LONG* r) {
    if (!r) return kNull;
    const long long v = *r;
    std::free(r);
    return v;
}

}  // namespace datefix
