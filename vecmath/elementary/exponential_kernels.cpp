// The vector kernels of exp, exp2, sinh, cosh, expm1 and tanh, compiled once per level
// (levels.def): a fast path over whole vectors with a proved error bound, a
// rounding test per lane, and accurate_<f> (exponential_accurate.cpp) for
// the lanes the test is not sure of, for special values and for the edges of
// the range. Default rounding mode, no flush-to-zero.
//
// exp: x = n ln2/128 + r, |r| <= 0.00271; then e^x = 2^(n >> 7) *
//   2^((n & 127)/128) * e^r, the power of two from a table of double-doubles
//   (exponential_tables.h; where lookups in registers are cheaper than
//   gathers, as the product of two small ones). Three paths, each with its
//   rounding test, each run over a vector only when a lane needs it:
//   first stage:  for |x| <= 708, r = r1 + c with r1 a double and c far
//                 smaller, e^r - 1 - r by a minimax polynomial of degree 5
//                 in double; relative error below 2^-65.10, tested at
//                 2^-64.68 (1 lane in 2,250 fails);
//   second stage: for |x| <= 708, r as a double-double, e^r - 1 - r to r^9/9!
//                 in double-double where it counts: below 2^-100.5, tested
//                 at 2^-99;
//   edge path:    r as a double-double, e^r - 1 - r = r^2 (1/2 + r/6 + ... +
//                 r^4/720); relative error below 2^-68.1 before the final
//                 scaling by a power of two, exact for normal results;
//                 subnormal results are rounded on their own grid before the
//                 scaling. It takes x <= 709.7; past the overflow and
//                 underflow thresholds the result is inf or 0.
// cosh and sinh: first stage, for |x| <= 708, E = e^|x| by exp's first
//   stage, 1/E by one corrected reciprocal, (E +- 1/E) / 2 within 2^-65.09
//   (E + 1/E), an absolute bound that leaves small |x| to sinh's second
//   stage by the test itself. Second stage, for the vectors the first is not
//   sure of: (e^|x| +- e^-|x|) / 2, both from one reduction and the even and
//   odd parts of one polynomial (exp_pair_of), for sinh below |x| = 1/8
//   x + x^3 (1/6 + x^2/120 + ... + x^10/13!) in double-double arithmetic;
//   absolute error below 2^-68 (e^|x| + e^-|x|) / 2, and below 2^-69.8 |x|
//   for the series.
// expm1: exp's reduction and table, e^x - 1 = 2^k ((th - 2^-k) + th (e^r - 1)
//   + ...) with the cancelling parts as exact pairs; one stage, relative
//   error below 2^-68.04 (fast_expm1).
// exp2: x = n/128 + r exactly, 2^x = 2^(n/128) e^(r ln2), r ln2 formed to
//   better than exp's reduced argument; then exp's three stages (first
//   stage sure for |x| <= 1021, edge path from -1075 to 1024).
//
// The bounds, the slack the rounding test needs, and why every step named
// exact is exact are in docs/elementary/exponential.md. The FMA levels fuse
// some products into sums (fewer roundings, within the same bounds), so the
// lanes a level sends to the accurate path may differ; the results do not.
#include "double_double.h"
#include "elementary.h"
#include "exponential_tables.h"
#include "lanes.h"

#include <cmath>

#ifndef VECMATH_KERNEL_NAMESPACE
#error "exponential_kernels.cpp is compiled with -DVECMATH_KERNEL_NAMESPACE=level_<name>"
#endif

