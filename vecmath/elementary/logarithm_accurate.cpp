// The logarithms' accurate forms, accurate_log and accurate_log10: correctly
// rounded to nearest for every double, compiled once. Default rounding mode,
// no flush-to-zero (the vector forms are in logarithm_kernels.cpp).
//
// Method: fixed-point arithmetic on 256-bit two's complement integers scaled
// by 2^-240 (every addition exact, every product and quotient truncated).
// With x = m 2^e, m in [1, 2):
//   log x = e ln 2 + log(1/r) + log1p(u),  u = m r - 1,  |u| < 2^-8,
// r = R/2^17 from a 256-entry table indexed by the top 8 fraction bits of m,
// so u is exact; log(1/r) and ln 2 are tabulated to 2^-241, and log1p(u)
// is its Taylor series to u^30. The absolute error is below 2^-230.8, the
// relative error below 2^-177 for log and 2^-176 for log10 (no result but
// log 1 = 0 is smaller than 2^-55): far inside the 2^-118 or so that the
// hardest inputs of the published worst-case searches need, so rounding the
// fixed-point value once gives the correctly rounded result. The exact
// results are log 1 = +0 and log10(10^k) = k for 10^k a double (k = 0..22);
// both come out of the same rounding (a value within 2^-176 of the integer
// k rounds to k), log 1 is returned directly. Proof:
// docs/elementary/logarithm.md.
#include "../nan.h"
#include "elementary.h"
#include "logarithm_tables.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace vecmath_detail {
namespace {

__extension__ typedef unsigned __int128 u128;

constexpr int fraction_bits = 240;

// The two's complement integer limb[3] .. limb[0] (least significant first)
// times 2^-240: magnitudes below 2^15.
struct fixed {
    uint64_t limb[4];
};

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

fixed negate(const fixed &a)
{
    fixed n;
    u128 carry = 1;
    for (int i = 0; i < 4; ++i) {
        carry += u128{~a.limb[i]};
        n.limb[i] = static_cast<uint64_t>(carry);
        carry >>= 64;
    }
    return n;
}

bool is_negative(const fixed &a) { return (a.limb[3] >> 63) != 0; }

fixed magnitude(const fixed &a) { return is_negative(a) ? negate(a) : a; }

fixed with_sign(const fixed &a, bool negative) { return negative ? negate(a) : a; }

// a b 2^-240 truncated toward zero: below the exact product by less than one
// unit (2^-240) in magnitude. |a b| must stay below 2^15.
fixed multiply(const fixed &a, const fixed &b)
{
    const fixed x = magnitude(a), y = magnitude(b);
    uint64_t product[8] = {};
    for (int i = 0; i < 4; ++i) {
        u128 carry = 0;
        for (int j = 0; j < 4; ++j) {
            carry += u128{x.limb[i]} * y.limb[j] + product[i + j];
            product[i + j] = static_cast<uint64_t>(carry);
            carry >>= 64;
        }
        product[i + 4] = static_cast<uint64_t>(carry);
    }
    fixed p; // product >> 240: 240 = 3 * 64 + 48
    for (int j = 0; j < 4; ++j)
        p.limb[j] = (product[j + 3] >> 48) | (product[j + 4] << 16);
    return with_sign(p, is_negative(a) != is_negative(b));
}

// a / d truncated toward zero: off by less than one unit.
fixed divide(const fixed &a, uint64_t d)
{
    fixed q = magnitude(a);
    u128 remainder = 0;
    for (int i = 3; i >= 0; --i) {
        const u128 part = (remainder << 64) | q.limb[i];
        q.limb[i] = static_cast<uint64_t>(part / d);
        remainder = part % d;
    }
    return with_sign(q, is_negative(a));
}

// a k, exact (|a k| below 2^15).
fixed times(const fixed &a, int64_t k)
{
    const fixed x = magnitude(a);
    const uint64_t factor = static_cast<uint64_t>(k < 0 ? -k : k);
    fixed p;
    u128 carry = 0;
    for (int i = 0; i < 4; ++i) {
        carry += u128{x.limb[i]} * factor;
        p.limb[i] = static_cast<uint64_t>(carry);
        carry >>= 64;
    }
    return with_sign(p, is_negative(a) != (k < 0));
}

fixed from_limbs(const uint64_t (&limbs)[4])
{
    return fixed{{limbs[0], limbs[1], limbs[2], limbs[3]}};
}

// v 2^-69 for |v| < 2^63, exact: v shifted left by 240 - 69 = 171 = 2 * 64 + 43.
fixed from_scaled_2_69(int64_t v)
{
    const uint64_t m = static_cast<uint64_t>(v < 0 ? -v : v);
    const fixed f{{0, 0, m << 43, m >> 21}};
    return with_sign(f, v < 0);
}

// a rounded to the nearest double (a normal one: |a| >= 2^-1022 or a = 0).
// The top 64 bits of |a| with the OR of the bits below them in the last
// place convert to a double with the rounding of |a| itself.
double to_double(const fixed &a)
{
    const fixed m = magnitude(a);
    int top = 3;
    while (top >= 0 && m.limb[top] == 0)
        --top;
    if (top < 0)
        return 0.0;
    const int leading = 64 * top + 63 - __builtin_clzll(m.limb[top]); // bit index
    uint64_t head;
    int exponent;
    if (leading < 63) {
        head = m.limb[0] << (63 - leading);
        exponent = leading - 63 - fraction_bits;
    } else {
        const int shift = leading - 63, word = shift / 64, bit = shift % 64;
        head = m.limb[word] >> bit;
        if (bit != 0)
            head |= m.limb[word + 1] << (64 - bit);
        bool below = bit != 0 && (m.limb[word] & ((uint64_t{1} << bit) - 1)) != 0;
        for (int i = 0; i < word; ++i)
            below = below || m.limb[i] != 0;
        head |= below ? 1 : 0;
        exponent = shift - fraction_bits;
    }
    const double d = std::ldexp(static_cast<double>(head), exponent);
    return is_negative(a) ? -d : d;
}

// log x for a positive finite x, to within 2^-230.8 (absolute).
fixed log_fixed(double x)
{
    uint64_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    int exponent = static_cast<int>(bits >> 52) - 1023;
    uint64_t significand; // m 2^52, m in [1, 2)
    if (exponent == -1023) {
        // Subnormal: normalise, its leading bit at bit 52.
        const int leading = 63 - __builtin_clzll(bits);
        significand = bits << (52 - leading);
        exponent = leading - 1074;
    } else {
        significand = (bits & ((uint64_t{1} << 52) - 1)) | (uint64_t{1} << 52);
    }
    const int index = static_cast<int>((significand >> 44) & 255);
    // m r - 1 = (significand R - 2^69) 2^-69, exact, |.| < 2^61.
    const u128 scaled = u128{significand} * log_tables::accurate_inverse[index];
    const fixed u = from_scaled_2_69(static_cast<int64_t>(scaled - (u128{1} << 69)));

    // log1p(u) = sum over n of (-1)^(n+1) u^n / n, to n = 30.
    fixed sum = u, power = u;
    for (uint64_t n = 2; n <= 30; ++n) {
        power = multiply(power, u);
        const fixed term = divide(power, n);
        sum = add(sum, n % 2 == 1 ? term : negate(term));
    }
    sum = add(sum, from_limbs(log_tables::accurate_log_inverse[index]));
    return add(sum, times(from_limbs(log_tables::accurate_ln2), exponent));
}

// NaN in, that NaN quieted (payload and sign kept); x < 0 gives the
// generated NaN (both from nan.h, by their bits).
bool special_log(double x, double &result)
{
    if (x < 0 || is_nan(x)) {
        result = nan_from(x);
        return true;
    }
    if (x == 0) {
        result = -std::numeric_limits<double>::infinity();
        return true;
    }
    if (x == std::numeric_limits<double>::infinity() || x == 1) {
        result = x == 1 ? 0.0 : x;
        return true;
    }
    return false;
}

} // namespace

double accurate_log(double x)
{
    double special;
    if (special_log(x, special))
        return special;
    return to_double(log_fixed(x));
}

double accurate_log10(double x)
{
    double special;
    if (special_log(x, special))
        return special;
    return to_double(multiply(log_fixed(x), from_limbs(log_tables::accurate_inverse_ln10)));
}

} // namespace vecmath_detail
