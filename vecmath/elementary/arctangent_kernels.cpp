// atan2's vector forms, atan2_array and phase_array (atan2(im, re) of
// interleaved complex elements, the NaN rule of nan.h and degrees in the same
// pass), compiled once per level: two vector stages with proved error bounds
// and Ziv's rounding test after each, the second run (over the whole vector)
// only when some lane needs it; lanes neither stage is sure of, and every
// pair with a zero, an infinity or a NaN, take accurate_atan2
// (arctangent_accurate.cpp). Default rounding mode, no flush-to-zero.
//
// Method: with s = min(|x|, |y|), b = max(|x|, |y|),
//   atan2(y, x) = +-(offset + sign (atan(k/64) + atan t)),
//   t = (s - c b) / (b + c s),  c = k/64 near s/b,  |t| <= 2^-6.9,
// offset 0, pi/2 or pi and sign +-1 by the quadrant (arctangent_accurate.cpp
// lists them), offset + sign atan(k/64) a double-double from a table by k
// and the quadrant. Both s and b are scaled by 2^-+600 first where b is beyond
// 2^+-850 (exactly: beyond 2^900 s is normal and above 2^-61 b; below 2^-850
// a product by 2^600 is exact, a subnormal s included; skipped where no
// lane needs it). t comes as a double-double, with the quadrant's sign:
// the numerator exactly, the denominator as a pair, the quotient by the
// division (at AVX-512 by the denominator's reciprocal), corrected by its
// remainder; within 2^-100.2 s/b of the exact t (arctangent_tables.h has
// the table).
//   first stage:  atan t = t + t u P(u), u = t^2, P to u^4 in double:
//                 relative error of the result below 2^-65.09 (test: 2^-64);
//   second stage: u and P to u^7 in double-double where it counts: below
//                 2^-99.3 (test: 2^-97).
// Where s/b < 2^-60 (b's exponent 61 or more above s's) the result is the
// rounded quotient s/b itself or the rounded offset: see tiny_ratio in
// arctangent_accurate.cpp; subnormal quotients that might be midpoints go
// to the accurate form. Proof: docs/elementary/arctangent.md.
#include "../nan.h"
#include "arctangent_tables.h"
#include "double_double.h"
#include "elementary.h"
#include "lanes.h"
#include "vector.h"

#include <cstring>

#ifndef VECMATH_KERNEL_NAMESPACE
#error "arctangent_kernels.cpp is compiled with -DVECMATH_KERNEL_NAMESPACE=level_<name>"
#endif

