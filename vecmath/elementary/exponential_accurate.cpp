// The accurate forms of exp, sinh and cosh: scalar, compiled once, correctly
// rounded to nearest for every double (default rounding mode, no
// flush-to-zero). They are what the vector kernels (exponential.cpp) fall
// back to for each lane their rounding test was not sure of.
//
// Method: fixed-point arithmetic on 320-bit integers (five 64-bit limbs, 256
// fraction bits). exp(x) = 2^k e^r with r = x - k ln2 in [0, ln2) and e^r
// summed as its Taylor series to 60 terms; sinh for |x| < 1 as x times the
// series of sinh(x)/x; otherwise (e^|x| -+ e^-|x|) / 2 from two such
// exponentials. The result is then rounded once to the double grid, the
// subnormal one included, or overflows to infinity.
//
// Error: below 2^-240 relative in every case (docs/elementary/exponential.md,
// "Accurate path"); the published worst-case searches for exp show that
// about 2^-157 (relative) suffices over its whole domain, subnormal results
// included; for sinh and cosh the same kind of published search is relied
// on (their hard-case lists are tested), so the rounding is correct. Exact
// results (exp(0) = cosh(0) = 1, sinh(+-0) = +-0) and the ranges where the
// rounded value is 1, x, 0 or infinity are decided before any arithmetic.
#include "elementary.h"
#include "exp_tables.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace vecmath_detail {
namespace {

constexpr int fixed_limbs = 5;
constexpr int fraction_bits = 256;

// (limb[4] 2^256 + limb[3] 2^192 + ... + limb[0]) / 2^256, or as a plain
// integer where a comment says so. Arithmetic is modulo 2^320 (so negation
// is two's complement, used only in the reduction).
struct fixed {
    uint64_t limb[fixed_limbs];
};

__extension__ typedef unsigned __int128 u128;

fixed fixed_of_integer(uint64_t value)
{
    fixed f{};
    f.limb[4] = value;
    return f;
}

fixed add(const fixed &a, const fixed &b)
{
    fixed s;
    uint64_t carry = 0;
    for (int i = 0; i < fixed_limbs; ++i) {
        const u128 t = u128{a.limb[i]} + b.limb[i] + carry;
        s.limb[i] = static_cast<uint64_t>(t);
        carry = static_cast<uint64_t>(t >> 64);
    }
    return s;
}

fixed negate(const fixed &a)
{
    fixed n;
    for (int i = 0; i < fixed_limbs; ++i)
        n.limb[i] = ~a.limb[i];
    return add(n, fixed{{1, 0, 0, 0, 0}});
}

fixed subtract(const fixed &a, const fixed &b) { return add(a, negate(b)); }

bool is_negative(const fixed &a) { return (a.limb[4] >> 63) != 0; }

bool is_zero(const fixed &a)
{
    for (uint64_t l : a.limb)
        if (l != 0)
            return false;
    return true;
}

// a >= b, both nonnegative.
bool at_least(const fixed &a, const fixed &b)
{
    for (int i = fixed_limbs - 1; i >= 0; --i)
        if (a.limb[i] != b.limb[i])
            return a.limb[i] > b.limb[i];
    return true;
}

// a * b truncated to 256 fraction bits; a, b >= 0 and a * b < 2^64.
fixed multiply(const fixed &a, const fixed &b)
{
    uint64_t product[2 * fixed_limbs] = {};
    for (int i = 0; i < fixed_limbs; ++i) {
        uint64_t carry = 0;
        for (int j = 0; j < fixed_limbs; ++j) {
            const u128 t = u128{a.limb[i]} * b.limb[j] + product[i + j] + carry;
            product[i + j] = static_cast<uint64_t>(t);
            carry = static_cast<uint64_t>(t >> 64);
        }
        product[i + fixed_limbs] = carry;
    }
    fixed p;
    for (int i = 0; i < fixed_limbs; ++i)
        p.limb[i] = product[i + 4];
    return p;
}

// a * m, exact; a >= 0 and a * m < 2^320.
fixed multiply_small(const fixed &a, uint64_t m)
{
    fixed p;
    uint64_t carry = 0;
    for (int i = 0; i < fixed_limbs; ++i) {
        const u128 t = u128{a.limb[i]} * m + carry;
        p.limb[i] = static_cast<uint64_t>(t);
        carry = static_cast<uint64_t>(t >> 64);
    }
    return p;
}

// a / d truncated; a >= 0, d > 0.
fixed divide_small(const fixed &a, uint64_t d)
{
    fixed q;
    u128 remainder = 0;
    for (int i = fixed_limbs - 1; i >= 0; --i) {
        const u128 t = (remainder << 64) | a.limb[i];
        q.limb[i] = static_cast<uint64_t>(t / d);
        remainder = t % d;
    }
    return q;
}

// a / 2^s truncated; a >= 0.
fixed shift_right(const fixed &a, int s)
{
    fixed r{};
    const int limbs = s / 64, bits = s % 64;
    for (int i = 0; i + limbs < fixed_limbs; ++i) {
        uint64_t l = a.limb[i + limbs] >> bits;
        if (bits != 0 && i + limbs + 1 < fixed_limbs)
            l |= a.limb[i + limbs + 1] << (64 - bits);
        r.limb[i] = l;
    }
    return r;
}

int bit_length(const fixed &a)
{
    for (int i = fixed_limbs - 1; i >= 0; --i)
        if (a.limb[i] != 0)
            return 64 * i + 64 - __builtin_clzll(a.limb[i]);
    return 0;
}

bool bit_at(const fixed &a, int position)
{
    if (position < 0 || position >= 64 * fixed_limbs)
        return false;
    return ((a.limb[position / 64] >> (position % 64)) & 1) != 0;
}

// Whether any bit below `position` is set.
bool any_bit_below(const fixed &a, int position)
{
    for (int i = 0; i < fixed_limbs && 64 * i < position; ++i) {
        const int top = position - 64 * i; // bits [0, top) of this limb count
        const uint64_t mask = top >= 64 ? ~uint64_t{0} : (uint64_t{1} << top) - 1;
        if ((a.limb[i] & mask) != 0)
            return true;
    }
    return false;
}

// The positive double x as m 2^e, m an integer below 2^53.
void split_double(double x, uint64_t &m, int &e)
{
    uint64_t b;
    std::memcpy(&b, &x, sizeof b);
    const int biased = static_cast<int>((b >> 52) & 0x7ff);
    m = b & ((uint64_t{1} << 52) - 1);
    if (biased == 0) {
        e = -1074;
    } else {
        m |= uint64_t{1} << 52;
        e = biased - 1075;
    }
}

// |x| exactly, for 2^-200 <= |x| < 2^63 (its last bit is then at least 2^-256).
fixed fixed_of_magnitude(double x)
{
    uint64_t m;
    int e;
    split_double(std::fabs(x), m, e);
    fixed f{};
    const int shift = e + fraction_bits; // m 2^shift as an integer
    const int limb = shift / 64, bits = shift % 64;
    f.limb[limb] = m << bits;
    if (bits != 0 && limb + 1 < fixed_limbs)
        f.limb[limb + 1] = m >> (64 - bits);
    return f;
}

// 2^e as a double, for -1074 <= e <= 1023.
double power_of_two(int e)
{
    const uint64_t b =
        e >= -1022 ? static_cast<uint64_t>(e + 1023) << 52 : uint64_t{1} << (e + 1074);
    double p;
    std::memcpy(&p, &b, sizeof p);
    return p;
}

// n 2^scale rounded to the nearest double (ties to even), on the subnormal
// grid below 2^-1022, infinity past the largest double; n > 0 (an integer).
double round_to_double(const fixed &n, int scale)
{
    const int length = bit_length(n);
    const int exponent = length - 1 + scale; // n 2^scale in [2^exponent, 2^(exponent+1))
    if (exponent > 1023)
        return HUGE_VAL;
    // Bits of n the double keeps: 53, fewer on the subnormal grid (possibly none).
    const int precision = exponent >= -1022 ? 53 : 53 - (-1022 - exponent);
    const int dropped = length - precision;
    if (dropped <= 0) // n 2^scale lies on the grid
        return static_cast<double>(n.limb[0]) * power_of_two(scale);
    uint64_t kept = dropped >= length ? 0 : shift_right(n, dropped).limb[0];
    const bool half = bit_at(n, dropped - 1);
    const bool beyond_half = any_bit_below(n, dropped - 1);
    if (half && (beyond_half || (kept & 1) != 0))
        ++kept;
    // kept <= 2^53 and the scale is exponent - 52 or -1074, so both factors
    // are exact and the product rounds only when it overflows (to infinity).
    return static_cast<double>(kept) * power_of_two(scale + dropped);
}

const fixed ln2_fixed = {{exp_tables::ln2_fixed[0], exp_tables::ln2_fixed[1],
                          exp_tables::ln2_fixed[2], exp_tables::ln2_fixed[3], 0}};

// e^x = 2^k s with s in [1, 2), for 2^-200 <= |x| < 1024.
//
// r = x - k ln2 is formed exactly from the exact x and the 256-bit ln 2 (as
// signed 320-bit integers), with k the integer that puts r in [0, ln2): the
// double estimate of k is corrected by the exact comparisons. Then
// e^r = sum of r^n / n!, n <= 60, each term from the last by one product and
// one division, both truncated.
fixed exp_fixed(double x, int &k)
{
    const fixed x_fixed = x < 0 ? negate(fixed_of_magnitude(x)) : fixed_of_magnitude(x);
    k = static_cast<int>(std::floor(x / 0.6931471805599453));
    fixed r;
    for (;;) {
        const fixed k_ln2 = multiply_small(ln2_fixed, static_cast<uint64_t>(k < 0 ? -k : k));
        r = subtract(x_fixed, k < 0 ? negate(k_ln2) : k_ln2);
        if (is_negative(r))
            --k;
        else if (at_least(r, ln2_fixed))
            ++k;
        else
            break;
    }
    fixed sum = fixed_of_integer(1), term = fixed_of_integer(1);
    for (uint64_t n = 1; n <= 60 && !is_zero(term); ++n) {
        term = divide_small(multiply(term, r), n);
        sum = add(sum, term);
    }
    return sum;
}

// sinh(x) / x = sum of x^(2n) / (2n+1)!, n <= 30, for 2^-200 <= |x| < 1.
fixed sinh_over_x_fixed(double x)
{
    const fixed x_fixed = fixed_of_magnitude(x);
    const fixed square = multiply(x_fixed, x_fixed);
    fixed sum = fixed_of_integer(1), term = fixed_of_integer(1);
    for (uint64_t n = 1; n <= 30 && !is_zero(term); ++n) {
        term = divide_small(multiply(term, square), (2 * n) * (2 * n + 1));
        sum = add(sum, term);
    }
    return sum;
}

// (e^|x| + e^-|x|) / 2 when `sum`, else (e^|x| - e^-|x|) / 2, rounded; for
// 2^-60 <= |x| < 1024 (the difference only for |x| >= 1).
double half_exp_sum(double x, bool sum)
{
    const double a = std::fabs(x);
    int k_up, k_down;
    const fixed up = exp_fixed(a, k_up);
    const fixed down_unscaled = exp_fixed(-a, k_down);
    const int shift = k_up - k_down; // >= 0; past 319 nothing of e^-a is left
    const fixed down = shift_right(down_unscaled, shift > 319 ? 319 : shift);
    return round_to_double(sum ? add(up, down) : subtract(up, down), k_up - 1 - fraction_bits);
}

} // namespace

