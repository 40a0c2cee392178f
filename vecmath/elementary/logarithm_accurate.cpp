// The logarithms' accurate forms, accurate_log, accurate_log10,
// accurate_log2 and accurate_log1p, and those of the inverse hyperbolic
// functions on them, accurate_asinh, accurate_acosh and accurate_atanh:
// correctly rounded to nearest for every
// double, compiled once. Default rounding mode, no flush-to-zero (the
// vector forms are in logarithm_kernels.cpp).
//
// Method: fixed-point arithmetic on 320-bit two's complement integers with
// 256 fraction bits (fixed_point.h: every addition exact, every product and
// quotient truncated). With x = m 2^e, m in [1, 2):
//   log x = e ln 2 + log(1/r) + log1p(u),  u = m r - 1,  |u| < 2^-8,
// r = R/2^17 from a 256-entry table indexed by the top 8 fraction bits of m,
// so u is exact; log(1/r) and ln 2 are tabulated to 2^-241, and log1p(u)
// is its Taylor series to u^30. The absolute error is below 2^-230.9, the
// relative error below 2^-177 for log and 2^-176 for log10 (no result but
// log 1 = 0 is smaller than 2^-55): far inside the 2^-118 or so that the
// hardest inputs of the published worst-case searches need, so rounding the
// fixed-point value once gives the correctly rounded result. The exact
// results are log 1 = +0 and log10(10^k) = k for 10^k a double (k = 0..22);
// both come out of the same rounding (a value within 2^-176 of the integer
// k rounds to k), log 1 is returned directly. log2 is log times 1/ln 2
// (log2(2^k) = k by the same rounding). log1p(x): x itself for |x| < 2^-54,
// the series in x for |x| < 2^-8, else the logarithm of 1 + x, which is
// exact in fixed point below 2^62, and above log x + log1p(1/x). Proof:
// docs/elementary/logarithm.md.
#include "../nan.h"
#include "elementary.h"
#include "fixed_point.h"
#include "logarithm_tables.h"

#include <cstdint>
#include <limits>

