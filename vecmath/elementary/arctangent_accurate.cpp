// atan2's accurate form, accurate_atan2(y, x): scalar, compiled once,
// correctly rounded to nearest for every pair of doubles (default rounding
// mode, no flush-to-zero). The vector kernels (arctangent_kernels.cpp) fall
// back to it for each lane neither of their stages was sure of.
//
// Method. The special pairs (a zero, an infinity or a NaN) follow C's
// atan2 with correctly rounded constants. Otherwise, with s = min(|x|, |y|),
// b = max(|x|, |y|) and r = s/b:
//   x > 0, |y| <= |x|:  theta = atan r        x < 0, |y| <= |x|:  pi - atan r
//   x > 0, |y| >  |x|:  pi/2 - atan r         x < 0, |y| >  |x|:  pi/2 + atan r
// and atan2(y, x) = theta with y's sign. Where r < 2^-61 the result is
// decided without arithmetic on atan (see tiny_ratio). Otherwise s and b are
// integers X >= Y (their significands, aligned) and the pair is rotated by
// the Gaussian integer 64 - k i, k = round(64 r): exactly
//   atan(Y/X) = atan(k/64) + atan(t),  t = (64Y - kX) / (64X + kY),  |t| < 2^-7,
// t is divided out to 256 bits and atan t summed as its Taylor series in
// fixed point (2^-252), scaled up when k = 0 and theta = atan r so that the
// error stays relative. The error of theta is below 2^-236 of it
// (docs/elementary/arctangent.md, "Accurate path"), and theta is rounded
// once.
#include "../nan.h"
#include "arctangent_tables.h"
#include "elementary.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace vecmath_detail {
namespace {

__extension__ typedef unsigned __int128 u128;

// A non-negative number limb[3] 2^192 + ... + limb[0], times 2^-252 (or
// 2^-(252 + scale) where a comment says so): below 16.
struct fixed {
    uint64_t limb[4];
};

constexpr int fraction_bits = 252;

fixed add(const fixed &a, const fixed &b)
{
    fixed sum;
    u128 carry = 0;
    for (int i = 0; i < 4; ++i) {
        carry += u128{a.limb[i]} + b.limb[i];
        sum.limb[i] = static_cast<uint64_t>(carry);
        carry >>= 64;
    }
    return sum;
}

// a - b for a >= b.
fixed subtract(const fixed &a, const fixed &b)
{
    fixed difference;
    uint64_t borrow = 0;
    for (int i = 0; i < 4; ++i) {
        const u128 d = u128{a.limb[i]} - b.limb[i] - borrow;
        difference.limb[i] = static_cast<uint64_t>(d);
        borrow = static_cast<uint64_t>(d >> 64) != 0 ? 1 : 0;
    }
    return difference;
}

// a b 2^-252, truncated: below the exact product by less than one unit.
fixed multiply(const fixed &a, const fixed &b)
{
    uint64_t product[8] = {};
    for (int i = 0; i < 4; ++i) {
        u128 carry = 0;
        for (int j = 0; j < 4; ++j) {
            carry += u128{a.limb[i]} * b.limb[j] + product[i + j];
            product[i + j] = static_cast<uint64_t>(carry);
            carry >>= 64;
        }
        product[i + 4] = static_cast<uint64_t>(carry);
    }
    fixed p; // product >> 252: 252 = 3 * 64 + 60
    for (int j = 0; j < 4; ++j)
        p.limb[j] = (product[j + 3] >> 60) | (product[j + 4] << 4);
    return p;
}

// a / d truncated: below the exact quotient by less than one unit.
fixed divide(const fixed &a, uint64_t d)
{
    fixed q;
    u128 remainder = 0;
    for (int i = 3; i >= 0; --i) {
        const u128 part = (remainder << 64) | a.limb[i];
        q.limb[i] = static_cast<uint64_t>(part / d);
        remainder = part % d;
    }
    return q;
}

// a 2^-shift truncated, 0 <= shift < 256.
fixed shift_right(const fixed &a, int shift)
{
    fixed r{};
    const int words = shift / 64, bits = shift % 64;
    for (int i = 0; i + words < 4; ++i) {
        r.limb[i] = a.limb[i + words] >> bits;
        if (bits != 0 && i + words + 1 < 4)
            r.limb[i] |= a.limb[i + words + 1] << (64 - bits);
    }
    return r;
}

fixed from_limbs(const uint64_t (&limbs)[4])
{
    return fixed{{limbs[0], limbs[1], limbs[2], limbs[3]}};
}

// floor(n 2^bits / d) for n < d < 2^126, the quotient below 2^256: long
// division, one bit at a time.
fixed quotient(u128 n, int bits, u128 d)
{
    fixed q{};
    u128 remainder = n;
    for (int i = bits - 1; i >= 0; --i) {
        remainder <<= 1;
        if (remainder >= d) {
            remainder -= d;
            q.limb[i / 64] |= uint64_t{1} << (i % 64);
        }
    }
    return q;
}

int bit_length(u128 v)
{
    return v == 0 ? 0
                  : 128 - (v >> 64 != 0 ? __builtin_clzll(static_cast<uint64_t>(v >> 64))
                                        : 64 + __builtin_clzll(static_cast<uint64_t>(v)));
}

// a 2^-(252 + scale) rounded to the nearest double, for a >= 2^-1022 of it
// (the results here are above 2^-62). The value is never a midpoint: the
// exact atan2 it approximates is irrational.
double to_double(const fixed &a, int scale)
{
    int top = 3;
    while (a.limb[top] == 0)
        --top;
    const int leading = 64 * top + 63 - __builtin_clzll(a.limb[top]);
    // The 53 bits from the leading one, then the rounding bit.
    const fixed shifted = shift_right(a, leading - 53);
    const uint64_t head = shifted.limb[0] & ((uint64_t{1} << 54) - 1);
    const uint64_t rounded = (head >> 1) + (head & 1);
    return std::ldexp(static_cast<double>(rounded), leading - 52 - fraction_bits - scale);
}

// |v| = m 2^e with m in [2^52, 2^53), for a finite nonzero v.
void split(double v, uint64_t &m, int &e)
{
    uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    bits &= ~(uint64_t{1} << 63);
    const int field = static_cast<int>(bits >> 52);
    if (field == 0) {
        const int shift = __builtin_clzll(bits) - 11;
        m = bits << shift;
        e = -1074 - shift;
    } else {
        m = (bits & ((uint64_t{1} << 52) - 1)) | (uint64_t{1} << 52);
        e = field - 1075;
    }
}

enum class offset { zero, half_pi, pi };

// theta for r = s/b < 2^-61 (s = my 2^es, b = mx 2^eb). Its distance below
// r is r^3/3 < 2^-122 r, while r, a quotient of doubles, is either a double
// or at least 2^-108 of itself from every midpoint of the normal range: so
// theta rounds as r does, and r as the division gives. In the subnormal
// range r can be a midpoint exactly, and theta, just below it, rounds
// toward zero. pi - r, pi/2 - r and pi/2 + r all round to the double nearest
// their offset (at least 2^-54 from either neighbouring midpoint).
double tiny_ratio(offset where, double s, double b, uint64_t my, int es, uint64_t mx, int eb)
{
    if (where == offset::pi)
        return atan_tables::pi_hi;
    if (where == offset::half_pi)
        return atan_tables::half_pi_hi;
    const double q = s / b;
    if (q > 0x1p-1022)
        return q;
    // r 2^1075 = my 2^shift / mx: a midpoint is an odd integer there. With
    // my / mx in (1/2, 2), shift < 0 leaves no integer above 0.
    const int shift = es - eb + 1075;
    if (shift < 0)
        return q;
    const u128 n = u128{my} << shift;
    if (n % mx != 0 || (n / mx) % 2 == 0)
        return q;
    return std::ldexp(static_cast<double>((n / mx - 1) / 2), -1074);
}

// theta for finite nonzero x and y, by the rotation above.
double theta(double y, double x)
{
    const double ay = std::fabs(y), ax = std::fabs(x);
    const bool swapped = ay > ax;
    const double s = swapped ? ax : ay, b = swapped ? ay : ax;
    const offset where = swapped ? offset::half_pi : x > 0 ? offset::zero : offset::pi;
    uint64_t my, mx;
    int es, eb;
    split(s, my, es);
    split(b, mx, eb);
    if (eb - es > 61)
        return tiny_ratio(where, s, b, my, es, mx, eb);

    // Y = my <= X = mx 2^(eb - es) < 2^115.
    const u128 Y = my, X = u128{mx} << (eb - es);
    const uint64_t k = static_cast<uint64_t>((128 * Y + X) / (2 * X));
    const u128 rotated_x = 64 * X + k * Y;
    const bool t_negative = 64 * Y < k * X;
    const u128 rotated_y = t_negative ? k * X - 64 * Y : 64 * Y - k * X;

    // t 2^scale in [1/2, 2) when theta is atan t alone, else t itself.
    const bool alone = k == 0 && where == offset::zero;
    const int scale = alone ? bit_length(rotated_x) - bit_length(rotated_y) : 0;
    const fixed t = quotient(rotated_y, fraction_bits + scale, rotated_x);

    // atan t = t (1 - u/3 + u^2/5 - ...), u = t^2 <= 2^-14: 18 terms leave
    // less than 2^-252.
    const fixed u = shift_right(multiply(t, t), 2 * scale);
    fixed positive{}, negative{}, power{};
    power.limb[3] = uint64_t{1} << 60; // 1
    positive = power;
    for (uint64_t j = 1; j <= 18; ++j) {
        power = multiply(power, u);
        const fixed term = divide(power, 2 * j + 1);
        if (j % 2 == 1)
            negative = add(negative, term);
        else
            positive = add(positive, term);
    }
    const fixed atan_t = multiply(t, subtract(positive, negative));
    if (alone)
        return to_double(atan_t, scale);

    const fixed point = from_limbs(atan_tables::accurate_atan_point[k]);
    const bool below = t_negative; // atan r = point - atan |t|
    // a = atan r, then theta from its offset.
    const fixed a = below ? subtract(point, atan_t) : add(point, atan_t);
    switch (where) {
    case offset::zero: return to_double(a, 0);
    case offset::pi: return to_double(subtract(from_limbs(atan_tables::accurate_pi), a), 0);
    case offset::half_pi: break;
    }
    const fixed half_pi = from_limbs(atan_tables::accurate_half_pi);
    return to_double(x > 0 ? subtract(half_pi, a) : add(half_pi, a), 0);
}

double with_sign_of(double magnitude, double y) { return std::signbit(y) ? -magnitude : magnitude; }

} // namespace

// C's atan2 for the special pairs, with correctly rounded constants. A NaN
// comes back quieted with its payload and sign, by its bits (nan.h): y's
// when both are NaN.
double accurate_atan2(double y, double x)
{
    if (is_nan(y))
        return quieted(y);
    if (is_nan(x))
        return quieted(x);
    const double pi = atan_tables::pi_hi, half_pi = atan_tables::half_pi_hi;
    const double inf = std::numeric_limits<double>::infinity();
    if (y == 0)
        return with_sign_of(std::signbit(x) ? pi : 0.0, y);
    if (std::isinf(y)) {
        if (x == inf)
            return with_sign_of(0x1.921fb54442d18p-1, y); // pi/4
        if (x == -inf)
            return with_sign_of(0x1.2d97c7f3321d2p+1, y); // 3pi/4
        return with_sign_of(half_pi, y);
    }
    if (x == 0)
        return with_sign_of(half_pi, y);
    if (std::isinf(x))
        return with_sign_of(x > 0 ? 0.0 : pi, y);
    return with_sign_of(theta(y, x), y);
}

} // namespace vecmath_detail