double accurate_exp(double x)
{
    if (std::isnan(x))
        return x + x; // quiets a signalling NaN, keeps the payload
    if (x > 710.0)
        return HUGE_VAL; // e^710 > 2^1024
    if (x < -746.0)
        return 0.0; // e^-746 < 2^-1076, below half the least subnormal
    if (std::fabs(x) < 0x1p-60)
        return 1.0; // e^x within 2^-59 of 1: 1 - 2^-54 < e^x < 1 + 2^-53
    int k;
    const fixed s = exp_fixed(x, k);
    return round_to_double(s, k - fraction_bits);
}

double accurate_sinh(double x)
{
    if (std::isnan(x))
        return x + x;
    const double a = std::fabs(x);
    double magnitude;
    if (a < 0x1p-26) {
        return x; // sinh x - x < |x|^3 / 5 < 2^-54 |x|, within half an ulp of x
    } else if (a < 1.0) {
        uint64_t m;
        int e;
        split_double(a, m, e);
        magnitude = round_to_double(multiply_small(sinh_over_x_fixed(a), m), e - fraction_bits);
    } else if (a > 711.0) {
        magnitude = HUGE_VAL; // sinh 711 > 2^1024
    } else {
        magnitude = half_exp_sum(a, false);
    }
    return x < 0 ? -magnitude : magnitude;
}

double accurate_cosh(double x)
{
    if (std::isnan(x))
        return x + x;
    const double a = std::fabs(x);
    if (a < 0x1p-27)
        return 1.0; // cosh x - 1 < x^2 < 2^-54: within half an ulp of 1
    if (a > 711.0)
        return HUGE_VAL;
    return half_exp_sum(a, true);
}

} // namespace vecmath_detail
