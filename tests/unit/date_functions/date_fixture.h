// Timestamps written as text for the date-function tests: build arguments
// from "2009-09-25 14:05:09.1234" and read results back in the same form, so
// a table row reads like the SQL literal it stands for. Results are released
// here (outside the engine a result buffer is plain malloc).
#pragma once

#include <cstdio>
#include <ctime>
#include <string>

#include "support/results.h"
#include "udf/frame.h"

namespace datefix {

// A timestamp from its fields; frac counts ten-thousandths of a second.
inline ISC_QUAD ts(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int frac = 0) {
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

// "YYYY-MM-DD[ HH:MM:SS[.ffff]]" to a timestamp.
inline ISC_QUAD ts(const char* text) {
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0, frac = 0;
    std::sscanf(text, "%d-%d-%d %d:%d:%d.%d", &y, &mo, &d, &h, &mi, &s, &frac);
    return ts(y, mo, d, h, mi, s, frac);
}

// The same instant, field for field.
inline bool same(const ISC_QUAD& a, const ISC_QUAD& b) {
    return a.gds_quad_high == b.gds_quad_high && a.gds_quad_low == b.gds_quad_low;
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
inline constexpr const char* N = "NULL";

inline std::string take(ISC_QUAD* r) {
    const auto q = res::value(r);
    return q ? text(*q) : "NULL";
}

inline std::string take_date(ISC_DATE* r) {
    const auto d = res::value(r);
    if (!d) return "NULL";
    struct tm t {};
    isc_decode_sql_date(&*d, &t);
    char b[64];
    std::snprintf(b, sizeof b, "%04d-%02d-%02d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday);
    return b;
}

inline std::string take_time(ISC_TIME* r) {
    const auto tm = res::value(r);
    if (!tm) return "NULL";
    struct tm t {};
    isc_decode_sql_time(&*tm, &t);
    const unsigned frac = *tm % 10000;
    char b[64];
    std::snprintf(b, sizeof b, "%02d:%02d:%02d.%04u", t.tm_hour, t.tm_min, t.tm_sec, frac);
    return b;
}

inline std::string take(char* r) { return res::text(r).value_or("NULL"); }

// INTEGER results as a number, or the sentinel kNull for a NULL result.
inline constexpr long long kNull = -999999999999LL;
inline long long take(ISC_LONG* r) {
    const auto v = res::value(r);
    return v ? *v : kNull;  // not value_or: that would cut kNull to 32 bits
}

}  // namespace datefix
