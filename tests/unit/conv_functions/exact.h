// Exact arithmetic for checking floating-point results: rational numbers
// ±n/d·2^e with big integers, and rounding to a binary significand of p bits
// (64 for the long double steps, 53 for the double result), ties to even.
// Slow and simple on purpose: it shares nothing with the code it checks.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace exact {

// Unsigned big integer, 32-bit limbs, least significant first, no leading zeros.
struct Big {
    std::vector<std::uint32_t> w;

    static Big of(unsigned __int128 v) {
        Big b;
        for (; v; v >>= 32) b.w.push_back(static_cast<std::uint32_t>(v));
        return b;
    }
    bool zero() const { return w.empty(); }
    int bits() const {
        if (w.empty()) return 0;
        return static_cast<int>(w.size() - 1) * 32 + (32 - __builtin_clz(w.back()));
    }
    void trim() {
        while (!w.empty() && w.back() == 0) w.pop_back();
    }
};

inline int cmp(const Big& a, const Big& b) {
    if (a.w.size() != b.w.size()) return a.w.size() < b.w.size() ? -1 : 1;
    for (std::size_t i = a.w.size(); i-- > 0;)
        if (a.w[i] != b.w[i]) return a.w[i] < b.w[i] ? -1 : 1;
    return 0;
}

inline Big add(const Big& a, const Big& b) {
    Big r;
    std::uint64_t carry = 0;
    for (std::size_t i = 0; i < std::max(a.w.size(), b.w.size()) || carry; ++i) {
        const std::uint64_t s = carry + (i < a.w.size() ? a.w[i] : 0) + (i < b.w.size() ? b.w[i] : 0);
        r.w.push_back(static_cast<std::uint32_t>(s));
        carry = s >> 32;
    }
    r.trim();
    return r;
}

// a - b for a >= b.
inline Big sub(const Big& a, const Big& b) {
    Big r = a;
    std::int64_t borrow = 0;
    for (std::size_t i = 0; i < r.w.size(); ++i) {
        std::int64_t s = static_cast<std::int64_t>(r.w[i]) - borrow - (i < b.w.size() ? b.w[i] : 0);
        borrow = s < 0;
        if (s < 0) s += std::int64_t{1} << 32;
        r.w[i] = static_cast<std::uint32_t>(s);
    }
    r.trim();
    return r;
}

inline Big mul(const Big& a, const Big& b) {
    if (a.zero() || b.zero()) return {};
    Big r;
    r.w.assign(a.w.size() + b.w.size(), 0);
    for (std::size_t i = 0; i < a.w.size(); ++i) {
        std::uint64_t carry = 0;
        for (std::size_t j = 0; j < b.w.size(); ++j) {
            const std::uint64_t t = static_cast<std::uint64_t>(a.w[i]) * b.w[j] + r.w[i + j] + carry;
            r.w[i + j] = static_cast<std::uint32_t>(t);
            carry = t >> 32;
        }
        r.w[i + b.w.size()] = static_cast<std::uint32_t>(carry);
    }
    r.trim();
    return r;
}

inline Big shl(const Big& a, int n) {
    if (a.zero()) return {};
    Big r;
    r.w.assign(static_cast<std::size_t>(n / 32), 0);
    const int s = n % 32;
    std::uint32_t carry = 0;
    for (std::uint32_t x : a.w) {
        r.w.push_back(s ? (x << s) | carry : x);
        carry = s ? x >> (32 - s) : 0;
    }
    r.w.push_back(carry);
    r.trim();
    return r;
}

// b halved in place.
inline void shr1(Big& b) {
    for (std::size_t i = 0; i < b.w.size(); ++i) b.w[i] = (b.w[i] >> 1) | (i + 1 < b.w.size() ? b.w[i + 1] << 31 : 0);
    b.trim();
}

// Quotient (below 2^72) and remainder of a / b, by shifting and subtracting.
inline std::pair<unsigned __int128, Big> divmod(Big a, const Big& b) {
    if (a.w.size() <= 4 && b.w.size() <= 4) {  // both fit 128 bits
        auto wide = [](const Big& x) {
            unsigned __int128 v = 0;
            for (std::size_t i = x.w.size(); i-- > 0;) v = (v << 32) | x.w[i];
            return v;
        };
        const unsigned __int128 x = wide(a), y = wide(b);
        return {x / y, Big::of(x % y)};
    }
    unsigned __int128 q = 0;
    Big t = shl(b, 72);
    for (int i = 72; i >= 0; --i, shr1(t)) {
        if (cmp(a, t) >= 0) {
            a = sub(a, t);
            q |= static_cast<unsigned __int128>(1) << i;
        }
    }
    return {q, a};
}

