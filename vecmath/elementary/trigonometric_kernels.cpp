// The vector kernels of sin and cos, compiled once per level (levels.def):
// two stages with proved error bounds and a rounding test per lane, the
// second run again from the input over a vector only where the first left
// a lane unsure; lanes neither stage is sure of, infinities and NaN take
// accurate_sin, accurate_cos or accurate_sincos (trigonometric_accurate.cpp).
// Default rounding mode, no flush-to-zero.
//
// Method: k = x 256/pi rounded to an integer and r = x - k pi/256 as a
// double-double rh + rl, |r| <= 2^-7.35, by Cody and Waite's reduction
// with pi/256 in three parts: with FMA, x - k step_hi exactly and then
// k step_lo and its rounding error, else with a 26-bit first part;
// error within 2^-104.9 |r| + |k| 2^-113.8 for |x| <= 2^20. Past it, for
// the second stage only, lane by lane, the integer reduction of
// reduce_huge_argument (Payne and Hanek, trigonometric_accurate.cpp), error
// 2^-103 |r| + 2^-380. With a = k pi/256 and the table's row at k mod 512,
// sin a = S and cos a = C as double-doubles (trigonometric_tables.h),
//   sin x = S cos r + C sin r,  cos x = sin(x + pi/2): the row a quarter turn
//   on, (C, -S),
//   first stage:  for |x| (sin x's sign put back after), S + C rh rounded
//                 once with its error (with FMA; else exactly as a pair), the
//                 rest in one double, sin rh - rh and cos rh - 1 by Taylor to
//                 rh^7 and rh^6: error below 2^-65.52 (|S| + |C rh|) + |k|
//                 2^-113.4, test at 1.125 2^-64 (|hi| + |x| 2^-42);
//   second stage: r^2 as a pair, sin r - r and cos r - 1 to r^9 and r^8, the
//                 products and sums that count as pairs: below 2^-81.8 (|S| +
//                 |C rh|) + |k| 2^-113.8, test at 2^-80 (|S| + |C rh|) + |x|
//                 2^-106 (at least |k| 2^-113.35), or 2^-300 past 2^20.
// Small arguments need no case of their own: a sure lane gives x (sin) or 1
// (cos) there, and sin(-0) = -0 by the sign put back. Proof:
// docs/elementary/trigonometric.md.
#include "../operation.h"
#include "double_double.h"
#include "elementary.h"
#include "lanes.h"
#include "trigonometric_tables.h"

#include <cmath>
#include <cstring>

#ifndef VECMATH_KERNEL_NAMESPACE
#error "trigonometric_kernels.cpp is compiled with -DVECMATH_KERNEL_NAMESPACE=level_<name>"
#endif