namespace vecmath_detail {
namespace {

// The tables' constants carry 240 fraction bits.
constexpr int table_fraction_bits = 240;

// v rounded to the nearest double; v is 0 or at least 2^-1022 in magnitude.
double to_double(const fixed &v)
{
    const bool negative = is_negative(v);
    const double magnitude = round_to_double(with_sign(v, negative), -fraction_bits);
    return negative ? -magnitude : magnitude;
}

// log1p(u) = sum over n of (-1)^(n+1) u^n / n, to n = 30, for |u| = a
// below 2^-8, u < 0 when `negative`: every term a^n / n is subtracted for
// u < 0; for u >= 0 the even ones. Within 60 units of log1p(u).
fixed log1p_series(const fixed &a, bool negative)
{
    fixed sum = with_sign(a, negative), power = a;
    for (uint64_t n = 2; n <= 30; ++n) {
        power = multiply_fractions(power, a);
        const fixed term = divide_small(power, n);
        sum = negative || n % 2 == 0 ? subtract(sum, term) : add(sum, term);
    }
    return sum;
}

// log x for a positive finite x, to within 2^-230.9 (absolute).
fixed log_fixed(double x)
{
    uint64_t significand; // m 2^52, m in [1, 2)
    int e;
    split_normalised(x, significand, e);
    const int index = static_cast<int>((significand >> 44) & 255);
    // m r - 1 = (significand R - 2^69) 2^-69, exact, |.| < 2^-8.
    const u128 scaled = u128{significand} * log_tables::accurate_inverse[index];
    const u128 one = u128{1} << 69;
    const bool u_negative = scaled < one;
    const fixed a =
        fixed_of_scaled(static_cast<uint64_t>(u_negative ? one - scaled : scaled - one), -69);

    const fixed sum =
        add(log1p_series(a, u_negative),
            fixed_of_limbs(log_tables::accurate_log_inverse[index], table_fraction_bits));
    const fixed ln2 = fixed_of_limbs(log_tables::accurate_ln2, table_fraction_bits);
    return add(sum, times(ln2, e + 52));
}

// log w for w = 1 + x exactly in fixed point, 0 < w < 2^63, its last set
// bit at least 2^-240 (so that the scaling and m R below are exact): the
// reduction of log_fixed on w = m 2^e, m in [1, 2).
fixed log_of_fixed(const fixed &w)
{
    const int e = bit_length(w.limb, fixed_limbs) - 1 - fraction_bits;
    const fixed m = e >= 0 ? shift_right(w, e) : shift_left(w, -e);
    const int index = static_cast<int>((m.limb[3] >> 56) & 255);
    // m R - 2^17, exact, below 2^9 in magnitude; u = that 2^-17, exact.
    const fixed scaled =
        subtract(multiply_small(m, log_tables::accurate_inverse[index]), fixed_of_integer(1 << 17));
    const bool u_negative = is_negative(scaled);
    const fixed a = shift_right(with_sign(scaled, u_negative), 17);
    const fixed sum =
        add(log1p_series(a, u_negative),
            fixed_of_limbs(log_tables::accurate_log_inverse[index], table_fraction_bits));
    const fixed ln2 = fixed_of_limbs(log_tables::accurate_ln2, table_fraction_bits);
    return add(sum, times(ln2, e));
}

// v c for a tabulated positive constant c, signed as v.
fixed times_constant(const fixed &v, const uint64_t (&c)[4])
{
    const bool negative = is_negative(v);
    return with_sign(multiply(with_sign(v, negative), fixed_of_limbs(c, table_fraction_bits)),
                     negative);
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

// acosh x for 1 < x < 2^31: w = x + sqrt(x^2 - 1), v = x^2 - 1 exact in
// fixed point (x^2 < 2^62, its last bit at least 2^-104); Newton's
// y (3 - v y^2)/2 toward 1/sqrt v from the double's (four steps from 2^-51),
// then v y. w < 2^32 is cut to a multiple of 2^-200, so that log_of_fixed's
// scaling and m R are exact. Within 2^-194.5 of acosh x, and of 2^-199.9
// below 2, where acosh x > 2^-25.6: relatively within 2^-174.
fixed acosh_fixed(double x)
{
    const fixed a = fixed_of_magnitude(x);
    const fixed v = subtract(multiply(a, a), fixed_of_integer(1));
    fixed y = fixed_of_magnitude(1.0 / std::sqrt((x - 1.0) * (x + 1.0)));
    for (int step = 0; step < 4; ++step)
        y = shift_right(multiply(y, subtract(fixed_of_integer(3), multiply(v, multiply(y, y)))), 1);
    const fixed w = add(a, multiply(v, y));
    return log_of_fixed(shift_left(shift_right(w, 56), 56));
}

// acosh x for x >= 2^31: log 2x - sum over n of C(2n, n) / (4^n 2n) u^n,
// u = 1/x^2 <= 2^-62, to n = 3 (the rest below 2^-252); u = 2^-2e / m^2
// truncated, left out for e > 128 (below 2^-256).
fixed acosh_large_fixed(double x)
{
    uint64_t m;
    int e;
    split_double(x, m, e);
    fixed sum = add(log_fixed(x), fixed_of_limbs(log_tables::accurate_ln2, table_fraction_bits));
    if (2 * e > fraction_bits)
        return sum;
    const fixed u = quotient(1, u128{m} * m, fraction_bits - 2 * e);
    fixed power = u;
    uint64_t numerator = 1, denominator = 2; // C(2n, n) / 4^n
    for (uint64_t n = 1; n <= 3; ++n) {
        sum = subtract(sum, divide_small(multiply_small(power, numerator), denominator * 2 * n));
        power = multiply_fractions(power, u);
        numerator *= 2 * n + 1;
        denominator *= 2 * n + 2;
    }
    return sum;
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
    return to_double(times_constant(log_fixed(x), log_tables::accurate_inverse_ln10));
}

double accurate_log2(double x)
{
    double special;
    if (special_log(x, special))
        return special;
    return to_double(times_constant(log_fixed(x), log_tables::accurate_inverse_ln2));
}

// NaN in, that NaN quieted; x < -1 gives the generated NaN; log1p(-1) =
// -inf, log1p(+-0) = +-0 and log1p(+inf) = +inf.
double accurate_log1p(double x)
{
    if (x < -1 || is_nan(x))
        return nan_from(x);
    if (x == -1)
        return -std::numeric_limits<double>::infinity();
    if (x == std::numeric_limits<double>::infinity())
        return x;
    // |log1p(x) - x| < 2^-55 |x| (1 + 2^-54), below half the gap on either
    // side of x (at least 2^-54 |x|), and below 2^-1075 for a subnormal:
    // the result is x (and +-0 for +-0).
    if (std::fabs(x) < 0x1p-54)
        return x;
    if (std::fabs(x) < 0x1p-8)
        return to_double(log1p_series(fixed_of_magnitude(x), x < 0));
    if (x < 0x1p62)
        return to_double(
            log_of_fixed(add(fixed_of_integer(1), with_sign(fixed_of_magnitude(x), x < 0))));
    // log x + log1p(1/x); 1/x = 2^-e / m below 2^-62, truncated to a unit
    // (and left out below 2^-256, where it is below 2^-308).
    uint64_t m;
    int e;
    split_double(x, m, e);
    fixed sum = log_fixed(x);
    if (e <= fraction_bits)
        sum = add(sum, log1p_series(quotient(1, m, fraction_bits - e), false));
    return to_double(sum);
}

// NaN in, that NaN quieted; x < 1 (-inf and both zeros too) gives the
// generated NaN; acosh 1 = +0 (the only exact result) and acosh(+inf) = +inf.
double accurate_acosh(double x)
{
    if (is_nan(x) || x < 1)
        return nan_from(x);
    if (x == 1)
        return 0.0;
    if (x == std::numeric_limits<double>::infinity())
        return x;
    return to_double(x < 0x1p31 ? acosh_fixed(x) : acosh_large_fixed(x));
}

// ---- atanh ----

namespace {

// atanh a = sum over n of a^(2n+1) / (2n+1), to a^33, for 0 < a = |x| below
// 2^-8 (the rest below 2^-264 a): within 20 units.
fixed atanh_series(const fixed &a)
{
    const fixed square = multiply_fractions(a, a);
    fixed sum = a, power = a;
    for (uint64_t n = 3; n <= 33; n += 2) {
        power = multiply_fractions(power, square);
        sum = add(sum, divide_small(power, n));
    }
    return sum;
}

} // namespace

// NaN in, that NaN quieted; |x| > 1 (the infinities too) gives the
// generated NaN; atanh(+-1) = +-inf, atanh(+-0) = +-0. Below 2^-27,
// atanh x - x < x^3/3 (1 + 2^-52) is less than half the gap above x (at
// least 2^-54 |x|, and a subnormal's result is x too): the result is x.
// Below 2^-8 the series, else (log(1 + a) - log(1 - a)) / 2 with both
// arguments exact in fixed point.
double accurate_atanh(double x)
{
    const double a = std::fabs(x);
    if (is_nan(x) || a > 1)
        return nan_from(x);
    if (a == 1)
        return x * std::numeric_limits<double>::infinity();
    if (a < 0x1p-27)
        return x;
    const fixed magnitude = fixed_of_magnitude(a);
    fixed value;
    if (a < 0x1p-8) {
        value = atanh_series(magnitude);
    } else {
        const fixed one = fixed_of_integer(1);
        value = shift_right(
            subtract(log_of_fixed(add(one, magnitude)), log_of_fixed(subtract(one, magnitude))), 1);
    }
    const double y = to_double(value);
    return x < 0 ? -y : y;
}

// asinh

namespace {

// 1/sqrt(s) for s in [1, 2^63), from the double estimate by three of
// Newton's steps y += y (1 - s y^2) / 2 (53 bits to 212, then the
// products' truncations: below 2^-192 relative).
fixed inverse_root_asinh(const fixed &s, double estimate)
{
    fixed y = fixed_of_magnitude(1.0 / std::sqrt(estimate));
    for (int step = 0; step < 3; ++step) {
        const fixed defect = subtract(fixed_of_integer(1), multiply(s, multiply(y, y)));
        const bool negative = is_negative(defect);
        const fixed change = shift_right(multiply(y, with_sign(defect, negative)), 1);
        y = negative ? subtract(y, change) : add(y, change);
    }
    return y;
}

} // namespace

// NaN in, that NaN quieted; asinh(+-0) = +-0 and asinh(+-inf) = +-inf
// (both as x itself); odd, so computed on |x| and the sign put back.
double accurate_asinh(double x)
{
    if (is_nan(x))
        return nan_from(x);
    const double a = std::fabs(x);
    // |asinh a - a| < a^3/6 <= 2^-54.58 a, inside half the gap below a
    // (at least 2^-54 a) and above it: the result is x (zeros, subnormals
    // and infinities included).
    if (a < 0x1p-26 || a == std::numeric_limits<double>::infinity())
        return x;
    fixed sum;
    if (a < 0x1p31) {
        // w = a + sqrt(a^2 + 1), a^2 + 1 < 2^62 exact (a = m 2^e, e >= -78),
        // the root by s (1/sqrt s); w truncated to 2^-240 for log_of_fixed.
        uint64_t m;
        int e;
        split_double(a, m, e);
        const u128 m2 = u128{m} * m;
        const fixed square =
            shift_left(fixed{{static_cast<uint64_t>(m2), static_cast<uint64_t>(m2 >> 64), 0, 0, 0}},
                       2 * e + fraction_bits);
        const fixed s = add(square, fixed_of_integer(1));
        const fixed root = multiply(s, inverse_root_asinh(s, a * a + 1.0));
        const fixed w = add(fixed_of_magnitude(a), root);
        sum = log_of_fixed(shift_left(shift_right(w, 16), 16));
    } else {
        // log 2a + log((1 + sqrt(1 + u)) / 2), u = 1/a^2 <= 2^-62: the
        // second term u/4 - 3u^2/32 to within 5u^3/96 < 2^-190; u
        // truncated, left out below 2^-256 (a^2 >= 2^256).
        uint64_t m;
        int e;
        split_double(a, m, e);
        sum = add(log_fixed(a), fixed_of_limbs(log_tables::accurate_ln2, table_fraction_bits));
        if (2 * e < fraction_bits) {
            const fixed u = quotient(1, u128{m} * m, fraction_bits - 2 * e);
            const fixed u2 = multiply_fractions(u, u);
            sum = add(sum, subtract(shift_right(u, 2), shift_right(multiply_small(u2, 3), 5)));
        }
    }
    const double y = to_double(sum);
    return x < 0 ? -y : y;
}

} // namespace vecmath_detail