namespace vecmath_detail {
namespace VECMATH_KERNEL_NAMESPACE {
namespace {

using namespace atan_tables;
using vdouble_double = double_double<vdouble>;

// a b + c for double-doubles with |a b| well below |c| (here below 2^-13
// of it): the error is within 2^-104 of |c| plus 2^-104 of |a b|.
inline vdouble_double multiply_add(vdouble_double a, vdouble_double b, vdouble_double c)
{
    const vdouble_double p = two_prod(a.hi, b.hi);
    const vdouble p_lo = p.lo + (a.hi * b.lo + a.lo * b.hi);
    const vdouble_double sum = two_sum(c.hi, p.hi);
    return fast_two_sum(sum.hi, sum.lo + (p_lo + c.lo));
}

inline vdouble_double multiply(vdouble_double a, vdouble_double b)
{
    const vdouble_double p = two_prod(a.hi, b.hi);
    return fast_two_sum(p.hi, p.lo + (a.hi * b.lo + a.lo * b.hi));
}

// a b + c: fused where the level has it (one rounding instead of two, so
// the bounds, which count both, still hold).
template <class T> inline T horner_step(T a, T b, T c)
{
    if constexpr (has_fma)
        return fused_multiply_add(a, b, c);
    else
        return a * b + c;
}

// two_prod(c, x) for a c of at most 26 significant bits (c = k/64): its
// Veltkamp split is (c, 0), so without FMA only x is split; the same pair.
inline vdouble_double two_prod_short(vdouble c, vdouble x)
{
    if constexpr (has_fma) {
        return two_prod(c, x);
    } else {
        const vdouble p = c * x;
        const vdouble_double h = veltkamp_split(x);
        return {p, (c * h.hi - p) + c * h.lo};
    }
}

// t carries the quadrant's sign (atan is odd, and so is each stage).
struct reduced_pair {
    vdouble_double t;
    vdouble base_hi, base_lo; // offset + sign atan(k/64)
};

// offset + sign atan(k/64) + a, a = sign atan t as hi + lo: |base| is at
// least |a| or zero, so the first sum is exact.
inline vdouble_double assemble(const reduced_pair &r, vdouble a_hi, vdouble a_lo)
{
    const vdouble_double sum = fast_two_sum(r.base_hi, a_hi);
    return fast_two_sum(sum.hi, sum.lo + (r.base_lo + a_lo));
}

// atan t = t + t u P(u): base + th exactly, then the rest as one sum left
// to the rounding test (it need not be below an ulp of the head).
inline vdouble first_stage(const reduced_pair &r, vmask &sure)
{
    const vdouble th = r.t.hi, u = th * th;
    vdouble p = horner_step(u, broadcast(1.0 / 9), broadcast(-inverse_7_hi));
    p = horner_step(u, p, broadcast(inverse_5_hi));
    p = u * horner_step(u, p, broadcast(-inverse_3_hi));
    const vdouble_double head = fast_two_sum(r.base_hi, th);
    const vdouble lo = head.lo + (r.base_lo + (th * p + r.t.lo));
    return round_if_sure(head.hi, lo, 0x1p-64 * head.hi, sure);
}

inline vdouble_double second_stage(const reduced_pair &r)
{
    const vdouble th = r.t.hi, tl = r.t.lo;
    const vdouble_double square = two_prod(th, th);
    const vdouble_double u = fast_two_sum(square.hi, square.lo + 2.0 * th * tl);
    const vdouble v = u.hi;
    const vdouble rest = (1.0 / 9) + v * (-1.0 / 11 + v * ((1.0 / 13) + v * (-1.0 / 15)));
    vdouble_double p =
        multiply_add(u, {rest, vdouble{}}, {-inverse_7_hi + vdouble{}, -inverse_7_lo + vdouble{}});
    p = multiply_add(u, p, {inverse_5_hi + vdouble{}, inverse_5_lo + vdouble{}});
    p = multiply_add(u, p, {-inverse_3_hi + vdouble{}, -inverse_3_lo + vdouble{}});
    const vdouble_double w = multiply(r.t, multiply(u, p)); // atan t - t
    const vdouble_double a = fast_two_sum(th, w.hi);
    return assemble(r, a.hi, a.lo + (tl + w.lo));
}

// The lanes of a vector sorted as fast_atan2 needs them: s = min(|x|, |y|),
// b = max(|x|, |y|) and the masks, -1 where set.
struct sorted_pair {
    vdouble s, b;
    vmask swapped, negative_x;
    vmask ordinary; // no zero, infinity or NaN
    vmask tiny;     // exponent fields 61 or more apart
    vmask main;     // ordinary and not tiny: s/b > 2^-61 for a normal s, > 2^-112 else
};

[[gnu::always_inline]] inline sorted_pair sort(vdouble y, vdouble x)
{
    sorted_pair p;
    const vdouble ay = magnitude(y), ax = magnitude(x);
    p.swapped = ay > ax;
    p.s = select(p.swapped, ax, ay);
    p.b = select(p.swapped, ay, ax);
    p.ordinary = (p.s > 0) & (p.b <= 0x1.fffffffffffffp1023);
    // The exponent fields by a logical shift (the sign bits are clear): one
    // instruction at every level, where an arithmetic one of 64-bit lanes
    // is several before AVX-512.
    p.tiny = small_greater(
        (vint64)((vuint64)bits_of(p.b) >> 52) - (vint64)((vuint64)bits_of(p.s) >> 52), 60);
    p.negative_x = x < 0;
    p.main = p.ordinary & ~p.tiny;
    return p;
}

// Nearly every vector: s/b >= 2^-60 and b in [2^-850, 2^900] in each lane
// (s 2^60 is exact there), so no zero, infinity, NaN or tiny ratio, and the
// stages take s and b as they are.
inline bool plain(vdouble s, vdouble b)
{
    return all_of((s * 0x1p60 >= b) & (b >= 0x1p-850) & (b <= 0x1p900));
}

// s and b for the stages in any other vector: scaled by 2^-+600 where b is
// beyond 2^+-850, and 3/4 and 1 in the lanes not in `main` (their results
// are not taken), so that nothing in the stages meets a subnormal.
inline void scaled(const sorted_pair &p, vdouble &ss, vdouble &bs)
{
    const vdouble scale = select(p.b > 0x1p900, broadcast(0x1p-600),
                                 select(p.b < 0x1p-850, broadcast(0x1p600), broadcast(1.0)));
    ss = select(p.main, p.s, broadcast(0.75)) * scale;
    bs = select(p.main, p.b, broadcast(1.0)) * scale;
}

// x with the low `bits` bits of its significand cleared (any double).
inline vdouble high_part(vdouble x, int bits)
{
    return double_of_bits(bits_of(x) & ~((int64_t{1} << bits) - 1));
}

// c x as an unnormalised pair, exactly, for c = k/64 (at most 7 significant
// bits) and x with c x normal or 0: x's high 46 bits and the rest, each
// product exact. Cheaper than two_prod_short without FMA.
inline vdouble_double split_product(vdouble c, vdouble x)
{
    const vdouble high = high_part(x, 7);
    return {c * high, c * (x - high)};
}

// n - q d for n = n_hi + n_lo, q near n/d, without FMA: q and d split into
// their high 26 bits and the rest, three partial products exact and the
// fourth rounded (docs/elementary/arctangent.md, "atan").
inline vdouble split_remainder(vdouble n_hi, vdouble n_lo, vdouble q, vdouble d)
{
    const vdouble q_high = high_part(q, 27), d_high = high_part(d, 27);
    const vdouble q_low = q - q_high, d_low = d - d_high;
    return ((((n_hi - q_high * d_high) - q_high * d_low) - q_low * d_high) - q_low * d_low) + n_lo;
}

// t with the quadrant's sign and the table's base, from s and b as
// `plain` or `scaled` leave them; with `any_input`, from any s and b (NaN
// too: its lanes' results are NaN, and their table entries are kept inside
// the table). With `split` (atan's first stage without FMA), the products
// and the remainder by split_product and split_remainder: t then within
// 2^-74.8 |t| + 2^-96 of itself, enough for the first stage's bound. With
// `low_parts`, s + s_lo and b + b_lo in place of s and b (asin and acos,
// where one of them is a double-double square root): their low parts go
// into the numerator's and the denominator's, within 2^-102 s/b more.
template <bool any_input = false, bool split = false, bool low_parts = false>
[[gnu::always_inline]] inline reduced_pair reduce(vdouble ss, vdouble bs, vmask swapped,
                                                  vmask negative_x, vdouble s_lo = vdouble{},
                                                  vdouble b_lo = vdouble{})
{
    // k = round(64 s/b - 2^-11) from an estimate (the quotient where the
    // level has no cheaper one): 0 .. 64; the bias keeps s/b above
    // (1 + 2^-10.2) c/2 where k > 0. c = k/64 directly: the ulp of
    // 1.5 2^46 is 2^-6, and est - 2^-17 rounds as 64 est - 2^-11 would.
    const vdouble rounder = broadcast(0x1.8p46);
    const vdouble ratio = has_reciprocal_estimate ? ss * reciprocal_estimate(bs) : ss / bs;
    const vdouble shifted = (ratio - 0x1p-17) + rounder;
    const vint64 k = bits_of(shifted) - bits_of(rounder);
    const vdouble c = shifted - rounder;

    // s - c b exactly: s - (c b).hi is exact by Sterbenz's lemma, and a
    // multiple of half an ulp of (c b).hi, so not below (c b).lo unless 0.
    // b + c s within 2^-105 of itself.
    const vdouble_double cb = split ? split_product(c, bs) : two_prod_short(c, bs);
    const vdouble_double cs = split ? split_product(c, ss) : two_prod_short(c, ss);
    const vdouble_double denominator = fast_two_sum(bs, cs.hi);
    const vdouble denominator_lo = denominator.lo + cs.lo;
    // th within 1.5 ulps of numerator.hi / denominator.hi (the division
    // where the level has no cheaper reciprocal: then within half an ulp):
    // its remainder is rounded once, to 2^-104 of the numerator.
    vdouble inverse{};
    if constexpr (has_reciprocal_estimate)
        inverse = reciprocal(denominator.hi);
    auto quotient = [&](vdouble n) {
        if constexpr (has_reciprocal_estimate)
            return n * inverse;
        else
            return n / denominator.hi;
    };
    vdouble th, tl;
    if constexpr (split) {
        // s - c b as two exact parts, not normalised.
        const vdouble n_hi = ss - cb.hi;
        vdouble n_lo = -cb.lo, all_denominator_lo = denominator_lo;
        if constexpr (low_parts) {
            n_lo += s_lo - c * b_lo;
            all_denominator_lo += b_lo + c * s_lo;
        }
        th = quotient(n_hi + n_lo);
        tl = quotient(split_remainder(n_hi, n_lo, th, denominator.hi) - th * all_denominator_lo);
    } else {
        const vdouble_double numerator = fast_two_sum(ss - cb.hi, -cb.lo);
        vdouble numerator_lo = numerator.lo, all_denominator_lo = denominator_lo;
        if constexpr (low_parts) {
            numerator_lo = horner_step(-c, b_lo, numerator_lo + s_lo);
            all_denominator_lo = horner_step(c, s_lo, all_denominator_lo + b_lo);
        }
        th = quotient(numerator.hi);
        tl = quotient(remainder_of(numerator.hi, th, denominator.hi) + numerator_lo -
                      th * all_denominator_lo);
    }
    // The quadrant's sign, -1 where the quadrant code is 1 or 2, on t's
    // sign bits (exact).
    const vint64 sign = (swapped ^ negative_x) & INT64_MIN;

    // The quadrant code g = 2 (|y| > |x|) + (x < 0) picks the table's row.
    vint64 entry = k + (swapped & (2 * (intervals + 1))) + (negative_x & (intervals + 1));
    if constexpr (any_input)
        entry &= 255; // the table has 260 entries

    return {
        {double_of_bits(bits_of(th) ^ sign), double_of_bits(bits_of(tl) ^ sign)},
        gather(atan_base_hi, entry),
        gather(atan_base_lo, entry),
    };
}

// The lanes the first stage was not sure of: the second stage over the
// vector where a lane of `main` needs it, and the tiny ratios. Out of line,
// from (y, x) again: rare, and the common path then keeps nothing for it.
[[gnu::noinline, gnu::cold]] vdouble finish(vdouble y, vdouble x, vdouble result, vmask first_sure,
                                            vmask &sure, vmask &second)
{
    const sorted_pair p = sort(y, x);
    vdouble ss, bs;
    scaled(p, ss, bs);
    const reduced_pair r = reduce(ss, bs, p.swapped, p.negative_x);
    second = p.main & ~first_sure;
    sure = p.main & first_sure;
    if (any_of(second)) {
        const vdouble_double theta = second_stage(r);
        vmask second_sure;
        const vdouble again = round_if_sure(theta.hi, theta.lo, 0x1p-97 * theta.hi, second_sure);
        result = select(second, again, result);
        sure |= second & second_sure;
    }

    // s/b < 2^-60: the quotient s/b itself or the rounded offset. A
    // subnormal quotient q is sure unless s/b is a midpoint next to it,
    // q -+ 2^-1075: whether s 2^500 - (q 2^600 -+ 2^-475) b 2^-100 is zero
    // (all normal; exact with FMA, and never zero unless exact without it).
    const vmask tiny_lanes = p.ordinary & p.tiny;
    if (any_of(tiny_lanes)) {
        const vdouble s = p.s, b = p.b;
        const vdouble offset = select(p.swapped, broadcast(half_pi_hi),
                                      select(p.negative_x, broadcast(pi_hi), vdouble{}));
        const vmask quotient_lanes = tiny_lanes & ~p.swapped & ~p.negative_x;
        const vdouble quotient = s / b;
        const vmask small_quotient = quotient_lanes & (quotient <= 0x1p-1022);
        vmask tiny_sure = tiny_lanes;
        if (any_of(small_quotient)) {
            const vdouble scaled_s = s * 0x1p500, scaled_b = b * 0x1p-100;
            const vdouble scaled_q = quotient * 0x1p600;
            const vmask below = remainder_of(scaled_s, scaled_q - 0x1p-475, scaled_b) == 0;
            const vmask above = remainder_of(scaled_s, scaled_q + 0x1p-475, scaled_b) == 0;
            tiny_sure &= ~(small_quotient & (below | above));
        }
        result = select(tiny_lanes, select(quotient_lanes, quotient, offset), result);
        sure |= tiny_sure;
    }
    return result;
}

// The first stage's result, or finish's where some lane was not sure of it.
[[gnu::always_inline]] inline vdouble finished(vdouble y, vdouble x, vdouble result,
                                               vmask first_sure, vmask &sure, vmask &second)
{
    sure = first_sure;
    second = vmask{};
    if (all_of(sure))
        return result;
    // Locals of this branch alone, so that the common path keeps the masks
    // in registers.
    vmask finish_sure, finish_second;
    result = finish(y, x, result, first_sure, finish_sure, finish_second);
    sure = finish_sure;
    second = finish_second;
    return result;
}

// atan2(y, x) in every lane; sure where it is the correctly rounded value,
// second where the second stage ran for the lane.
[[gnu::always_inline]] inline vdouble fast_atan2(vdouble y, vdouble x, vmask &sure, vmask &second)
{
    const vdouble ay = magnitude(y), ax = magnitude(x);
    const vmask swapped = ay > ax;
    vdouble s = select(swapped, ax, ay), b = select(swapped, ay, ax);
    vmask main = broadcast64(-1);
    if (!plain(s, b)) {
        const sorted_pair p = sort(y, x);
        scaled(p, s, b);
        main = p.main;
    }
    vmask first_sure;
    const vdouble result = first_stage(reduce(s, b, swapped, x < 0), first_sure);
    return double_of_bits(bits_of(finished(y, x, result, main & first_sure, sure, second)) |
                          (bits_of(y) & INT64_MIN));
}

// atan x is atan2(|x|, 1) with x's sign: the pair needs no sorting, no
// quadrant but |x| > 1's and no scaling. The stages take
// (min(|x|, 1), max(|x|, 1)) in every lane: where 2^-60 <= |x| <= 2^60 a
// pair fast_atan2 takes as `plain`, so the same bounds hold; below, the first
// stage gives x, and above RN(pi/2): both sure (docs/elementary/arctangent.md,
// "atan"). Without FMA, |x| is taken as at most 2^64, so that no product of
// Veltkamp's split overflows (and inf gives RN(pi/2) too); with FMA an
// infinity and everywhere a NaN come out unsure and go to accurate_atan.
template <bool split = false> [[gnu::always_inline]] inline reduced_pair atan_reduce(vdouble a)
{
    const vmask swapped = a > 1.0;
    const vdouble one = broadcast(1.0);
    vdouble b = a;
    if constexpr (!has_fma)
        b = a < 0x1p64 ? a : broadcast(0x1p64);
    return reduce<true, split>(select(swapped, one, a), select(swapped, b, one), swapped, vmask{});
}

[[gnu::always_inline]] inline vdouble first_atan(vdouble x, vmask &sure)
{
    const vdouble result = first_stage(atan_reduce<!has_fma>(magnitude(x)), sure);
    return double_of_bits(bits_of(result) | (bits_of(x) & INT64_MIN));
}

// A vector first_atan was not sure of, from x again: the second stage over
// the vector, then accurate_atan for the lanes neither stage is sure of.
// Cold and out of line, so that the loop keeps only a mask test.
[[gnu::noinline, gnu::cold]] void later_atan(vdouble x, vmask first_sure, const double *in,
                                             double *out, int count)
{
    const vdouble_double theta = second_stage(atan_reduce(magnitude(x)));
    vmask sure;
    const vdouble again = round_if_sure(theta.hi, theta.lo, 0x1p-97 * theta.hi, sure);
    double results[lanes];
    store(results, double_of_bits(bits_of(again) | (bits_of(x) & INT64_MIN)));
    for (int j = 0; j < count; ++j)
        if (!first_sure[j])
            out[j] = sure[j] ? results[j] : accurate_atan(in[j]);
}

// One vector of atan_array: `count` elements, the rest padded with 0.5 (in
// range, and sure in the first stage).
[[gnu::always_inline]] inline void atan_vector(const double *in, double *out, int32_t count)
{
    const vdouble x = count == lanes ? load(in) : load_part(in, count, 0.5);
    vmask sure;
    const vdouble y = first_atan(x, sure);
    if (count == lanes)
        store(out, y);
    else
        store_part(out, y, count);
    if (!all_of(sure))
        later_atan(x, sure, in, out, count);
}

// sqrt(1 - a^2) as a double-double for 0 <= a < 1, within 2^-103.9 of
// itself: 1 - a^2 as a pair (exact from a^2 >= 1/2 on, by Sterbenz's lemma;
// within 2^-106 below), its square root rounded once and corrected by the
// exact remainder d - r^2 over 2r.
inline vdouble_double complement_root(vdouble a)
{
    const vdouble_double square = two_prod(a, a);
    const vdouble h = 1.0 - square.hi;
    const vdouble_double d = fast_two_sum(h, ((1.0 - h) - square.hi) - square.lo);
    const vdouble root = square_root(d.hi);
    return {root, (remainder_of(d.hi, root, root) + d.lo) / (root + root)};
}

// asin x = atan2(|x|, w) with x's sign and acos x = atan2(w, x),
// w = sqrt(1 - x^2): the pair to atan2's reduction, w as a double-double.
// `main` where |x| < 1. For acos the other lanes (|x| >= 1, NaN) take 1/2
// and are not sure; for asin they keep |x|, and their root is NaN (0/0 in
// its low part at 1), so their result is too and its test fails (their
// table entries kept inside the table: asin's quadrants are 0 and 2). For
// acos the pair (w, x) with a tiny x keeps t = |x|/w as it is: the result
// is near pi/2, and t's absolute error counts.
template <bool cosine, bool split = false>
[[gnu::always_inline]] inline reduced_pair inverse_sine_reduce(vdouble x, vmask &main)
{
    const vdouble magnitude_x = magnitude(x);
    main = magnitude_x < 1.0;
    const vdouble a = cosine ? select(main, magnitude_x, broadcast(0.5)) : magnitude_x;
    const vdouble_double w = complement_root(a);
    const vdouble y_hi = cosine ? w.hi : a, y_lo = cosine ? w.lo : vdouble{};
    const vdouble x_hi = cosine ? a : w.hi, x_lo = cosine ? vdouble{} : w.lo;
    const vmask swapped = y_hi > x_hi;
    const vmask negative_x = cosine ? vmask(x < 0) : vmask{};
    return reduce<!cosine, split, true>(select(swapped, x_hi, y_hi), select(swapped, y_hi, x_hi),
                                        swapped, negative_x, select(swapped, x_lo, y_lo),
                                        select(swapped, y_lo, x_lo));
}

// asin's result from atan2's: x's sign, and x itself below 2^-27, where
// asin x - x < x^3/6 is below a quarter of x's ulp (sure there).
inline vdouble arcsine_of(vdouble x, vdouble theta, vmask &sure)
{
    const vmask tiny = magnitude(x) < 0x1p-27;
    sure |= tiny;
    return select(tiny, x, double_of_bits(bits_of(theta) | (bits_of(x) & INT64_MIN)));
}

template <bool cosine>
[[gnu::always_inline]] inline vdouble first_inverse_sine(vdouble x, vmask &sure)
{
    vmask main;
    const vdouble theta = first_stage(inverse_sine_reduce<cosine, !has_fma>(x, main), sure);
    if constexpr (cosine)
        sure &= main;
    return cosine ? theta : arcsine_of(x, theta, sure);
}

// A vector first_inverse_sine was not sure of: the second stage over the
// vector, then the accurate form for the lanes neither stage is sure of.
template <bool cosine>
[[gnu::noinline, gnu::cold]] void later_inverse_sine(vdouble x, vmask first_sure, const double *in,
                                                     double *out, int count)
{
    vmask main, sure;
    const vdouble_double theta = second_stage(inverse_sine_reduce<cosine>(x, main));
    vdouble again = round_if_sure(theta.hi, theta.lo, 0x1p-97 * theta.hi, sure);
    sure &= main;
    if constexpr (!cosine)
        again = arcsine_of(x, again, sure);
    double results[lanes];
    store(results, again);
    for (int j = 0; j < count; ++j)
        if (!first_sure[j])
            out[j] = sure[j] ? results[j] : cosine ? accurate_acos(in[j]) : accurate_asin(in[j]);
}

// One vector of asin_array or acos_array, the rest padded with 0.5 (sure in
// the first stage).
template <bool cosine>
[[gnu::always_inline]] inline void inverse_sine_vector(const double *in, double *out, int32_t count)
{
    const vdouble x = count == lanes ? load(in) : load_part(in, count, 0.5);
    vmask sure;
    const vdouble y = first_inverse_sine<cosine>(x, sure);
    if (count == lanes)
        store(out, y);
    else
        store_part(out, y, count);
    if (!all_of(sure))
        later_inverse_sine<cosine>(x, sure, in, out, count);
}

template <bool cosine> void inverse_sines(const double *in, double *out, int32_t n)
{
    int32_t i = 0;
    for (; i < n - prefetch_distance; i += lanes) {
        __builtin_prefetch(in + i + prefetch_distance);
        inverse_sine_vector<cosine>(in + i, out + i, lanes);
    }
    for (; i <= n - lanes; i += lanes)
        inverse_sine_vector<cosine>(in + i, out + i, lanes);
    if (i < n)
        inverse_sine_vector<cosine>(in + i, out + i, n - i);
}

// The phase of (re, im) by the accurate form, for the lanes the vector form
// was not sure of: atan2(im, re), in degrees where asked; atan2 would give
// im's NaN first, the phase takes re's.
double accurate_phase(double re, double im, bool degrees)
{
    const double a = accurate_atan2(im, re);
    if (is_nan(a))
        return nan_from(re, im);
    return degrees ? (a / pi_hi) * 180.0 : a;
}

[[gnu::noinline, gnu::cold]] void accurate_phases(const double *pairs, double *out, int count,
                                                  const vmask &sure, bool degrees)
{
    for (int j = 0; j < count; ++j)
        if (!sure[j])
            out[j] = accurate_phase(pairs[2 * j], pairs[2 * j + 1], degrees);
}

// One pass over the pairs: apart in registers, atan2, degrees, the lanes
// not sure by the accurate form. The whole vectors first (no count to test
// in the loop), then the last part padded with (1, 1), as for atan2_array.
template <bool degrees>
[[gnu::always_inline]] inline void phase_vector(const double *pairs, double *out, int32_t count)
{
    vdouble re, im;
    if (count == lanes) {
        load_pairs(pairs, re, im);
    } else {
        double part[2 * lanes];
        for (int j = 0; j < 2 * lanes; ++j)
            part[j] = 1.0;
        std::memcpy(part, pairs, 2 * sizeof(double) * static_cast<size_t>(count));
        load_pairs(part, re, im);
    }
    vmask sure, second;
    vdouble a = fast_atan2(im, re, sure, second);
    if constexpr (degrees)
        a = (a / pi_hi) * 180.0;
    if (count == lanes)
        store(out, a);
    else
        store_part(out, a, count);
    if (!all_of(sure))
        accurate_phases(pairs, out, count, sure, degrees);
}

template <bool degrees> void phases(const double *pairs, double *out, int32_t n)
{
    int32_t i = 0;
    for (; i <= n - lanes; i += lanes)
        phase_vector<degrees>(pairs + 2 * i, out + i, lanes);
    if (i < n)
        phase_vector<degrees>(pairs + 2 * i, out + i, n - i);
}

} // namespace

void phase_array(const double *pairs, double *out, int32_t n, bool degrees)
{
    if (degrees)
        phases<true>(pairs, out, n);
    else
        phases<false>(pairs, out, n);
}

// Padding (1, 1): atan2 = pi/4 by the first stage, always sure.
void atan2_array(const double *y, const double *x, double *out, int32_t n)
{
    each_lane_two_arguments(
        y, x, out, n,
        [](vdouble a, vdouble b, vmask &sure) {
            vmask second;
            return fast_atan2(a, b, sure, second);
        },
        accurate_atan2, 1.0, 1.0);
}

// The loop of each_vector (lanes.h), written out so that the first stage is
// inlined into it at every level.
void atan_array(const double *in, double *out, int32_t n)
{
    int32_t i = 0;
    for (; i < n - prefetch_distance; i += lanes) {
        __builtin_prefetch(in + i + prefetch_distance);
        atan_vector(in + i, out + i, lanes);
    }
    for (; i <= n - lanes; i += lanes)
        atan_vector(in + i, out + i, lanes);
    if (i < n)
        atan_vector(in + i, out + i, n - i);
}

void asin_array(const double *in, double *out, int32_t n) { inverse_sines<false>(in, out, n); }

void acos_array(const double *in, double *out, int32_t n) { inverse_sines<true>(in, out, n); }

} // namespace VECMATH_KERNEL_NAMESPACE
} // namespace vecmath_detail