namespace vecmath_detail {
namespace VECMATH_KERNEL_NAMESPACE {
namespace {

using vdouble_double = double_double<vdouble>;

// e^x = 2^k (value.hi + value.lo) (within 2^-68.1 relative), value.hi in
// [0.99, 2) and |value.lo| <= 2^-53 value.hi; for |x| <= 709.7 (|n| < 2^18).
struct exp_parts {
    vdouble_double value;
    vint64 k;
};

// 2^(j/128) = hi + lo for 0 <= j < 128, hi in [1, 2), within 2^-80 relative:
// from a 128-entry table (a gather per column where vectors have four lanes
// or more: fewer instructions than a load per lane), or where lookups in
// registers are cheaper as 2^(a/8) 2^(b/128), j = 16 a + b, a product of
// double-doubles normalised by fast_two_sum. With short_hi (the default
// without FMA) hi has 27 bits (|lo| <= 2^-27, within 2^-80); else
// |lo| <= 2^-53 (within 2^-102).
template <bool short_hi = !has_fma> inline vdouble_double power_of_step(vint64 j)
{
    using namespace exp_tables;
    if constexpr (has_register_lookup) {
        const vint64 a = j >> 4, b = j & 15;
        const vdouble ah = lookup(coarse_hi, a), al = lookup(coarse_lo, a);
        const vdouble bh = lookup(fine_hi, b), bl = lookup(fine_lo, b);
        const vdouble_double p = two_prod(ah, bh);
        const vdouble lo = multiply_add(ah, bl, multiply_add(al, bh, p.lo));
        return fast_two_sum(p.hi, lo);
    } else if constexpr (has_fma && lanes >= 4) {
        const vint64 at = j + j;
        return {gather(power_pairs, at), gather(power_pairs + 1, at)};
    } else {
        vdouble_double pair;
        gather_pairs(short_hi ? short_pairs : power_pairs, j, pair.hi, pair.lo);
        return pair;
    }
}

// th + th rh as hi + lo, within 2^-86 th, |lo| < 2^-33 th. With FMA:
// hi = th + th rh rounded once, th - hi exact (Sterbenz), and lo the
// remainder rounded once. Without, where th has 27 bits (short_pairs): th
// times the 26-bit upper half of rh is exact, th + that is split exactly by
// fast_two_sum, and the product with the lower half is rounded.
inline vdouble_double th_times_one_plus(vdouble th, vdouble rh)
{
    if constexpr (has_fma) {
        const vdouble hi = multiply_add(th, rh, th);
        return {hi, multiply_add(th, rh, th - hi)};
    } else {
        const vdouble_double halves = veltkamp_split(rh);
        const vdouble_double head = fast_two_sum(th, th * halves.hi);
        return {head.hi, head.lo + th * halves.lo};
    }
}

// x = n ln2/128 + rh + rl (within 2^-108), |rh| <= 0.00271, |rl| <= 2^-56.9;
// n_bits is n as an integer (|n| < 2^18 for |x| <= 746).
struct reduced_argument {
    vdouble rh, rl;
    vint64 n_bits;
};

inline reduced_argument reduce(vdouble x)
{
    using namespace exp_tables;
    // n = x 128/ln2 rounded to an integer: adding 1.5 2^52 leaves no fraction bits.
    constexpr double shifter = 0x1.8p52;
    const vdouble shifted = x * inverse_step + shifter;
    const vdouble n = shifted - shifter;
    // (In unsigned arithmetic: for an input outside the range the difference
    // is meaningless, and must not overflow.)
    const vint64 n_bits =
        (vint64)((vuint64)bits_of(shifted) - (vuint64)bits_of(broadcast(shifter)));

    // n * step_1 is exact and so is its difference from x (Sterbenz); n *
    // step_2 is exact (step_2 has 35 bits, |n| < 2^18), and two_sum is.
    const vdouble t = x - n * step_1;
    const vdouble_double r = two_sum(t, -(n * step_2));
    return {r.hi, r.lo - n * step_3, n_bits};
}

// 2^(n/128) (1 + rh + small) as 2^k (hi + lo), for small = e^r - 1 - rh to
// within 2^-69.4 (|small| < 2^-18): 2^(j/128) e^r = th + th rh + [head.lo +
// tl (1 + rh + small) + th small], the first two as head, the rest summed
// smallest first.
inline exp_parts reconstruct(vint64 n_bits, vdouble rh, vdouble small)
{
    const vdouble_double power = power_of_step(n_bits & 127);
    const vdouble th = power.hi, tl = power.lo;
    const vdouble_double head = th_times_one_plus(th, rh);
    const vdouble low = multiply_add(th, small, head.lo + multiply_add(tl, rh + small, tl));
    return {fast_two_sum(head.hi, low), n_bits >> 7};
}

inline exp_parts exp_of_reduced(const reduced_argument &r)
{
    using namespace exp_tables;
    const vdouble rh = r.rh, rl = r.rl;
    // e^r - 1 - rh = rh^2 q(rh) + rl (1 + rh), to 2^-69.4: the part below
    // 2^-18 that one rounding per step keeps accurate enough.
    const vdouble c6 = broadcast(exp_c6), c5 = broadcast(exp_c5), c4 = broadcast(exp_c4),
                  c3 = broadcast(exp_c3), c2 = broadcast(0.5);
    const vdouble q =
        multiply_add(rh, multiply_add(rh, multiply_add(rh, multiply_add(rh, c6, c5), c4), c3), c2);
    const vdouble small = multiply_add(rh * rh, q, multiply_add(rh, rl, rl));
    return reconstruct(r.n_bits, rh, small);
}

inline exp_parts exp_of(vdouble x) { return exp_of_reduced(reduce(x)); }

// e^a and e^-a from one reduction, a = n ln2/128 + r: e^-a = 2^(-n/128) e^-r,
// and e^(+-r) - 1 -+ rh = E +- O + rl (1 +- rh) with the even part
// E = rh^2 (1/2 + rh^2/24 + rh^4/720) and the odd O = rh^3 (1/6 + rh^2/120)
// of the same polynomial as exp_of's, each to 2^-69.4.
struct exp_pair {
    exp_parts up, down;
};

inline exp_pair exp_pair_of(vdouble a)
{
    using namespace exp_tables;
    const reduced_argument r = reduce(a);
    const vdouble rh = r.rh, rl = r.rl;
    const vdouble s = rh * rh;
    const vdouble even =
        multiply_add(s, multiply_add(s, broadcast(exp_c6), broadcast(exp_c4)), broadcast(0.5));
    const vdouble odd = rh * multiply_add(s, broadcast(exp_c5), broadcast(exp_c3));
    const vdouble small_up = multiply_add(s, even, multiply_add(s, odd, multiply_add(rh, rl, rl)));
    const vdouble small_down =
        multiply_add(s, even, -multiply_add(s, odd, multiply_add(-rh, rl, rl)));
    const vint64 minus_n = (vint64)(-(vuint64)r.n_bits); // unsigned: n may be garbage
    return {reconstruct(r.n_bits, rh, small_up), reconstruct(minus_n, -rh, small_down)};
}

// 2^k for -1022 <= k <= 1023.
inline vdouble power_of_two(vint64 k)
{
    return double_of_bits((vint64)(((vuint64)k + 1023) << 52)); // unsigned: k may be garbage
}

inline vdouble with_sign_of(vdouble magnitude, vdouble x)
{
    return double_of_bits(bits_of(magnitude) | (bits_of(x) & INT64_MIN));
}

// The least doubles whose correctly rounded exp, sinh or cosh is infinite,
// and the greatest whose exp is 0 (checked against MPFR by the tests).
constexpr double exp_overflows = 0x1.62e42fefa39fp+9;
constexpr double exp_underflows = -0x1.74910d52d3052p+9;
constexpr double hyperbolic_overflows = 0x1.633ce8fb9f87ep+9;

// Where the edge path takes the results as normal, [normal_low, normal_high],
// and the inputs past which they are 0 or infinite.
struct edge_limits {
    double normal_low, normal_high, underflows, overflows;
};

// The edge path's rounding and scaling of e = f(x) (exp's or exp2's), by the
// limits of f.
inline vdouble edges_of(vdouble x, const exp_parts &e, const edge_limits &limits, vmask &sure)
{
    const vdouble hi = e.value.hi, lo = e.value.lo;
    vmask tested;
    vdouble result = round_if_sure(hi, lo, hi * 0x1p-68, tested) * power_of_two(e.k);
    // The common case first, tested without combining masks (which GCC does
    // lane by lane in scalar code at the baseline level). NaN fails both.
    const vmask above_subnormal = x >= limits.normal_low, below_overflow = x <= limits.normal_high;
    if (all_of(above_subnormal) && all_of(below_overflow)) {
        sure = tested;
        return result;
    }
    const vmask normal_results = above_subnormal & below_overflow;
    sure = tested & normal_results;

    // A result below 2^-1022 is rounded on the subnormal grid, 2^-1074: in
    // units of 2^k that is the grid of doubles near c = 2^(-1022-k) (c > hi),
    // so c + hi + lo is tested instead, and c taken off again (exactly).
    const vmask subnormal = (x > limits.underflows) & (x < limits.normal_low) &
                            ((e.k < -1022) | ((e.k == -1022) & (hi < 1.0)));
    if (any_of(subnormal)) {
        const vdouble c = power_of_two(-1022 - e.k);
        const vdouble_double shifted = fast_two_sum(c, hi);
        vmask subnormal_sure;
        const vdouble rounded =
            round_if_sure(shifted.hi, shifted.lo + lo, hi * 0x1p-68 + c * 0x1p-100, subnormal_sure);
        const vdouble tiny = ((rounded - c) * power_of_two(e.k + 100)) * 0x1p-100;
        result = select(subnormal, tiny, result);
        sure = select(subnormal, subnormal_sure, sure);
    }
    // Between normal_low and underflows, the other lanes' results are normal.
    sure |= tested & (x > limits.underflows) & (x < limits.normal_low) & ~subnormal;

    const vmask overflow = x >= limits.overflows, underflow = x <= limits.underflows;
    sure |= overflow | underflow;
    return select(overflow, broadcast(HUGE_VAL), select(underflow, vdouble{}, result));
}

// The edge path, for every lane (also past |x| = 708, subnormal results,
// overflow): sure where the result is the correctly rounded e^x.
inline vdouble exp_edges(vdouble x, vmask &sure)
{
    return edges_of(x, exp_of(x), {-708.0, 709.7, exp_underflows, exp_overflows}, sure);
}

// The first stage from its reduction, 2^(n/128) e^(r1 + c) with |r1 + c| <=
// 0.0027077 and |c| < 2^-22 (c within 2^-74 of the rest of the argument), as
// hi + lo in units of 2^(n >> 7): within 2^-65.10 relative, |lo| < 2^-16 hi,
// unnormalised.
inline vdouble_double first_stage_value(vuint64 n_bits, vdouble r1, vdouble c)
{
    using namespace exp_tables;
    const vdouble r = r1 + c;
    const vdouble p =
        multiply_add(r,
                     multiply_add(r, multiply_add(r, broadcast(first_c5), broadcast(first_c4)),
                                  broadcast(first_c3)),
                     broadcast(first_c2));
    const vdouble small = multiply_add(r * r, p, c);

    // 2^(j/128) (1 + r1 + small): th + th r1 as a pair, the rest in lo.
    const vdouble_double power = power_of_step((vint64)(n_bits & 127));
    const vdouble th = power.hi, tl = power.lo;
    const vdouble_double head_part = th_times_one_plus(th, r1);
    const vdouble lo =
        multiply_add(th, small, head_part.lo + multiply_add(tl, has_fma ? r1 : r1 + small, tl));
    return {head_part.hi, lo};
}

// The first stage's value rounded where the test is sure (before the
// scaling; the test's slack covers the rounding of lo -+ bound), then scaled
// by 2^(n >> 7), exact for normal results: added to the exponent field.
inline vdouble first_stage_of(vuint64 n_bits, vdouble r1, vdouble c, vmask &sure)
{
    const vdouble_double value = first_stage_value(n_bits, r1, c);
    const vdouble rounded = round_if_sure(value.hi, value.lo, value.hi * 0x1.4p-65, sure);
    return double_of_bits((vint64)((vuint64)bits_of(rounded) + ((n_bits & ~uint64_t{127}) << 45)));
}

// The first stage's reduction: x = n ln2/128 + r1 + c, r1 = x - n head exact
// (head ln2/128 rounded to nearest with FMA, else step_1) and c = -n rest
// within 2^-74. For |x| <= 708; elsewhere garbage.
struct first_reduction {
    vuint64 n_bits;
    vdouble r1, c;
};

inline first_reduction reduce_first(vdouble x)
{
    using namespace exp_tables;
    constexpr double shifter = 0x1.8p52;
    constexpr double head = has_fma ? step_nearest : step_1;
    constexpr double rest = has_fma ? step_nearest_rest : step_1_rest;
    const vdouble shifted = multiply_add(x, broadcast(inverse_step), broadcast(shifter));
    const vdouble n = shifted - shifter;
    // Unsigned: for an input outside the range the difference is garbage.
    const vuint64 n_bits = (vuint64)bits_of(shifted) - (vuint64)bits_of(broadcast(shifter));
    return {n_bits, multiply_add(n, broadcast(-head), x), n * -rest};
}

// The first stage: e^(r1 + c) - 1 - r1 = P(r1 + c rounded) + c as `small`;
// then as the second stage's reconstruct, left unnormalised. Sure where the
// result is e^x correctly rounded and |x| <= 708 (normal results, no
// special values); the other lanes hold garbage.
vdouble exp_first_stage(vdouble x, vmask &sure)
{
    const first_reduction r = reduce_first(x);
    const vdouble result = first_stage_of(r.n_bits, r.r1, r.c, sure);
    sure &= magnitude(x) <= 708.0;
    return result;
}

// c + rh b for double-doubles b and c, |rh b| < 2^-8 |c|: within 2^-103 of
// |c| besides b's own error times rh.
inline vdouble_double horner_step(vdouble rh, vdouble_double b, vdouble_double c)
{
    const vdouble_double p = two_prod(rh, b.hi);
    const vdouble_double s = two_sum(c.hi, p.hi);
    return fast_two_sum(s.hi, s.lo + ((p.lo + rh * b.lo) + c.lo));
}

// The second stage, in double-double arithmetic: x = n ln2/128 + rh + rl as
// for the edge path, e^rh - 1 - rh = rh^2 (1/2 + rh (1/6 + rh (1/24 + rh w)))
// with w to 1/9! in double, then 2^(j/128) (1 + rh + rh^2 (...) + rl e^rh);
// relative error below 2^-100.5, tested at 2^-99. Sure only where
// |x| <= 708, as for the first stage.
inline vdouble second_stage_of(const reduced_argument &r, vmask &sure)
{
    using namespace exp_tables;
    const vdouble rh = r.rh, rl = r.rl;
    const vdouble w = multiply_add(
        rh,
        multiply_add(rh,
                     multiply_add(rh, multiply_add(rh, broadcast(second_c9), broadcast(second_c8)),
                                  broadcast(second_c7)),
                     broadcast(second_c6)),
        broadcast(second_c5));
    vdouble_double q = {w, vdouble{}};
    q = horner_step(rh, q, {broadcast(second_c4_hi), broadcast(second_c4_lo)});
    q = horner_step(rh, q, {broadcast(second_c3_hi), broadcast(second_c3_lo)});
    q = horner_step(rh, q, {broadcast(0.5), vdouble{}});
    // rh^2 q, rh^2 exact.
    const vdouble_double square = two_prod(rh, rh);
    const vdouble_double pp = two_prod(square.hi, q.hi);
    const vdouble_double p = fast_two_sum(pp.hi, pp.lo + (square.hi * q.lo + square.lo * q.hi));
    // e^r - 1 = rh + p + rl e^rh as eh + el, unnormalised.
    const vdouble_double u = fast_two_sum(rh, p.hi);
    const vdouble eh = u.hi, el = u.lo + (p.lo + multiply_add(rl, rh + p.hi, rl));

    // 2^(j/128) (1 + eh + el): th eh exactly, th + that exactly, the rest
    // summed smallest first.
    const vdouble_double power = power_of_step<false>((vint64)((vuint64)r.n_bits & 127));
    const vdouble th = power.hi, tl = power.lo;
    const vdouble_double te = two_prod(th, eh);
    const vdouble rest = multiply_add(th, el, multiply_add(tl, eh, tl) + te.lo);
    const vdouble_double head = two_sum(th, te.hi);
    const vdouble rounded = round_if_sure(head.hi, head.lo + rest, head.hi * 0x1p-99, sure);
    return double_of_bits(
        (vint64)((vuint64)bits_of(rounded) + (((vuint64)r.n_bits & ~uint64_t{127}) << 45)));
}

inline vdouble exp_second_stage(vdouble x, vmask &sure)
{
    const vdouble result = second_stage_of(reduce(x), sure);
    sure &= magnitude(x) <= 708.0;
    return result;
}

// The first stage's result where `sure` is set, else the second stage's, else
// the edge path's; `sure` gains the lanes either is sure of. Out of line, so
// that the common path keeps nothing across the call.
[[gnu::noinline]] vdouble after_first_stage(vdouble x, vdouble first, vmask &sure)
{
    vmask second_sure;
    const vdouble second = exp_second_stage(x, second_sure);
    vdouble result = select(sure, first, second);
    sure |= second_sure;
    if (all_of(sure))
        return result;
    vmask edge_sure;
    const vdouble edge = exp_edges(x, edge_sure);
    result = select(sure, result, edge);
    sure |= edge_sure;
    return result;
}

vdouble fast_exp(vdouble x, vmask &sure)
{
    const vdouble first = exp_first_stage(x, sure);
    return all_of(sure) ? first : after_first_stage(x, first, sure);
}

// e^a / 2 and e^-a / 2 as double-doubles (the exp_of results scaled exactly),
// for 0 <= a <= 709.7. Past a = 38, e^-a / 2 < 2^-109 cosh a is left out, so
// its scale never leaves the normal range.
struct half_exponentials {
    vdouble up_hi, up_lo, down_hi, down_lo;
};

inline half_exponentials halves_of(vdouble a)
{
    const exp_pair pair = exp_pair_of(a);
    const exp_parts &up = pair.up, &down = pair.down;
    const vdouble up_scale = power_of_two(up.k - 1);
    const vdouble down_scale = select(a <= 38.0, power_of_two(down.k - 1), vdouble{});
    return {up.value.hi * up_scale, up.value.lo * up_scale, down.value.hi * down_scale,
            down.value.lo * down_scale};
}

vdouble fast_cosh(vdouble x, vmask &sure)
{
    const vdouble a = magnitude(x);
    const half_exponentials h = halves_of(a);
    const vdouble_double head = two_sum(h.up_hi, h.down_hi);
    const vdouble_double sum = fast_two_sum(head.hi, head.lo + (h.up_lo + h.down_lo));
    const vdouble rounded = round_if_sure(sum.hi, sum.lo, (h.up_hi + h.down_hi) * 0x1p-68, sure);
    const vmask in_range = a <= 709.7;
    if (all_of(in_range)) // the common case, with no mask logic
        return rounded;
    const vmask overflow = a >= hyperbolic_overflows;
    sure = (sure & in_range) | overflow;
    return select(overflow, broadcast(HUGE_VAL), rounded);
}

// x + x^3 (1/6 + x^2/120 + ... + x^10/13!) for 2^-26 <= x < 1/8, as hi + lo.
inline vdouble_double sinh_series(vdouble x)
{
    using namespace exp_tables;
    const vdouble_double square = two_prod(x, x);
    const vdouble s = square.hi;
    const vdouble tail =
        s *
        multiply_add(
            s,
            multiply_add(s,
                         multiply_add(s, multiply_add(s, broadcast(sinh_c13), broadcast(sinh_c11)),
                                      broadcast(sinh_c9)),
                         broadcast(sinh_c7)),
            broadcast(sinh_c5));
    const vdouble_double u0 = fast_two_sum(broadcast(sinh_c3_hi), tail);
    const vdouble u_lo = u0.lo + sinh_c3_lo;
    const vdouble_double v0 = two_prod(square.hi, u0.hi);
    const vdouble v_lo = v0.lo + (square.hi * u_lo + square.lo * u0.hi);
    const vdouble_double w0 = two_prod(x, v0.hi);
    const vdouble w_lo = w0.lo + x * v_lo;
    const vdouble_double head = fast_two_sum(x, w0.hi);
    return fast_two_sum(head.hi, head.lo + w_lo);
}

// (e^a - e^-a) / 2 for 1/8 <= a <= 709.7, rounded where the test is sure.
inline vdouble sinh_of_halves(vdouble a, vmask &sure)
{
    const half_exponentials h = halves_of(a);
    const vdouble_double head = fast_two_sum(h.up_hi, -h.down_hi);
    const vdouble_double diff = fast_two_sum(head.hi, head.lo + (h.up_lo - h.down_lo));
    return round_if_sure(diff.hi, diff.lo, (h.up_hi + h.down_hi) * 0x1p-68, sure);
}

vdouble fast_sinh(vdouble x, vmask &sure)
{
    const vdouble a = magnitude(x);
    const vmask series = a < 0.125, in_range = a <= 709.7;
    // The common case first, with no mask logic (which GCC does lane by lane
    // in scalar code at the baseline level).
    if (!any_of(series) && all_of(in_range))
        return with_sign_of(sinh_of_halves(a, sure), x);

    const vmask tiny = a < 0x1p-26; // sinh rounds to x itself
    vdouble result = x;
    vmask series_sure = tiny, exp_sure = vmask{};
    if (any_of(series & ~tiny)) {
        const vdouble_double s = sinh_series(a);
        const vdouble rounded = round_if_sure(s.hi, s.lo, s.hi * 0x1p-69, series_sure);
        series_sure = (series_sure & series) | tiny;
        result = select(series & ~tiny, rounded, result);
    }
    if (!all_of(series)) {
        const vdouble rounded = sinh_of_halves(a, exp_sure);
        const vmask overflow = a >= hyperbolic_overflows;
        exp_sure = (exp_sure & ~series & in_range) | overflow;
        result = select(series, result, select(overflow, broadcast(HUGE_VAL), rounded));
    }
    sure = series_sure | exp_sure;
    return with_sign_of(result, x);
}

// a^2 as hi + lo exactly: two_prod with one Veltkamp split where the level
// has no FMA (a below 2^995, a^2 not underflowing).
inline vdouble_double exact_square(vdouble a)
{
    if constexpr (has_fma) {
        return two_prod(a, a);
    } else {
        const vdouble p = a * a;
        const vdouble_double h = veltkamp_split(a);
        return {p, ((h.hi * h.hi - p) + 2.0 * (h.hi * h.lo)) + h.lo * h.lo};
    }
}

// The lanes of fast_expm1 past |x| = 708: -1 below (e^x - 1 rounds to -1
// from x < -37.43), +inf from exp_overflows on (e^x - 1 rounds as e^x does
// there); between 708 and exp_overflows, and NaN, not sure. Out of line, so
// the common path keeps nothing across it.
[[gnu::noinline]] vdouble expm1_edges(vdouble x, vdouble result, vmask &sure)
{
    const vmask minus_one = x < -708.0, overflow = x >= exp_overflows;
    sure = (sure & (magnitude(x) <= 708.0)) | minus_one | overflow;
    return select(overflow, broadcast(HUGE_VAL), select(minus_one, broadcast(-1.0), result));
}

// e^x - 1, for |x| <= 708: x = n ln2/128 + a + b as in exp's first stage
// (with FMA a = x - n step_nearest exact and b = -n rest; without, the
// exact x - n step_1 and -n step_1_rest summed exactly into a + b),
// k = n >> 7, T = 2^(j/128) = th + tl; then in units of 2^k
//   e^x - 1 = (th - 2^-k) + th (e^a - 1) + th b e^a + tl e^(a + b),
// with e^a - 1 = a + a^2/2 + a^3 P(a): th - 2^-k and a^2/2 exact pairs,
// th v exact (v = a + a^2/2 rounded; without FMA th has 27 bits and v is
// split), the rest summed in double below 2^-27 T. The cancellation of
// th - 2^-k against the rest costs at most 8.6 bits (|e^x - 1| >= 2^-8.54 T
// when n != 0), and for n = 0 (th = 1, b = 0) every term is a multiple of a
// power of x: error and test slack below 2^-68.04 relative, tested at
// 1.125 2^-68 (docs/elementary/exponential.md, "expm1").
// Sure only where |x| <= 708 (no NaN, infinity or edge of the range); the
// sign of x is put back for -0, which the sums would make +0.
vdouble fast_expm1(vdouble x, vmask &sure)
{
    using namespace exp_tables;
    constexpr double shifter = 0x1.8p52;
    constexpr double head = has_fma ? step_nearest : step_1;
    constexpr double rest = has_fma ? step_nearest_rest : step_1_rest;
    const vdouble shifted = multiply_add(x, broadcast(inverse_step), broadcast(shifter));
    const vdouble n = shifted - shifter;
    // Unsigned: for an input outside the range the difference is garbage.
    const vuint64 n_bits = (vuint64)bits_of(shifted) - (vuint64)bits_of(broadcast(shifter));
    const vdouble r1 = multiply_add(n, broadcast(-head), x), c = n * -rest;
    vdouble a, b;
    if constexpr (has_fma) {
        a = r1;
        b = c;
    } else {
        const vdouble_double r = two_sum(r1, c); // c is up to 2^-22 here
        a = r.hi;
        b = r.lo;
    }
    // e^a - 1 = v_hi + v_lo + q_lo + a^3 P(a), v_hi + v_lo = a + q_hi exactly.
    const vdouble_double square = exact_square(a);
    const vdouble q_hi = square.hi * 0.5, q_lo = square.lo * 0.5;
    const vdouble_double v = fast_two_sum(a, q_hi);
    const vdouble poly = multiply_add(
        a,
        multiply_add(a,
                     multiply_add(a, multiply_add(a, broadcast(expm1_c7), broadcast(expm1_c6)),
                                  broadcast(expm1_c5)),
                     broadcast(expm1_c4)),
        broadcast(expm1_c3));
    // a^3 P(a) + q_lo, and b e^a to b (1 + v_hi) with v_lo: below 2^-28.
    const vdouble w = multiply_add(square.hi * a, poly, q_lo) + multiply_add(b, v.hi, b + v.lo);

    const vdouble_double power = power_of_step((vint64)(n_bits & 127));
    const vdouble th = power.hi, tl = power.lo;
    // k 2^52 (k = n >> 7), and -2^-k from its bits: integer steps only.
    const vuint64 k_field = (n_bits & ~uint64_t{127}) << 45;
    const vdouble minus_power = double_of_bits((vint64)(0xbff0000000000000u - k_field));
    const vdouble_double start = two_sum(th, minus_power);
    vdouble_double tv;
    if constexpr (has_fma) {
        tv = two_prod(th, v.hi);
    } else {
        const vdouble_double halves = veltkamp_split(v.hi);
        tv = {th * halves.hi, th * halves.lo};
    }
    // |start.hi| >= |tv.hi| (or start.hi = 0, where n = 0).
    const vdouble_double sum = fast_two_sum(start.hi, tv.hi);
    const vdouble rest_sum =
        multiply_add(tl, has_fma ? v.hi : v.hi + w, tl) + (tv.lo + (start.lo + sum.lo));
    const vdouble lo = multiply_add(th, w, rest_sum);
    const vdouble rounded = round_if_sure(sum.hi, lo, sum.hi * 0x1.2p-68, sure);
    // The scaling by 2^k, exact for the sure lanes (normal results, or k = 0).
    const vuint64 scaled = (vuint64)bits_of(rounded) + k_field;
    const vdouble result =
        double_of_bits((vint64)(scaled | ((vuint64)bits_of(x) & (uint64_t{1} << 63))));
    const vmask in_range = magnitude(x) <= 708.0; // false for NaN
    return all_of(in_range) ? result : expm1_edges(x, result, sure);
}

// exp2: x = n/128 + r, n = 128 x rounded to an integer, r = x - n/128 exact
// (|r| <= 1/256); then 2^x = 2^(n/128) e^(r ln2), with r ln2 formed to far
// better than exp's reduction (|r ln2| <= ln2/256, exp's radius) and the
// same stages as exp from there. Integers x give r = 0, so 2^x exactly.
struct exp2_reduction {
    vuint64 n_bits;
    vdouble r;
};

inline exp2_reduction reduce_exp2_steps(vdouble x)
{
    // 128 x is exact; adding 1.5 2^52 leaves no fraction bits (|x| < 2^44).
    constexpr double shifter = 0x1.8p52;
    const vdouble shifted = x * 128.0 + shifter;
    const vdouble n = shifted - shifter;
    // Unsigned: for an input outside the range the difference is garbage.
    const vuint64 n_bits = (vuint64)bits_of(shifted) - (vuint64)bits_of(broadcast(shifter));
    return {n_bits, x - n * 0x1p-7};
}

// r ln2 = rh + rl within 2^-113, |rl| <= 2^-61: for the second stage and the
// edge path.
inline reduced_argument reduce_exp2(vdouble x)
{
    using namespace exp_tables;
    const exp2_reduction steps = reduce_exp2_steps(x);
    const vdouble_double p = two_prod(steps.r, broadcast(ln2_hi));
    return {p.hi, multiply_add(steps.r, broadcast(ln2_lo), p.lo), (vint64)steps.n_bits};
}

// The least double whose 2^x is infinite, the greatest whose 2^x rounds to 0
// (2^-1075 is half the least subnormal: the tie goes to 0).
constexpr double exp2_overflows = 1024.0;
constexpr double exp2_underflows = -1075.0;

// The first stage without FMA: r = r_hi + r_lo with r_hi a multiple of
// 2^-20 (13 bits), so r1 = r_hi ln2_13 (26 bits) is exact and so is its
// product with the 27-bit th of short_pairs; c = r_lo ln2_13 + r ln2_13_lo,
// |c| < 2^-20.7. Then as first_stage_of, with th + th r1 split exactly by
// fast_two_sum in place of th_times_one_plus.
inline vdouble exp2_first_stage_short(vuint64 n_bits, vdouble r, vmask &sure)
{
    using namespace exp_tables;
    constexpr double split = 0x1.8p32; // r + split rounds r to a multiple of 2^-20
    const vdouble r_hi = (r + split) - split;
    const vdouble r1 = r_hi * ln2_13;
    const vdouble c = (r - r_hi) * ln2_13 + r * ln2_13_lo;
    const vdouble rr = r1 + c;
    const vdouble p =
        multiply_add(rr,
                     multiply_add(rr, multiply_add(rr, broadcast(first_c5), broadcast(first_c4)),
                                  broadcast(first_c3)),
                     broadcast(first_c2));
    const vdouble small = multiply_add(rr * rr, p, c);
    const vdouble_double power = power_of_step((vint64)(n_bits & 127));
    const vdouble th = power.hi, tl = power.lo;
    const vdouble_double head = fast_two_sum(th, th * r1);
    const vdouble lo = multiply_add(th, small, head.lo + multiply_add(tl, r1 + small, tl));
    const vdouble rounded = round_if_sure(head.hi, lo, head.hi * 0x1.4p-65, sure);
    return double_of_bits((vint64)((vuint64)bits_of(rounded) + ((n_bits & ~uint64_t{127}) << 45)));
}

// The first stage: r ln2 = r1 + c, r1 a double and c within 2^-73 of the
// rest; sure only where |x| <= 1021 (normal results, 2^(n >> 7) at most
// 2^1023).
inline vdouble exp2_first_stage(vdouble x, vmask &sure)
{
    using namespace exp_tables;
    const exp2_reduction steps = reduce_exp2_steps(x);
    const vdouble r = steps.r;
    vdouble result;
    if constexpr (has_fma) {
        // The product's rounding error exactly, plus r ln2_lo.
        const vdouble r1 = r * ln2_hi;
        const vdouble c =
            multiply_add(r, broadcast(ln2_lo), multiply_add(r, broadcast(ln2_hi), -r1));
        result = first_stage_of(steps.n_bits, r1, c, sure);
    } else {
        result = exp2_first_stage_short(steps.n_bits, r, sure);
    }
    sure &= magnitude(x) <= 1021.0;
    return result;
}

// The second stage and the edge path, for the vectors the first stage left
// a lane of: as exp's after_first_stage.
[[gnu::noinline]] vdouble exp2_after_first_stage(vdouble x, vdouble first, vmask &sure)
{
    vmask second_sure;
    const vdouble second = second_stage_of(reduce_exp2(x), second_sure);
    second_sure &= magnitude(x) <= 1021.0;
    vdouble result = select(sure, first, second);
    sure |= second_sure;
    if (all_of(sure))
        return result;
    // Up to 1023.99, n <= 131071: 2^(n >> 7) stays a double.
    vmask edge_sure;
    const vdouble edge = edges_of(x, exp_of_reduced(reduce_exp2(x)),
                                  {-1022.0, 1023.99, exp2_underflows, exp2_overflows}, edge_sure);
    result = select(sure, result, edge);
    sure |= edge_sure;
    return result;
}

// e^X for 0 <= X <= 708 by exp's first stage, scaled and normalised: hi + lo
// within 2^-65.10 relative, |lo| <= 2^-53 hi, hi >= 1. Garbage elsewhere.
inline vdouble_double first_stage_exponential(vdouble x)
{
    const first_reduction r = reduce_first(x);
    const vdouble_double value = first_stage_value(r.n_bits, r.r1, r.c);
    const vdouble scale = power_of_two((vint64)(r.n_bits >> 7));
    return fast_two_sum(value.hi * scale, value.lo * scale);
}

// 1/(dh + dl) as hi + lo, for dh >= 1 and |dl| <= 2^-52 dh: hi = 1/dh
// rounded, its remainder 1 - hi dh exact, less hi dl, times hi. Within
// 2^-101.7 hi, besides the underflow of lo's products (below 2^-1074).
// Without FMA dh must be below 2^996, else the split overflows: NaN.
inline vdouble_double reciprocal_of(vdouble dh, vdouble dl)
{
    const vdouble uh = 1.0 / dh;
    vdouble remainder;
    if constexpr (has_fma) {
        remainder = multiply_add(-uh, dh, broadcast(1.0));
    } else {
        const vdouble_double p = two_prod(uh, dh);
        remainder = (1.0 - p.hi) - p.lo;
    }
    return {uh, multiply_add(-uh, dl, remainder) * uh};
}

// The lanes of a vector the first stage was not sure of (tanh, sinh, cosh):
// `second` over the vector, its lanes the first stage was sure of replaced
// by `stand_in`, merged with the first stage's results (in `out`), then
// `accurate` for the lanes neither is sure of. Cold and out of line, so that
// the loop keeps only a mask test.
template <class Second>
[[gnu::noinline, gnu::cold]] void later_stages(vdouble x, vmask first_sure, const double *in,
                                               double *out, int count, Second second,
                                               double stand_in, double (*accurate)(double))
{
    vmask sure;
    const vdouble y = second(select(first_sure, broadcast(stand_in), x), sure);
    const bool whole = count == lanes;
    const vdouble merged = select(first_sure, whole ? load(out) : load_part(out, count, 0.0), y);
    if (whole)
        store(out, merged);
    else
        store_part(out, merged, count);
    sure |= first_sure;
    if (!all_of(sure))
        accurate_lanes(in, out, count, sure, accurate);
}

// tanh, odd, a = |x|. First stage, for every lane: 1 - 2/(e^2a + 1) from
// exp's first stage (e^2a within 2^-65.10), the sum and the reciprocal as
// pairs, tested at an error bound in units of 2/(e^2a + 1), so that it
// decides most lanes from 1/16 up and none near 0 (tanh_first_stage). Second
// stage, for the vectors the first was not sure of: for a in [2^-27, 1/8),
// a + a^3 P(a^2) with P the minimax polynomial of exponential_tables.h, its
// leading part in double-double arithmetic; in [1/8, 20), 1 - 2/(e^2a + 1)
// from exp_of(2a), the division in double-double; below 2^-27 tanh a rounds
// to a, from 20 up to 1 (the least double whose tanh rounds to 1 is about
// 19.06).
constexpr double tanh_series_end = 0.125;
constexpr double tanh_saturates = 20.0;

// a + a^3 P(a^2) for 2^-27 <= a < 1/8, rounded where the test is sure.
inline vdouble tanh_series(vdouble a, vmask &sure)
{
    using namespace exp_tables;
    const vdouble_double sq = two_prod(a, a);
    const vdouble s = sq.hi;
    const vdouble tail =
        s * multiply_add(s,
                         multiply_add(s,
                                      multiply_add(s,
                                                   multiply_add(s,
                                                                multiply_add(s, broadcast(tanh_c15),
                                                                             broadcast(tanh_c13)),
                                                                broadcast(tanh_c11)),
                                                   broadcast(tanh_c9)),
                                      broadcast(tanh_c7)),
                         broadcast(tanh_c5));
    const vdouble_double u0 = fast_two_sum(broadcast(tanh_c3_hi), tail);
    const vdouble u_lo = u0.lo + tanh_c3_lo;
    const vdouble_double v0 = two_prod(s, u0.hi);
    const vdouble v_lo = v0.lo + (s * u_lo + sq.lo * u0.hi);
    const vdouble_double w0 = two_prod(a, v0.hi);
    const vdouble w_lo = w0.lo + a * v_lo;
    const vdouble_double head = fast_two_sum(a, w0.hi);
    const vdouble_double t = fast_two_sum(head.hi, head.lo + w_lo);
    // The rounding errors grow with a^4: below (2^-60 a^2 + 2^-70) tanh a.
    const vdouble bound = t.hi * multiply_add(s, broadcast(0x1p-60), broadcast(0x1p-70));
    return round_if_sure(t.hi, t.lo, bound, sure);
}

// 1 - 2/(e^2a + 1) for 1/8 <= a < 20, rounded where the test is sure.
inline vdouble tanh_of_exp(vdouble a, vmask &sure)
{
    const exp_parts e = exp_of(a + a);
    const vdouble scale = power_of_two(e.k);
    const vdouble yh = e.value.hi * scale, yl = e.value.lo * scale;
    // d = e^2a + 1 as dh + dl (yh > 1).
    const vdouble_double s = fast_two_sum(yh, broadcast(1.0));
    const vdouble_double d = fast_two_sum(s.hi, s.lo + yl);
    // q = 2/d: qh rounded, then the remainder 2 - qh d (2 - qh dh exact, as
    // qh dh is within an ulp of 2) times 1/dh ~ qh/2.
    const vdouble qh = 2.0 / d.hi;
    const vdouble_double p = two_prod(qh, d.hi);
    const vdouble remainder = ((2.0 - p.hi) - p.lo) - qh * d.lo;
    const vdouble ql = remainder * (qh * 0.5);
    // 1 - qh exactly (qh < 1), then the rest.
    const vdouble_double head = fast_two_sum(broadcast(1.0), -qh);
    const vdouble_double t = fast_two_sum(head.hi, head.lo - ql);
    // exp_of's error, 2^-68.19 e^2a, reaches t as at most 2^-68.19 q (1 - q/2).
    const vdouble w = multiply_add(qh * -0.5, qh, qh);
    return round_if_sure(t.hi, t.lo, multiply_add(w, broadcast(0x1p-68), t.hi * 0x1p-96), sure);
}

vdouble tanh_second_stage(vdouble x, vmask &sure)
{
    const vdouble a = magnitude(x);
    const vmask series = a < tanh_series_end, saturated = a >= tanh_saturates;
    // The common case first, with no mask logic (which GCC does lane by lane
    // in scalar code at the baseline level). NaN takes it, never sure.
    if (!any_of(series) && !any_of(saturated))
        return with_sign_of(tanh_of_exp(a, sure), x);
    const vmask tiny = a < 0x1p-27; // tanh rounds to x itself
    if (all_of(series) && !any_of(tiny))
        return with_sign_of(tanh_series(a, sure), x);

    vdouble result = a;
    vmask series_sure = tiny, exp_sure = vmask{};
    if (any_of(series & ~tiny)) {
        const vdouble rounded = tanh_series(a, series_sure);
        series_sure = (series_sure & series) | tiny;
        result = select(series & ~tiny, rounded, result);
    }
    const vmask middle = ~series & ~saturated;
    if (any_of(middle)) {
        const vdouble rounded = tanh_of_exp(a, exp_sure);
        exp_sure &= middle;
        result = select(middle, rounded, result);
    }
    result = select(saturated, broadcast(1.0), result);
    sure = series_sure | exp_sure | saturated;
    return with_sign_of(result, x);
}

// First stage of tanh a, a = |x| (clamped at 20: tanh rounds to 1 from 19.06
// up, so the clamp changes no result and keeps 2a within exp's first stage;
// NaN stays NaN and fails the test). With Y = e^2a = yh + yl from exp's first
// stage (normalised, scaled by 2^k exactly; yh >= 1), D = Y + 1 as dh + dl
// (dh = yh + 1 rounded and its error exactly, plus yl), 1/D as uh + ul (uh =
// 1/dh rounded; its remainder 1 - uh dh exact, less uh dl; times uh), and
// tanh a = 1 - 2 uh - 2 ul, 1 - 2 uh as an exact pair. Error below 2 uh
// 2^-65.09 + 2^-104: tested at uh 2^-64 + 2^-100, so that lanes with a
// below about 2^-10 are never sure (the bound there is far past half an
// ulp). Proof: docs/elementary/exponential.md, "tanh, first stage".
inline vdouble tanh_first_stage(vdouble x, vmask &sure)
{
    const vdouble magnitude_x = magnitude(x);
    const vdouble a = select(magnitude_x > tanh_saturates, broadcast(tanh_saturates), magnitude_x);
    const vdouble_double y = first_stage_exponential(a + a);
    const vdouble_double d = fast_two_sum(y.hi, broadcast(1.0));
    const vdouble_double u = reciprocal_of(d.hi, d.lo + y.lo);
    const vdouble uh = u.hi, ul = u.lo;
    // 1 - 2 uh = hi + lo exactly: 1 - hi is exact, and so is its difference
    // from 2 uh (the rounding error of hi).
    const vdouble hi = multiply_add(uh, broadcast(-2.0), broadcast(1.0));
    const vdouble lo =
        multiply_add(ul, broadcast(-2.0), multiply_add(uh, broadcast(-2.0), 1.0 - hi));
    const vdouble bound = multiply_add(uh, broadcast(0x1p-64), broadcast(0x1p-100));
    return with_sign_of(round_if_sure(hi, lo, bound, sure), x);
}

// First stage of cosh (odd false) and sinh (odd true), a = |x|: E = e^a =
// yh + yl by exp's first stage, 1/E = uh + ul by one corrected reciprocal,
// and E +- 1/E as hi + lo (yh >= uh: hi = yh +- uh and its error exactly),
// tested at 2^-65 (E + 1/E) and halved (exact: a sure result is at least
// 2^-12). Sure only where a <= 708; small a fails sinh's test by itself (the
// bound is absolute). Proof: docs/elementary/exponential.md, "cosh and
// sinh, first stage".
template <bool odd> inline vdouble hyperbolic_first_stage(vdouble x, vmask &sure)
{
    const vdouble a = magnitude(x);
    const vdouble_double y = first_stage_exponential(a);
    const vdouble_double u = reciprocal_of(y.hi, y.lo);
    const vdouble_double head = fast_two_sum(y.hi, odd ? -u.hi : u.hi);
    const vdouble lo = head.lo + (odd ? y.lo - u.lo : y.lo + u.lo);
    const vdouble bound = (odd ? y.hi + u.hi : head.hi) * 0x1p-65;
    const vdouble rounded = round_if_sure(head.hi, lo, bound, sure) * 0.5;
    sure &= a <= 708.0;
    return odd ? with_sign_of(rounded, x) : rounded;
}

} // namespace

void exp_array(const double *in, double *out, int32_t n)
{
    each_lane(in, out, n, fast_exp, accurate_exp, 0.0);
}

void sinh_array(const double *in, double *out, int32_t n)
{
    // Padding 1: sure at the first stage. Stand-in 2^-20: the lanes left
    // are most often small, and then the second stage runs the series alone.
    const auto rest = [](vdouble, vmask sure, const double *lane_in, double *lane_out, int count) {
        const vdouble v = count == lanes ? load(lane_in) : load_part(lane_in, count, 1.0);
        later_stages(v, sure, lane_in, lane_out, count, fast_sinh, 0x1p-20, accurate_sinh);
        return true;
    };
    const auto first = [](vdouble x, vmask &sure) { return hyperbolic_first_stage<true>(x, sure); };
    each_vector(in, out, n, first, rest, 1.0);
}

void cosh_array(const double *in, double *out, int32_t n)
{
    const auto rest = [](vdouble, vmask sure, const double *lane_in, double *lane_out, int count) {
        const vdouble v = count == lanes ? load(lane_in) : load_part(lane_in, count, 0.0);
        later_stages(v, sure, lane_in, lane_out, count, fast_cosh, 0.0, accurate_cosh);
        return true;
    };
    const auto first = [](vdouble x, vmask &sure) {
        return hyperbolic_first_stage<false>(x, sure);
    };
    each_vector(in, out, n, first, rest, 0.0);
}

void expm1_array(const double *in, double *out, int32_t n)
{
    each_lane(in, out, n, fast_expm1, accurate_expm1, 0.0);
}

void tanh_array(const double *in, double *out, int32_t n)
{
    // v read again from lane_in, so that the loop keeps no copy of it.
    const auto rest = [](vdouble, vmask sure, const double *lane_in, double *lane_out, int count) {
        const vdouble v = count == lanes ? load(lane_in) : load_part(lane_in, count, 20.0);
        later_stages(v, sure, lane_in, lane_out, count, tanh_second_stage, 0x1p-20, accurate_tanh);
        return true;
    };
    // A lambda, so that the first stage is inlined into the loop. Padding
    // 20: tanh rounds to 1, sure at the first stage.
    const auto first = [](vdouble x, vmask &sure) { return tanh_first_stage(x, sure); };
    each_vector(in, out, n, first, rest, 20.0);
}

void exp2_array(const double *in, double *out, int32_t n)
{
    // The first stage in the loop (each_vector: less of the loop's own work
    // than each_lane), the later stages and the accurate form cold; the
    // first stage's results read back from lane_out.
    const auto rest = [](vdouble x, vmask sure, const double *lane_in, double *lane_out,
                         int count) {
        const bool whole = count == lanes;
        const vdouble first = whole ? load(lane_out) : load_part(lane_out, count, 0.0);
        const vdouble y = exp2_after_first_stage(x, first, sure);
        if (whole)
            store(lane_out, y);
        else
            store_part(lane_out, y, count);
        accurate_lanes(lane_in, lane_out, count, sure, accurate_exp2);
        return true;
    };
    const auto first = [](vdouble x, vmask &sure) { return exp2_first_stage(x, sure); };
    each_vector(in, out, n, first, rest, 0.0);
}

} // namespace VECMATH_KERNEL_NAMESPACE
} // namespace vecmath_detail