// ±n/d·2^e, or an infinity of that sign.
struct Num {
    bool neg = false;
    bool inf = false;
    Big n, d = Big::of(1);
    std::int64_t e = 0;
};

inline Num of_double(double x) {
    Num r;
    r.neg = std::signbit(x);
    if (x == 0) return r;
    int ex = 0;
    const double m = std::frexp(std::fabs(x), &ex);  // [0.5, 1)
    r.n = Big::of(static_cast<unsigned __int128>(std::ldexp(m, 53)));
    r.e = ex - 53;
    return r;
}

// A decimal as written ("35.239", "0.000016387064", "100000").
inline Num of_decimal(const std::string& s) {
    Num r;
    Big ten = Big::of(10), n, d = Big::of(1);
    bool frac = false;
    for (char c : s) {
        if (c == '.') {
            frac = true;
            continue;
        }
        n = add(mul(n, ten), Big::of(static_cast<unsigned>(c - '0')));
        if (frac) d = mul(d, ten);
    }
    r.n = n;
    r.d = d;
    return r;
}

inline Num mul(const Num& a, const Num& b) {
    Num r;
    r.neg = a.neg != b.neg;
    r.inf = a.inf || b.inf;
    r.n = mul(a.n, b.n);
    r.d = mul(a.d, b.d);
    r.e = a.e + b.e;
    return r;
}

inline Num div(const Num& a, const Num& b) {
    Num r;
    r.neg = a.neg != b.neg;
    if (b.n.zero() || a.inf) {
        r.inf = true;
        return r;
    }
    r.n = mul(a.n, b.d);
    r.d = mul(a.d, b.n);
    r.e = a.e - b.e;
    return r;
}

inline Num add(const Num& a, const Num& b) {
    if (a.n.zero() && b.n.zero()) {
        Num r;
        r.neg = a.neg && b.neg;
        return r;
    }
    const std::int64_t e = std::min(a.e, b.e);
    const Big x = shl(mul(a.n, b.d), static_cast<int>(a.e - e));
    const Big y = shl(mul(b.n, a.d), static_cast<int>(b.e - e));
    Num r;
    r.d = mul(a.d, b.d);
    r.e = e;
    if (a.neg == b.neg) {
        r.n = add(x, y);
        r.neg = a.neg;
    } else {
        const int c = cmp(x, y);
        r.n = c >= 0 ? sub(x, y) : sub(y, x);
        r.neg = c == 0 ? false : (c > 0 ? a.neg : b.neg);  // an exact zero is +0
    }
    return r;
}

inline Num sub(const Num& a, Num b) {
    b.neg = !b.neg;
    return add(a, b);
}

// v rounded to p significant bits, ties to even, with units no smaller than
// 2^emin (gradual underflow).
inline Num round(const Num& v, int p, std::int64_t emin) {
    if (v.inf || v.n.zero()) return v;
    std::int64_t s = p - (v.n.bits() - v.d.bits());
    if (v.e - s < emin) s = v.e - emin;
    for (;;) {
        const Big num = s >= 0 ? shl(v.n, static_cast<int>(s)) : v.n;
        const Big den = s >= 0 ? v.d : shl(v.d, static_cast<int>(-s));
        auto [q, r] = divmod(num, den);
        if (q >> p) {  // one bit too many
            --s;
            continue;
        }
        const int c = cmp(shl(r, 1), den);
        if (c > 0 || (c == 0 && (q & 1))) ++q;
        Num out;
        out.neg = v.neg;
        out.n = Big::of(q);
        out.e = v.e - s;
        return out;
    }
}

inline constexpr std::int64_t kExtendedMin = -16445;  // smallest long double unit: never reached here
inline constexpr std::int64_t kDoubleMin = -1074;

// A long double step: the exact value rounded to 64 bits.
inline Num extended(const Num& v) { return round(v, 64, kExtendedMin); }

// The double nearest to v (infinite beyond the range).
inline double to_double(const Num& v) {
    const Num r = round(v, 53, kDoubleMin);
    double m;
    if (r.inf) {
        m = HUGE_VAL;
    } else {
        unsigned __int128 q = 0;
        for (std::size_t i = r.n.w.size(); i-- > 0;) q = (q << 32) | r.n.w[i];
        m = r.n.zero() ? 0.0 : std::ldexp(static_cast<double>(q), static_cast<int>(std::max<std::int64_t>(r.e, -5000)));
    }
    return r.neg ? -m : m;
}

}  // namespace exact