namespace vecmath_detail {
namespace VECMATH_KERNEL_NAMESPACE {
namespace {

using namespace trig_tables;
using vdouble_double = double_double<vdouble>;

// x = k pi/256 + (hi + lo) for |x| <= 2^20, start = 4 ((k + turn) mod 512),
// where that row of the table starts (turn 128 for cos: the row a quarter
// turn on); `error` bounds what the
// reduction and the rest of the fast path leave out that is not relative to
// the result (at least |k| 2^-113.35), for the second stage's test (the
// first's bound takes as much from |x| itself). With FMA, the first stage
// leaves out k step_tail (|k| 2^-116), and its bound covers it.
struct reduction {
    vdouble hi, lo, error;
    vint64 start;
};

template <bool with_tail> inline reduction reduce(vdouble x, int64_t turn)
{
    // k: adding 1.5 2^52 + turn leaves no fraction bits; the low bits of the
    // sum's significand are those of k + turn (two's complement for k < 0),
    // the nine of the row shifted up to the top and down to start at bit 2
    // (two shifts, no mask to keep in a register).
    const double shifter = 0x1.8p52 + static_cast<double>(turn);
    const vdouble shifted = multiply_add(x, broadcast(inverse_step), broadcast(shifter));
    const vdouble k = shifted - shifter;
    const vint64 start = (vint64)(((vuint64)bits_of(shifted) << 55) >> 53);
    const vdouble error = 0x1p-106 * magnitude(x); // at least |k| 2^-113.35
    if constexpr (has_fma) {
        // x - k step_hi is exact (a multiple of 2^-60 below 2^-7); hi rounds
        // it less k step_lo, and lo is what that rounding lost (r1 - hi is
        // exact unless k step_lo is the larger, and then it errs by |k| 2^-113.8)
        // less k step_tail.
        const vdouble r1 = multiply_add(k, broadcast(-step_hi), x);
        const vdouble hi = multiply_add(k, broadcast(-step_lo), r1);
        const vdouble lost = multiply_add(k, broadcast(-step_lo), r1 - hi);
        if constexpr (with_tail)
            return {hi, multiply_add(k, broadcast(-step_tail), lost), error, start};
        else
            return {hi, lost, error, start};
    } else {
        // k step_1 is exact (|k| < 2^27, 26 bits), so is its difference from
        // x (Sterbenz for |k| >= 2, the grid of x for |k| = 1); k step_2 and
        // the sum with it exactly; then two roundings, of the low parts.
        const vdouble t = x - k * step_1;
        const vdouble_double k_step_2 = two_prod(k, broadcast(step_2));
        const vdouble_double head = two_sum(t, -k_step_2.hi);
        const vdouble low = (head.lo - k_step_2.lo) - k * step_3;
        const vdouble_double r = two_sum(head.hi, low);
        return {r.hi, r.lo, error, start};
    }
}

// The lanes past 2^20 from reduce_huge_argument, one at a time; NaN in the
// lanes it leaves to the accurate forms (and infinities), so that no stage
// is sure of them. Out of line and on arrays of its own, which the caller
// takes in those lanes only: the loop keeps the reduction in registers.
[[gnu::noinline, gnu::cold]] void reduce_huge_lanes(const double *x, int64_t turn, double *hi,
                                                    double *lo, int64_t *start)
{
    for (int i = 0; i < lanes; ++i) {
        const double size = std::fabs(x[i]);
        int64_t k = 0;
        lo[i] = 0;
        if (!(size > 0x1p20 && size <= 0x1.fffffffffffffp1023 &&
              reduce_huge_argument(x[i], hi[i], lo[i], k)))
            hi[i] = __builtin_nan("");
        start[i] = ((k + turn) & 511) * 4;
    }
}

inline reduction reduce_all(vdouble x, int64_t turn)
{
    reduction r = reduce<true>(x, turn);
    const vmask huge = magnitude(x) > 0x1p20; // NaN: false
    if (any_of(huge)) {
        double xs[lanes], hi[lanes], lo[lanes];
        int64_t start[lanes];
        store(xs, x);
        reduce_huge_lanes(xs, turn, hi, lo, start);
        vint64 reduced_start;
        std::memcpy(&reduced_start, start, sizeof start);
        r.hi = select(huge, load(hi), r.hi);
        r.lo = select(huge, load(lo), r.lo);
        r.start = select(huge, reduced_start, r.start);
        r.error = select(huge, broadcast(0x1p-300), r.error);
    }
    return r;
}

// sin a and cos a for a = k pi/256: the table's row at k mod 512 (for cos x,
// the row a quarter turn on), from where it starts.
struct angle_values {
    vdouble s_hi, s_lo, c_hi, c_lo;
};

inline angle_values table_at(vint64 start)
{
    const four_columns row = gather_whole_rows(sin_cos_rows, start);
    return {row.first, row.second, row.third, row.fourth};
}

inline angle_values quarter_turn_on(const angle_values &a)
{
    return {a.c_hi, a.c_lo, -a.s_hi, -a.s_lo};
}

// First stage: sin(a + r) = S cos r + C sin r, the leading S + C rh as a
// rounded sum hi and the rest in one double, added smallest first; sin rh -
// rh = rh^3 p and cos rh - 1 = rh^2 q by Taylor to rh^7 and rh^6, their terms
// together as s (C rh p + S q). For x >= 0 (ax: the reduction is of |x|).
// Error below 2^-65.52 (|S| + |C rh|) + |k| 2^-113.4, tested at 1.125
// 2^-64 (|hi| + x 2^-42) (at least 2^-64.24 |hi| + |k| 2^-113.4 plus what
// the test needs).
inline vdouble first_stage(const reduction &r, vdouble ax, const angle_values &a, vmask &sure)
{
    const vdouble rh = r.hi, s = rh * rh;
    const vdouble p =
        multiply_add(s, multiply_add(s, broadcast(sin_c7), broadcast(sin_c5)), broadcast(sin_c3));
    const vdouble q =
        multiply_add(s, multiply_add(s, broadcast(cos_c6), broadcast(cos_c4)), broadcast(-0.5));
    vdouble hi, low;
    if constexpr (has_fma) {
        // hi rounds S + C rh once; S - hi is exact (|C rh| <= |S|/2 unless S
        // = 0, and then hi = C rh exactly), so low starts with hi's rounding
        // error within 2^-106 |hi|.
        hi = multiply_add(a.c_hi, rh, a.s_hi);
        low = multiply_add(a.c_hi, rh, a.s_hi - hi) + a.s_lo;
    } else {
        // |S| >= 2 |C rh| unless S = 0, so the sum is fast.
        const vdouble_double c_r = two_prod(a.c_hi, rh);
        const vdouble_double head = fast_two_sum(a.s_hi, c_r.hi);
        hi = head.hi;
        low = (c_r.lo + head.lo) + a.s_lo;
    }
    low = multiply_add(a.c_lo, rh, low);
    low = multiply_add(a.c_hi, r.lo, low);
    low = multiply_add(s, multiply_add(rh * p, a.c_hi, a.s_hi * q), low);
    // The bound c h, h = |hi| + x 2^-42: at least 2^-63.83 |hi| and x
    // 2^-105.8 (the error's part in |k|). Both ends of the interval from
    // low -+ c h, as round_if_sure (double_double.h) takes them.
    const vdouble h = multiply_add(ax, broadcast(0x1p-42), magnitude(hi));
    const vdouble down = hi + multiply_add(-h, broadcast(0x1.2p-64), low);
    const vdouble up = hi + multiply_add(h, broadcast(0x1.2p-64), low);
    sure = down == up;
    return down;
}

// Second stage, for the lanes the first was not sure of: r^2, the
// leading terms of cos r - 1 and sin r - r and their products with S and C as
// pairs, the rest in double; error below 2^-81.8 (|S| + |C rh|) +
// |k| 2^-113.8, tested at 2^-80. second_stage_sum is the sum as hi + lo
// (tan's second stage sums its numerator and denominator by it too).
inline vdouble_double second_stage_sum(const reduction &r, const angle_values &a)
{
    const vdouble rh = r.hi, rl = r.lo;
    // r^2 = qh + t (the rest below 2^-102 r^2).
    const vdouble_double square = two_prod(rh, rh);
    const vdouble qh = square.hi, t = multiply_add(rh + rh, rl, square.lo);
    const vdouble q2 = qh * qh;
    // cos r - 1 = -(qh + t)/2 + b, sin r - r = r g (g = -r^2/6 + e as a pair).
    const vdouble b = q2 * multiply_add(qh, multiply_add(qh, broadcast(cos_c8), broadcast(cos_c6)),
                                        broadcast(cos_c4));
    const vdouble e = q2 * multiply_add(qh, multiply_add(qh, broadcast(sin_c9), broadcast(sin_c7)),
                                        broadcast(sin_c5));
    const vdouble_double sixth = two_prod(qh, broadcast(sin_c3));
    const vdouble sixth_lo = sixth.lo + multiply_add(qh, broadcast(sin_c3_lo), t * sin_c3);
    const vdouble_double g = fast_two_sum(sixth.hi, sixth_lo + e);
    const vdouble_double rg = two_prod(rh, g.hi);
    const vdouble rg_lo = rg.lo + multiply_add(rh, g.lo, rl * g.hi);
    // f = S + C rh + S (-qh/2) + C rg.hi, each product exact and each sum
    // exact (fast: every term after the first is below the sum before it),
    // then the small terms, smallest first.
    const vdouble_double c_r = two_prod(a.c_hi, rh);
    const vdouble_double s_q = two_prod(a.s_hi, -0.5 * qh);
    const vdouble_double c_g = two_prod(a.c_hi, rg.hi);
    const vdouble_double first = fast_two_sum(a.s_hi, c_r.hi);
    const vdouble_double second = fast_two_sum(first.hi, s_q.hi);
    const vdouble_double third = fast_two_sum(second.hi, c_g.hi);
    vdouble small = multiply_add(a.c_lo, rg.hi, a.s_lo * (-0.5 * qh));
    small = multiply_add(a.c_hi, rg_lo, small);
    small = multiply_add(a.c_lo, rh, small);
    small = multiply_add(a.c_hi, rl, small);
    small += a.s_lo;
    small += ((c_r.lo + s_q.lo) + c_g.lo) + ((first.lo + second.lo) + third.lo);
    small = multiply_add(a.s_hi, multiply_add(t, broadcast(-0.5), b), small);
    return {third.hi, small};
}

inline vdouble second_stage(const reduction &r, const angle_values &a, vmask &sure)
{
    const vdouble_double f = second_stage_sum(r, a);
    // a.c_hi r.hi is the rounded C rh of the sum's exact product.
    const vdouble bound =
        multiply_add(magnitude(a.s_hi) + magnitude(a.c_hi * r.hi), broadcast(0x1p-80), r.error);
    return round_if_sure(f.hi, f.lo, bound, sure);
}

// y with the sign of x flipped in where x is negative (ax = |x|): sin x
// from sin |x|, and so sin(-0) = -0. For |x| = +0 the first stage gives +0
// at every level: the reduction and hi sum +0 and products of +0 (and hi
// is row 0's -0 plus +0), and the result is hi plus a zero, +0 whatever that
// zero's sign (valgrind's emulated fused operations get some signs of zero
// sums wrong).
inline vdouble with_sign_of(vdouble y, vdouble x, vdouble ax)
{
    return double_of_bits((bits_of(y) ^ bits_of(ax)) ^ bits_of(x));
}

// The first stage from x, sin(x + turn pi/256), by the reduction of |x|
// (cos is even, sin odd). Past 2^20 its reduction is meaningless: those
// lanes are left to the second, which reduces them.
template <int64_t turn> inline vdouble first_stage_of(vdouble x, vmask &sure)
{
    const vdouble ax = magnitude(x);
    const reduction r = reduce<false>(ax, turn);
    const vdouble y = first_stage(r, ax, table_at(r.start), sure);
    sure &= ax <= 0x1p20;
    if constexpr (turn == 0)
        return with_sign_of(y, x, ax);
    else
        return y;
}

// The lanes of a vector the first stage was not sure of: the second stage
// from x again over the whole vector, then `accurate` for the lanes it is
// not sure of either. Cold and out of line, so that the loop keeps only a
// mask test. x is in radians; `in` holds the inputs as given.
template <int64_t turn>
[[gnu::noinline, gnu::cold]] bool later_stages(vdouble x, vmask first_sure, const double *in,
                                               double *out, int count, double (*accurate)(double))
{
    const reduction r = reduce_all(x, turn);
    vmask sure;
    const vdouble y = second_stage(r, table_at(r.start), sure);
    double second[lanes];
    store(second, y);
    for (int j = 0; j < count; ++j) {
        if (first_sure[j])
            continue;
        out[j] = sure[j] ? second[j] : accurate(in[j]);
    }
    return true;
}

// The second stage over a vector the first was not sure of, from x again,
// for sincos: lanes already sure keep y.
struct staged {
    vdouble y;
    vmask sure;
};

[[gnu::noinline]] staged second_stage_of(vdouble x, int64_t turn, vdouble y, vmask sure)
{
    const reduction r = reduce_all(x, turn);
    vmask second_sure;
    const vdouble z = second_stage(r, table_at(r.start), second_sure);
    return {select(sure, y, z), sure | second_sure};
}

// Both from one reduction and one row; each result as sin_array's and
// cos_array's.
inline vmask fast_sincos(vdouble x, vdouble &sine, vdouble &cosine)
{
    const vdouble ax = magnitude(x);
    const reduction r = reduce<false>(ax, 0);
    const angle_values a = table_at(r.start);
    vmask sine_sure, cosine_sure;
    sine = with_sign_of(first_stage(r, ax, a, sine_sure), x, ax);
    cosine = first_stage(r, ax, quarter_turn_on(a), cosine_sure);
    const vmask reduced = ax <= 0x1p20;
    sine_sure &= reduced;
    cosine_sure &= reduced;
    if (!all_of(sine_sure)) {
        const staged again = second_stage_of(x, 0, sine, sine_sure);
        sine = again.y;
        sine_sure = again.sure;
    }
    if (!all_of(cosine_sure)) {
        const staged again = second_stage_of(x, 128, cosine, cosine_sure);
        cosine = again.y;
        cosine_sure = again.sure;
    }
    return sine_sure & cosine_sure;
}

// sin (turn 0) or cos (turn 128) of to_radians(v) over the array, by
// each_vector_group or each_vector (lanes.h): the first stage in the loop,
// the rest cold.
// Padding 0: sin 0 = 0 and cos 0 = 1, both sure at the first stage.
template <int64_t turn, class ToRadians>
inline void trig_array(const double *in, double *out, int32_t n, ToRadians to_radians,
                       double (*accurate)(double))
{
    const auto first = [&](vdouble v, vmask &sure) {
        return first_stage_of<turn>(to_radians(v), sure);
    };
    // v read again from lane_in, so the loop keeps no copy of it.
    const auto rest = [&](vdouble, vmask sure, const double *lane_in, double *lane_out, int count) {
        const vdouble v = count == lanes ? load(lane_in) : load_part(lane_in, count, 0.0);
        return later_stages<turn>(to_radians(v), sure, lane_in, lane_out, count, accurate);
    };
    // Several vectors a step (each_vector_group, lanes.h): four at four
    // lanes (AVX2: about 0.6 instructions an element fewer than two), two at
    // eight (AVX-512: no faster with four); at two lanes (SSE2) the step
    // costs more than it saves.
    if constexpr (lanes >= 4)
        each_vector_group<lanes == 4 ? 4 : 2>(in, out, n, first, rest, 0.0);
    else
        each_vector(in, out, n, first, rest, 0.0);
}

struct as_given {
    vdouble operator()(vdouble v) const { return v; }
};

// The conversion of radians_from_degrees (operation.h), v pi then / 180,
// each one IEEE operation, so the same radians in a vector; a lane the
// vector stages are not sure of (NaN among them) is converted again by that
// function itself.
struct from_degrees {
    vdouble operator()(vdouble v) const { return (v * pi) / 180.0; }
};

// tan x from sin's reduction and row (a = k pi/256, S = sin a, C = cos a):
//   first stage:  tan x = (S + C tan r) / (C - S tan r), r = r1 + c with
//                 r1 = x - k step_hi exact and c = -k step_lo rounded, tan r =
//                 r1 + tau_lo (Taylor to r^9), each sum as a pair hi + low
//                 summed as sin's first stage sums S + C rh, then the quotient
//                 as a pair (the denominator left unnormalised): error below
//                 2^-63.55 |t| + |x| 2^-102.65 / D^2, tested at 2^-63.41 (|t|
//                 + (|x| 2^-38 + 2^-1000) / D^2);
//   second stage: N = sin(a + r) and D = cos(a + r) = sin(a + r + pi/2) as
//                 pairs by the same sums as sin's second stage (a copy
//                 here, without its test), the quotient as a pair: error
//                 below 2^-79.2 |t| + e (1 + |t|) / |D| (e the reduction's
//                 `error`), tested at 2^-79 |t| + 1.001 e (1 + |t|) |1/D|.
// Proof: docs/elementary/trigonometric.md, "tan". For |x| < 2^-27 the row is
// 0: a sure lane gives x, as the accurate form does.

// S + C tau for the row a, tau = rh + tau_lo, as hi + low: hi = S + C rh
// rounded (with FMA once, its error recovered; else exactly as a pair), the
// rest in one double. The quarter-turned row gives C - S tau.
inline vdouble_double tan_first_sum(const reduction &r, const angle_values &a, vdouble tau_lo)
{
    const vdouble rh = r.hi;
    vdouble hi, low;
    if constexpr (has_fma) {
        hi = multiply_add(a.c_hi, rh, a.s_hi);
        low = multiply_add(a.c_hi, rh, a.s_hi - hi) + a.s_lo;
    } else {
        const vdouble_double c_r = two_prod(a.c_hi, rh);
        const vdouble_double head = fast_two_sum(a.s_hi, c_r.hi);
        hi = head.hi;
        low = (c_r.lo + head.lo) + a.s_lo;
    }
    low = multiply_add(a.c_lo, rh, low);
    return {hi, multiply_add(a.c_hi, tau_lo, low)};
}

// C - S tau as tan_first_sum forms it from the row a quarter turn on, with
// FMA the products' negations each on an operand used once, so that each is
// a negated fused operation rather than a negation of its own.
inline vdouble_double tan_first_denominator(const reduction &r, const angle_values &a,
                                            vdouble tau_lo)
{
    if constexpr (has_fma) {
        const vdouble rh = r.hi;
        const vdouble hi = multiply_add(a.s_hi, -rh, a.c_hi);
        vdouble low = multiply_add(-a.s_hi, rh, a.c_hi - hi) + a.c_lo;
        low = multiply_add(-a.s_lo, rh, low);
        return {hi, multiply_add(-tau_lo, a.s_hi, low)};
    } else {
        return tan_first_sum(r, quarter_turn_on(a), tau_lo);
    }
}

// n / d as t + lo for t near n.hi / d.hi (within about an ulp; inv =
// 1/d.hi rounded), d a normalised pair: the remainder n.hi - t d.hi (with
// FMA rounded once, exact when t is the rounded quotient; else Dekker's
// product and Sterbenz's exact difference), the low parts' term, and both
// times inv.
inline vdouble_double tan_quotient(const vdouble_double &n, const vdouble_double &d, vdouble inv,
                                   vdouble t)
{
    vdouble remainder;
    if constexpr (has_fma) {
        remainder = multiply_add(t, -d.hi, n.hi);
    } else {
        const vdouble_double td = two_prod(t, d.hi);
        remainder = (n.hi - td.hi) - td.lo;
    }
    return {t, (remainder + multiply_add(t, -d.lo, n.lo)) * inv};
}

// First stage of tan x for |x| <= 2^20 (beyond, the lanes are unsure), from
// x itself: tan is odd and the table symmetric (row -k is row k with S
// negated), so that for -x every value is the negation of that for x but
// for the signs of zeros, which change no result but tan(+-0); zeros are
// left unsure (the bound's 2^-1000) to the second stage, which puts the sign
// back.
inline vdouble tan_first_stage(vdouble x, vmask &sure)
{
    // r = r1 + c: r1 = x - k step_hi exact (with FMA as in reduce; without,
    // as two exact products, step_hi = step_1 + tan_step_2, and two exact
    // sums), c = -k step_lo rounded; the series at rr = r1 + c rounded. The
    // sums take r1 as their leading part and c with the series. (shifter -
    // shifted is -k, so that one constant serves both.)
    constexpr double shifter = 0x1.8p52;
    const vdouble shifted = multiply_add(x, broadcast(inverse_step), broadcast(shifter));
    const vdouble minus_k = shifter - shifted;
    reduction r;
    r.start = (vint64)(((vuint64)bits_of(shifted) << 55) >> 53);
    if constexpr (has_fma)
        r.hi = multiply_add(minus_k, broadcast(step_hi), x);
    else
        r.hi = (x + minus_k * step_1) + minus_k * tan_step_2;
    const vdouble rest = minus_k * step_lo;
    const vdouble rr = r.hi + rest;
    const angle_values a = table_at(r.start);
    const vdouble s = rr * rr;
    const vdouble p = multiply_add(
        s,
        multiply_add(s, multiply_add(s, broadcast(tan_c9), broadcast(tan_c7)), broadcast(tan_c5)),
        broadcast(tan_c3));
    const vdouble tau_lo = multiply_add(rr * s, p, rest);
    const vdouble_double n = tan_first_sum(r, a, tau_lo);
    // d.low reaches 2^-14 of d.hi: the reciprocal of their sum rounded, so
    // that it serves for 1/D, and the remainders from the pair as it is.
    const vdouble_double d = tan_first_denominator(r, a, tau_lo);
    const vdouble inv = 1.0 / (d.hi + d.lo);
    vdouble_double t;
    if constexpr (has_fma) {
        t = tan_quotient(n, d, inv, n.hi * inv);
    } else {
        // t of 26 bits, so that its products with the halves of d.hi are
        // exact: the remainder n.hi - t d.hi to within 2^-77 |n.hi| without
        // Dekker's full product.
        const vdouble t26 = veltkamp_split(n.hi * inv).hi;
        const vdouble_double halves = veltkamp_split(d.hi);
        const vdouble remainder = (n.hi - t26 * halves.hi) - t26 * halves.lo;
        t = {t26, (remainder + (n.lo - t26 * d.lo)) * inv};
    }
    // h = |t| + (|x| 2^-38 + 2^-1000) inv^2, the bound 2^-63.41 h.
    const vdouble ax = magnitude(x);
    const vdouble reach = multiply_add(ax, broadcast(0x1p-38), broadcast(0x1p-1000));
    const vdouble h = multiply_add(reach, inv * inv, magnitude(t.hi));
    const vdouble down = t.hi + multiply_add(-h, broadcast(0x1.8p-64), t.lo);
    const vdouble up = t.hi + multiply_add(h, broadcast(0x1.8p-64), t.lo);
    sure = (down == up) & (ax <= 0x1p20);
    return down;
}

// Second stage of tan x from x again, at any size (reduce_all).
inline vdouble tan_second_stage(vdouble x, vmask &sure)
{
    const vdouble ax = magnitude(x);
    const reduction r = reduce_all(ax, 0);
    const angle_values a = table_at(r.start);
    const vdouble_double n0 = second_stage_sum(r, a);
    const vdouble_double d0 = second_stage_sum(r, quarter_turn_on(a));
    const vdouble_double n = fast_two_sum(n0.hi, n0.lo), d = fast_two_sum(d0.hi, d0.lo);
    // t = n.hi / d.hi rounded once, so that its remainder is exact.
    const vdouble inv = 1.0 / d.hi;
    const vdouble_double t = tan_quotient(n, d, inv, n.hi / d.hi);
    const vdouble at = magnitude(t.hi);
    const vdouble bound =
        multiply_add(at, broadcast(0x1p-79), (r.error * 1.001) * ((1.0 + at) * magnitude(inv)));
    return with_sign_of(round_if_sure(t.hi, t.lo, bound, sure), x, ax);
}

// The lanes of a vector the first stage was not sure of: the second stage,
// then accurate_tan for the lanes it is not sure of either. Cold and out of
// line, so that the loop keeps only a mask test.
[[gnu::noinline, gnu::cold]] bool tan_later_stages(vdouble x, vmask first_sure, const double *in,
                                                   double *out, int count)
{
    vmask sure;
    const vdouble y = tan_second_stage(x, sure);
    double second[lanes];
    store(second, y);
    for (int j = 0; j < count; ++j) {
        if (first_sure[j])
            continue;
        out[j] = sure[j] ? second[j] : accurate_tan(in[j]);
    }
    return true;
}

} // namespace

void sin_array(const double *in, double *out, int32_t n)
{
    trig_array<0>(in, out, n, as_given{}, accurate_sin);
}

void cos_array(const double *in, double *out, int32_t n)
{
    trig_array<128>(in, out, n, as_given{}, accurate_cos);
}

void sin_degrees_array(const double *in, double *out, int32_t n)
{
    trig_array<0>(in, out, n, from_degrees{},
                  [](double v) { return accurate_sin(radians_from_degrees(v)); });
}

void cos_degrees_array(const double *in, double *out, int32_t n)
{
    trig_array<128>(in, out, n, from_degrees{},
                    [](double v) { return accurate_cos(radians_from_degrees(v)); });
}

void tan_array(const double *in, double *out, int32_t n)
{
    const auto rest = [](vdouble, vmask sure, const double *lane_in, double *lane_out, int count) {
        const vdouble v = count == lanes ? load(lane_in) : load_part(lane_in, count, 0x1p-30);
        return tan_later_stages(v, sure, lane_in, lane_out, count);
    };
    // Padding 2^-30: tan rounds to it, sure at the first stage (a zero is
    // not). A lambda, so that the first stage is inlined into the loop.
    const auto first = [](vdouble v, vmask &sure) { return tan_first_stage(v, sure); };
    if constexpr (lanes == 4)
        each_vector_group<2>(in, out, n, first, rest, 0x1p-30);
    else
        each_vector(in, out, n, first, rest, 0x1p-30);
}

void sincos_array(const double *in, double *sin_out, double *cos_out, int32_t n)
{
    each_lane_two_results(in, sin_out, cos_out, n, fast_sincos, accurate_sincos, 0.0);
}

} // namespace VECMATH_KERNEL_NAMESPACE
} // namespace vecmath_detail
