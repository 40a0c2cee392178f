// The logarithms' vector forms, log_array, log10_array, decibel_array,
// log2_array and log1p_array, the inverse hyperbolic functions' on the same
// stages, asinh_array, acosh_array and atanh_array, and the operations'
// forms of the first three, compiled once per level: two vector stages with proved error
// bounds and Ziv's rounding test after each, the second run (over the whole
// vector) only for a vector the first is not sure of; lanes neither stage
// is sure of, and zeros, negatives, infinities and NaN, take the scalar
// accurate_<f> (logarithm_accurate.cpp). Default rounding mode, no
// flush-to-zero.
//
// Method: with x = z 2^k, z in [0.707, 1.414) (logarithm_tables.h cuts it
// into 256 intervals by its bits):
//   log x = k ln 2 + log(1/r) + log1p(t),  t = z r - 1, |t| <= 2^-7.955,
// where r, a multiple of 2^-8, makes t a double, computed exactly (one FMA,
// or Dekker's product without FMA: the same t). r = 1 beside z = 1, so
// there log x = log1p(t). k ln 2 + log(1/r) is a double-double whose high
// part is exact.
//   first stage (normal x): log1p(t) - t = -t^2/2 + t^3 P(t), P the Taylor
//     polynomial to t^8, in plain double, added to the exact sum of the
//     high part and t: error below 1.54 2^-53 t^2 + 2^-85.5 |log x|
//     (test: 2^-51 t^2 + 2^-70 |hi|, which also covers the pair's slack);
//   second stage (subnormals too, scaled by 2^64 first): t - t^2/2 exact,
//     P to t^9 in double: error below 2.97 2^-53 |t|^3 + 2^-85 |log x|
//     (2^-103.9 |log x| where the high part is 0; test: 2^-51 |t|^3 +
//     2^-84 |hi|, or 2^-103 |hi|).
// log10 multiplies the first stage's pair by 1/ln 10 (a double-double, or
// a 26-bit head and its tail without FMA), the second's as a double-double;
// log2 likewise by 1/ln 2 (log2(2^k) = k comes out of the rounding). log1p
// reduces 1 + x = s_hi + s_lo (exact) as log reduces x, with s_lo / s_hi
// added to log(1/r)'s low part, and takes t = x itself beside 1.
// Proof: docs/elementary/logarithm.md.
#include "double_double.h"
#include "elementary.h"
#include "lanes.h"
#include "logarithm_tables.h"
#include "vector.h"

#include "../nan.h"

#ifndef VECMATH_KERNEL_NAMESPACE
#error "logarithm_kernels.cpp is compiled with -DVECMATH_KERNEL_NAMESPACE=level_<name>"
#endif

namespace vecmath_detail {
namespace VECMATH_KERNEL_NAMESPACE {
namespace {

using namespace log_tables;

// z r - 1, exact: it is a double (logarithm_tables.h), so the fused form gives it.
// Without FMA: r has at most 9 significant bits, so with z = z_high + z_low,
// z_high keeping the top 44 bits of z, both products are exact,
// z_high r - 1 is exact (Sterbenz) and so is the sum (its value t is a
// double): the same t.
template <class T> inline T reduced(T z, T r)
{
    if constexpr (has_fma) {
        return fused_multiply_add(z, r, T{} - 1.0);
    } else {
        const T z_high = double_of_bits(bits_of(z) & static_cast<int64_t>(0xfffffffffffffe00u));
        return (z_high * r - 1.0) + (z - z_high) * r;
    }
}

// The row of fast_rows for x with these bits (bits 44..51 of
// bits - fast_offset number it): r, log_hi, log_lo.
inline three_columns table_row(vuint64 bits)
{
#if defined(VECMATH_VECTOR_AVX512)
    // Each lane's bits from memory into a general register, its row start
    // worked out there and the rows loaded whole: the level's extractions of
    // lanes, and vector shifts, would take the vector units the rest needs,
    // and x itself is stored as soon as it is loaded (not after a
    // subtraction). The empty asm keeps the lanes in memory.
    alignas(64) uint64_t lane_bits[lanes];
    std::memcpy(lane_bits, &bits, sizeof lane_bits);
    asm("" : "+m"(lane_bits));
    using quarter = double __attribute__((vector_size(32)));
    auto row = [&](int i) {
        quarter q;
        std::memcpy(&q, fast_rows + (((lane_bits[i] - fast_offset) >> 42) & (255 << 2)), sizeof q);
        return q;
    };
    // Rows 0 and 2 in one register, 1 and 3 in another (4 and 6, 5 and 7
    // alike); unpacking the two interleaves rows 0 and 1, 2 and 3 within
    // each 128-bit quarter (columns 0 and 2 in one, 1 and 3 in the other),
    // and one shuffle of whole quarters gives each column in lane order: no
    // two-register permutation, slower and longer in latency.
    auto pair = [&](int i, int j) {
        // The zero-masked form: the plain one reads an uninitialised register (GCC 12).
        return (vdouble)_mm512_maskz_insertf64x4(0xff, _mm512_castpd256_pd512((__m256d)row(i)),
                                                 (__m256d)row(j), 1);
    };
    const vdouble r02 = pair(0, 2), r13 = pair(1, 3), r46 = pair(4, 6), r57 = pair(5, 7);
    const vdouble even_low = __builtin_shufflevector(r02, r13, 0, 8, 2, 10, 4, 12, 6, 14);
    const vdouble odd_low = __builtin_shufflevector(r02, r13, 1, 9, 3, 11, 5, 13, 7, 15);
    const vdouble even_high = __builtin_shufflevector(r46, r57, 0, 8, 2, 10, 4, 12, 6, 14);
    const vdouble odd_high = __builtin_shufflevector(r46, r57, 1, 9, 3, 11, 5, 13, 7, 15);
    return {__builtin_shufflevector(even_low, even_high, 0, 1, 4, 5, 8, 9, 12, 13),
            __builtin_shufflevector(odd_low, odd_high, 0, 1, 4, 5, 8, 9, 12, 13),
            __builtin_shufflevector(even_low, even_high, 2, 3, 6, 7, 10, 11, 14, 15)};
#else
    const vint64 row_start = (vint64)(((bits - fast_offset) >> 42) & (255 << 2)); // 4 index
    return gather_rows(fast_rows, row_start);
#endif
}

// x = z 2^k with z in [offset, 2 offset), t = z r - 1 and the interval's
// log(1/r) as log_hi + log_lo. For normal x; other lanes come out
// meaningless (but harmless).
struct reduction {
    vdouble k, t, log_hi, log_lo;
};

inline reduction reduce(vdouble x)
{
    const vuint64 bits = (vuint64)bits_of(x);
    const vuint64 from_offset = bits - fast_offset;
#if defined(VECMATH_VECTOR_AVX512)
    // k by an arithmetic shift and the level's conversion of 64-bit integers.
    const vdouble k = __builtin_convertvector((vint64)from_offset >> 52, vdouble);
#else
    // k + 2048 in [0, 4096), then k as a double through 2^52 + (k + 2048).
    const vuint64 biased_k = (from_offset + (uint64_t{1} << 63)) >> 52;
    const vdouble k = double_of_bits((vint64)(biased_k | 0x4330000000000000u)) - (0x1p52 + 2048.0);
#endif
    const vdouble z = double_of_bits((vint64)(bits - (from_offset & 0xfff0000000000000u)));
    const three_columns row = table_row(bits); // r, log_hi, log_lo
    return {k, reduced(z, row.first), row.second, row.third};
}

// Whether x is normal and finite: the lanes the first stage computes.
inline vmask normal(vdouble x) { return (x >= 0x1p-1022) & (x <= 0x1.fffffffffffffp1023); }

// round_if_sure for the first stage, its lanes sure only where x is normal.
// At AVX-512 one class test (neither NaN, zero, infinite, subnormal nor
// negative) masks the compare: no vector of the mask to and.
inline vdouble round_if_sure_normal(vdouble hi, vdouble lo, vdouble bound, vdouble x, vmask &sure)
{
#if defined(VECMATH_VECTOR_AVX512)
    const vdouble down = hi + (lo - bound);
    const vdouble up = hi + (lo + bound);
    const __mmask8 special = _mm512_fpclass_pd_mask((__m512d)x, 0xff);
    sure = (vmask)_mm512_movm_epi64(
        _mm512_mask_cmp_pd_mask(_knot_mask8(special), (__m512d)down, (__m512d)up, _CMP_EQ_OQ));
    return down;
#else
    const vdouble y = round_if_sure(hi, lo, bound, sure);
    sure &= normal(x);
    return y;
#endif
}

// The first stage: log x = hi + lo, lo not normalised (|lo| < 2^-7.8 |hi|),
// with -t^2/2 rounded for the bound. k ln2_hi + log_hi is exact and at
// least |t| unless it is 0 (log_tables.cpp checks), so one fast_two_sum
// adds t to it exactly; the rest, -t^2/2 + t^3 P(t) and the low parts, is
// one double. P(t) = c3 + c4 t + ... + c8 t^5 is evaluated as -2 P (the
// coefficients scaled exactly) and multiplied by fl(h t), h = fl(-t^2/2),
// about -t^3/2, by Horner's scheme (at FMA levels it needs no copies of t;
// Estrin's scheme without FMA sped up log but slowed log10 at the baseline
// level, for reasons not found), and by Estrin's at AVX-512.
struct first_estimate {
    vdouble hi, lo, half_square; // half_square = fl(-t^2/2)
};

inline first_estimate first_log_of(const reduction &r)
{
    const vdouble t = r.t;
    const vdouble h = (t * -0.5) * t;
    const vdouble cube = h * t;
    const double *c = log1p_coefficient;
#if defined(VECMATH_VECTOR_AVX512)
    // Estrin's scheme here: three dependent steps, not five; the level's
    // loop waits on the chain more than it runs short of units.
    const vdouble t2 = t * t;
    const vdouble a01 = multiply_add(t, broadcast(-2 * c[1]), broadcast(-2 * c[0]));
    const vdouble a23 = multiply_add(t, broadcast(-2 * c[3]), broadcast(-2 * c[2]));
    const vdouble a45 = multiply_add(t, broadcast(-2 * c[5]), broadcast(-2 * c[4]));
    const vdouble minus_2p = multiply_add(t2, multiply_add(t2, a45, a23), a01);
#else
    vdouble minus_2p = broadcast(-2 * c[5]);
    for (int j = 4; j >= 0; --j)
        minus_2p = multiply_add(minus_2p, t, broadcast(-2 * c[j]));
#endif
    const vdouble rest = multiply_add(cube, minus_2p, h);
    const vdouble base_hi = multiply_add(r.k, broadcast(ln2_hi), r.log_hi);
    const vdouble base_lo = multiply_add(r.k, broadcast(ln2_lo), r.log_lo);
    const double_double<vdouble> sum = fast_two_sum(base_hi, t);
    return {sum.hi, (sum.lo + base_lo) + rest, h};
}

inline first_estimate first_log(vdouble x) { return first_log_of(reduce(x)); }

// The first stage's test: 2^-51 t^2 (from h = fl(-t^2/2)) and 2^-70 of
// the result.
inline vdouble first_bound(vdouble half_square, vdouble hi)
{
    return multiply_add(half_square, broadcast(-0x1p-50), 0x1p-70 * magnitude(hi));
}

inline vdouble first_log_rounded(vdouble x, vmask &sure)
{
    const first_estimate e = first_log(x);
    return round_if_sure_normal(e.hi, e.lo, first_bound(e.half_square, e.hi), x, sure);
}

// 1/ln 10 or 1/ln 2 as a double-double (hi + lo), and again as a 26-bit
// head and its rest (short_hi + short_lo) for the levels without FMA.
struct inverse_log {
    double hi, lo, short_hi, short_lo;
};

constexpr inverse_log inverse_ln10 = {inverse_ln10_hi, inverse_ln10_lo, inverse_ln10_short_hi,
                                      inverse_ln10_short_lo};
constexpr inverse_log inverse_ln2 = {inverse_ln2_hi, inverse_ln2_lo, inverse_ln2_short_hi,
                                     inverse_ln2_short_lo};

// (hi + lo) c: hi times c exactly as a pair (the fused remainder, or
// without FMA a 26-bit head of hi times c's 26-bit head, and the 27-bit
// rest of hi times it), the rest in double; the pair not normalised. A
// template, so that the fused form is compiled only where the level has FMA.
template <class T> inline double_double<T> times_inverse(T hi, T lo, const inverse_log &c)
{
    if constexpr (has_fma) {
        const T product = hi * c.hi;
        const T remainder = fused_multiply_add(hi, T{} + c.hi, -product);
        return {product, multiply_add(lo, T{} + c.hi, multiply_add(hi, T{} + c.lo, remainder))};
    } else {
        const T head = double_of_bits(bits_of(hi) & static_cast<int64_t>(0xfffffffff8000000u));
        return {head * c.short_hi, ((hi - head) * c.short_hi + hi * c.short_lo) + lo * c.hi};
    }
}

// The same bound serves.
inline vdouble first_log10_rounded(vdouble x, vmask &sure)
{
    const first_estimate e = first_log(x);
    const double_double<vdouble> p = times_inverse(e.hi, e.lo, inverse_ln10);
    return round_if_sure_normal(p.hi, p.lo, first_bound(e.half_square, p.hi), x, sure);
}

// log2: the factor 1/ln 2 > 1 carries the error of the pair up, so the
// t^2 term of the bound is doubled: 2^-50 t^2 and 2^-70 of the result.
inline vdouble first_log2_rounded(vdouble x, vmask &sure)
{
    const first_estimate e = first_log(x);
    const double_double<vdouble> p = times_inverse(e.hi, e.lo, inverse_ln2);
    const vdouble bound =
        multiply_add(e.half_square, broadcast(-0x1p-49), 0x1p-70 * magnitude(p.hi));
    return round_if_sure_normal(p.hi, p.lo, bound, x, sure);
}

// log1p: 1 + x = s_hi + s_lo exactly (two_sum), s_hi reduced as log
// reduces x, and log(1 + x) = log s_hi + log1p(s_lo / s_hi), where
// |s_lo / s_hi| <= 2^-53 makes the second term s_lo / s_hi to within
// 2^-105.9; it joins log_lo. Beside 1 (K = 0) t is x itself, so the result
// keeps its relative accuracy for tiny x (where it is x). `sum_hi` is s_hi.
inline reduction reduce_log1p(vdouble x, vdouble &sum_hi)
{
    const double_double<vdouble> s = two_sum(x, broadcast(1.0));
    reduction r = reduce(s.hi);
    const vmask beside_one = multiply_add(r.k, broadcast(ln2_hi), r.log_hi) == 0;
    r.t = select(beside_one, x, r.t);
    r.log_lo = r.log_lo + select(beside_one, broadcast(0.0), s.lo / s.hi);
    sum_hi = s.hi;
    return r;
}

// log1p(x) has the sign of x; this puts back -0 for x = -0 (the sums give +0).
inline vdouble with_sign_of(vdouble y, vdouble x)
{
    return double_of_bits(bits_of(y) | (bits_of(x) & static_cast<int64_t>(0x8000000000000000u)));
}

// The lanes with s_hi normal: x > -1 and finite.
inline vdouble first_log1p_rounded(vdouble x, vmask &sure)
{
    vdouble sum_hi;
    const first_estimate e = first_log_of(reduce_log1p(x, sum_hi));
    const vdouble y = round_if_sure(e.hi, e.lo, first_bound(e.half_square, e.hi), sure);
    sure &= normal(sum_hi);
    return with_sign_of(y, x);
}

// The second stage.
struct log_estimate {
    vdouble hi, lo, bound; // |log x - (hi + lo)| <= bound (less the slack)
    vmask in_range;        // x positive and finite
};

// The common form takes x normal: lanes outside [2^-1022, DBL_MAX] come out
// meaningless (but harmless) and not in range. The form with `subnormals`
// first multiplies subnormal lanes by 2^64 and lowers their k by 64; it is
// run only on a vector that has a lane out of range.
// The stage's pair and bound from a reduction; in_range left unset.
inline log_estimate second_log_of(const reduction &r)
{
    const vdouble t = r.t;
    const double_double<vdouble> square = two_prod(t, t);
    const double_double<vdouble> head = fast_two_sum(t, square.hi * -0.5);
    // P(t) = c0 + t Q(t), Q by Estrin's scheme: four dependent steps, not six.
    const double *c = log1p_coefficient;
    const vdouble t2 = square.hi, t4 = t2 * t2;
    const vdouble q12 = multiply_add(t, broadcast(c[2]), broadcast(c[1]));
    const vdouble q34 = multiply_add(t, broadcast(c[4]), broadcast(c[3]));
    const vdouble q56 = multiply_add(t, broadcast(c[6]), broadcast(c[5]));
    const vdouble q = multiply_add(t4, q56, multiply_add(t2, q34, q12));
    const vdouble p = multiply_add(t, q, broadcast(c[0]));
    const vdouble cube = t * square.hi;
    const vdouble tail = head.lo + multiply_add(cube, p, square.lo * -0.5);

    // k ln2_hi + log_hi is exact (multiples of 2^-42 below 2^10), and at
    // least |head.hi| unless it is 0 (log_tables.cpp checks), so one
    // fast_two_sum adds the two.
    const vdouble base_hi = r.k * ln2_hi + r.log_hi;
    const vdouble base_lo = multiply_add(r.k, broadcast(ln2_lo), r.log_lo);
    const double_double<vdouble> sum = fast_two_sum(base_hi, head.hi);
    const double_double<vdouble> result = fast_two_sum(sum.hi, tail + (sum.lo + base_lo));

    // 2^-51 |t|^3 for log1p, and of the result 2^-84 for k ln 2 + log(1/r),
    // or 2^-103 where that is 0 (k = 0 and r = 1: the pair is log1p alone).
    // sum.hi stands for the result (within 2^-16 of it), so the bound is
    // ready before the last sums.
    const vdouble relative = select(base_hi == 0, broadcast(0x1p-103), broadcast(0x1p-84));
    const vdouble bound = multiply_add(relative, magnitude(sum.hi), 0x1p-51 * magnitude(cube));
    return {result.hi, result.lo, bound, vmask{}};
}

template <bool subnormals> inline log_estimate second_log(vdouble x)
{
    const vmask subnormal = x < 0x1p-1022;
    reduction r = reduce(subnormals ? select(subnormal, x * 0x1p64, x) : x);
    if constexpr (subnormals)
        r.k -= select(subnormal, broadcast(64.0), broadcast(0.0));
    log_estimate e = second_log_of(r);
    e.in_range = subnormals ? (x > 0) & (x <= 0x1.fffffffffffffp1023) : normal(x);
    return e;
}

// One test per vector: the form for subnormals only where a lane needs it.
inline log_estimate second_log_any(vdouble x)
{
    const log_estimate e = second_log<false>(x);
    return all_of(e.in_range) ? e : second_log<true>(x);
}

inline vdouble second_log_rounded(vdouble x, vmask &sure)
{
    const log_estimate e = second_log_any(x);
    const vdouble y = round_if_sure(e.hi, e.lo, e.bound, sure);
    sure &= e.in_range;
    return y;
}

// (hi + lo) c = (hi + lo)(c.hi + c.lo): the bound scaled by `scale` (7/16
// > 1/ln 10, 3/2 > 1/ln 2), plus 2^-98 of the result for the product.
inline vdouble second_times_rounded(vdouble x, const inverse_log &c, double scale, vmask &sure)
{
    const log_estimate e = second_log_any(x);
    const double_double<vdouble> p = two_prod(e.hi, broadcast(c.hi));
    const vdouble low = p.lo + multiply_add(e.lo, broadcast(c.hi), e.hi * c.lo);
    const double_double<vdouble> result = fast_two_sum(p.hi, low);
    const vdouble bound = multiply_add(broadcast(0x1p-98), magnitude(p.hi), scale * e.bound);
    const vdouble y = round_if_sure(result.hi, result.lo, bound, sure);
    sure &= e.in_range;
    return y;
}

inline vdouble second_log10_rounded(vdouble x, vmask &sure)
{
    return second_times_rounded(x, inverse_ln10, 0.4375, sure);
}

inline vdouble second_log2_rounded(vdouble x, vmask &sure)
{
    return second_times_rounded(x, inverse_ln2, 1.5, sure);
}

// s_hi is never subnormal (at least 2^-53 where normal at all).
inline vdouble second_log1p_rounded(vdouble x, vmask &sure)
{
    vdouble sum_hi;
    const log_estimate e = second_log_of(reduce_log1p(x, sum_hi));
    const vdouble y = round_if_sure(e.hi, e.lo, e.bound, sure);
    sure &= normal(sum_hi);
    return with_sign_of(y, x);
}

// acosh x = log w, w = x + sqrt(x^2 - 1), for x in (1, DBL_MAX]. Below
// 2^28, w = 1 + s with s = t + sqrt(x^2 - 1), t = x - 1 (exact), s as a
// pair within 2^-102.8 of itself, and s taken as log1p takes its argument:
// 1 + s_hi = sigma_hi + sigma_lo exactly, sigma_hi reduced as log reduces
// x, the rest as (sigma_lo + s_lo) / sigma_hi beside log(1/r)'s low part;
// beside 1, t is s_hi itself and only s_lo / sigma_hi joins, so that the
// result (about sqrt(2t)) keeps its relative accuracy. From 2^28 on,
// acosh x = log x + ln 2 - 1/(4x^2) to within 2^-115: x reduced, k + 1,
// and -1/(4x^2) as the low part (x^2 may be infinite there: -0). A vector
// whose lanes are all in [1 + 2^-16, 2^28), never beside 1, takes a shorter
// first stage (reduce_acosh_plain).

// sqrt(d_hi + d_lo) = root + root_lo for |d_lo| <= 2^-38 d_hi: the root
// rounded once, corrected by the remainder d_hi - root^2 over 2 root. The
// remainder is exact with FMA or when `exact`; otherwise root = h + l (its
// Veltkamp halves), h^2 and d_hi - h^2 are exact and l (h + root) is
// rounded twice: within 2^-77 d_hi.
template <bool exact, class T> inline double_double<T> acosh_root(T d_hi, T d_lo)
{
    const T root = square_root(d_hi);
    T remainder;
    if constexpr (has_fma) {
        remainder = fused_multiply_add(-root, root, d_hi);
    } else if constexpr (exact) {
        const double_double<T> square = two_square(root);
        remainder = (d_hi - square.hi) - square.lo;
    } else {
        const double_double<T> h = veltkamp_split(root);
        remainder = (d_hi - h.hi * h.hi) - h.lo * (h.hi + root);
    }
    return {root, (remainder + d_lo) / (root + root)};
}

inline reduction reduce_acosh(vdouble x)
{
    const vmask big = x >= 0x1p28;
    // x^2 - 1 = d_hi + d_lo, normalised (near 1 the product's low part is
    // not small beside p - 1): exact below sqrt 2 (p - 1 exact by
    // Sterbenz's lemma, so shifted.lo = 0, and p - 1 >= 2^-51 >= 4 |square.lo|),
    // within 2^-104.4 of itself above.
    const double_double<vdouble> square = two_square(x);
    const double_double<vdouble> shifted = fast_two_sum(square.hi, broadcast(-1.0));
    const double_double<vdouble> d = fast_two_sum(shifted.hi, shifted.lo + square.lo);
    const double_double<vdouble> root = acosh_root<true>(d.hi, d.lo);
    // root > t for x > 1 (x^2 - 1 > (x - 1)^2), so one fast_two_sum.
    const double_double<vdouble> s = fast_two_sum(root.hi, x - 1.0);
    const vdouble s_lo = s.lo + root.lo;
    const double_double<vdouble> sigma = two_sum(s.hi, broadcast(1.0));

    reduction r = reduce(select(big, x, sigma.hi));
    const vmask beside_one = multiply_add(r.k, broadcast(ln2_hi), r.log_hi) == 0;
    r.t = select(beside_one, s.hi, r.t);
    r.k = r.k + select(big, broadcast(1.0), broadcast(0.0));
    // One quotient for either low part.
    const vdouble numerator =
        select(big, broadcast(-0.25), select(beside_one, s_lo, sigma.lo + s_lo));
    const vdouble denominator = select(big, x * x, sigma.hi);
    r.log_lo = r.log_lo + numerator / denominator;
    return r;
}

// The first stage's reduction where every lane is in [1 + 2^-16, 2^28):
// w = x + root directly as a pair (x > root), reduced as log1p reduces
// 1 + x (w_lo / w_hi beside log(1/r)'s low part); w_hi >= 1 + 2^-7.5, never
// beside 1. x^2 - 1 is left as (p - 1, shifted.lo + square.lo), its low
// part below 2^-38 of it, and the root's remainder may be the short one:
// the result within 2^-77.2 of itself.
inline reduction reduce_acosh_plain(vdouble x)
{
    const double_double<vdouble> square = two_square(x);
    const double_double<vdouble> shifted = fast_two_sum(square.hi, broadcast(-1.0));
    const double_double<vdouble> root = acosh_root<false>(shifted.hi, shifted.lo + square.lo);
    const double_double<vdouble> w = fast_two_sum(x, root.hi);
    const vdouble w_lo = w.lo + root.lo;
    reduction r = reduce(w.hi);
    r.log_lo = r.log_lo + w_lo / w.hi;
    return r;
}

// The lanes either stage computes: x > 1 and finite (acosh 1 = +0, and
// the rest, by the accurate form).
inline vmask inside_acosh(vdouble x) { return (x > 1.0) & (x <= 0x1.fffffffffffffp1023); }

// log's first-stage bound serves: the pair's error (2^-92.5 of the result
// at most, 2^-77.2 for the plain vectors) is inside its 2^-70 term.
inline vdouble first_acosh_rounded(vdouble x, vmask &sure)
{
    if (all_of((x >= 1.0 + 0x1p-16) & (x < 0x1p28))) {
        const first_estimate e = first_log_of(reduce_acosh_plain(x));
        return round_if_sure(e.hi, e.lo, first_bound(e.half_square, e.hi), sure);
    }
    const first_estimate e = first_log_of(reduce_acosh(x));
    const vdouble y = round_if_sure(e.hi, e.lo, first_bound(e.half_square, e.hi), sure);
    sure &= inside_acosh(x);
    return y;
}

// The second stage's bound plus 2^-95 of the result for the pair.
inline vdouble second_acosh_rounded(vdouble x, vmask &sure)
{
    const log_estimate e = second_log_of(reduce_acosh(x));
    const vdouble bound = multiply_add(broadcast(0x1p-95), magnitude(e.hi), e.bound);
    const vdouble y = round_if_sure(e.hi, e.lo, bound, sure);
    sure &= inside_acosh(x);
    return y;
}

struct acosh_function {
    static vdouble first(vdouble x, vmask &sure) { return first_acosh_rounded(x, sure); }
    static vdouble second(vdouble x, vmask &sure) { return second_acosh_rounded(x, sure); }
    static double accurate(double x) { return accurate_acosh(x); }
};

// ---- atanh ----
// atanh x = log1p(q)/2, q = 2a/(1 - a), a = |x| < 1, the sign put back.
// q as a pair q_hi + q_lo (within 2^-103 q): 1 - a = d_hi + d_lo exactly,
// q_hi = fl(2a / d_hi), the remainder 2a - q_hi d_hi exact, and q_lo from
// it less q_hi d_lo. Then log1p's reduction of 1 + q_hi = s_hi + s_lo with
// (s_lo + q_lo) / s_hi into log(1/r)'s low part; beside 1, t = q_hi and
// q_lo / s_hi goes there instead, so small a keeps its relative accuracy
// (q_hi = 2a exactly for a below 2^-53, where the result is a). The
// remainder is remainder_of (double_double.h).
inline reduction reduce_atanh(vdouble a)
{
    const double_double<vdouble> d = fast_two_sum(broadcast(1.0), -a);
    const vdouble n = a + a;
    const vdouble q_hi = n / d.hi;
    const vdouble q_lo = multiply_add(-q_hi, d.lo, remainder_of(n, q_hi, d.hi)) / d.hi;
    const double_double<vdouble> s = two_sum(q_hi, broadcast(1.0));
    reduction r = reduce(s.hi);
    const vmask beside_one = multiply_add(r.k, broadcast(ln2_hi), r.log_hi) == 0;
    r.t = select(beside_one, q_hi, r.t);
    r.log_lo = r.log_lo + select(beside_one, q_lo, s.lo + q_lo) / s.hi;
    return r;
}

// The lanes with a < 1 (not NaN) are the ones a stage may be sure of; the
// others (1, beyond, infinities, NaN) go to the accurate form.
inline vmask atanh_domain(vdouble a) { return a < 1.0; }

// log1p's first bound (2^-51 t^2 + 2^-70 |hi|) covers q's error too; halved.
inline vdouble first_atanh_rounded(vdouble x, vmask &sure)
{
    const vdouble a = magnitude(x);
    const first_estimate e = first_log_of(reduce_atanh(a));
    const vdouble bound = first_bound(e.half_square, e.hi);
    const vdouble y = round_if_sure(0.5 * e.hi, 0.5 * e.lo, 0.5 * bound, sure);
    sure &= atanh_domain(a);
    return with_sign_of(y, x);
}

// log1p's second bound plus 2^-101 of the result for q's error.
inline vdouble second_atanh_rounded(vdouble x, vmask &sure)
{
    const vdouble a = magnitude(x);
    const log_estimate e = second_log_of(reduce_atanh(a));
    const vdouble bound = multiply_add(broadcast(0x1p-101), magnitude(e.hi), e.bound);
    const vdouble y = round_if_sure(0.5 * e.hi, 0.5 * e.lo, 0.5 * bound, sure);
    sure &= atanh_domain(a);
    return with_sign_of(y, x);
}

struct atanh_function {
    static vdouble first(vdouble x, vmask &sure) { return first_atanh_rounded(x, sure); }
    static vdouble second(vdouble x, vmask &sure) { return second_atanh_rounded(x, sure); }
    static double accurate(double x) { return accurate_atanh(x); }
};
// ---- end of atanh ----

// The three functions: the stages and the scalar form of each.
struct log_function {
    static vdouble first(vdouble x, vmask &sure) { return first_log_rounded(x, sure); }
    static vdouble second(vdouble x, vmask &sure) { return second_log_rounded(x, sure); }
    static double accurate(double x) { return accurate_log(x); }
};

struct log10_function {
    static vdouble first(vdouble x, vmask &sure) { return first_log10_rounded(x, sure); }
    static vdouble second(vdouble x, vmask &sure) { return second_log10_rounded(x, sure); }
    static double accurate(double x) { return accurate_log10(x); }
};

struct log2_function {
    static vdouble first(vdouble x, vmask &sure) { return first_log2_rounded(x, sure); }
    static vdouble second(vdouble x, vmask &sure) { return second_log2_rounded(x, sure); }
    static double accurate(double x) { return accurate_log2(x); }
};

struct log1p_function {
    static vdouble first(vdouble x, vmask &sure) { return first_log1p_rounded(x, sure); }
    static vdouble second(vdouble x, vmask &sure) { return second_log1p_rounded(x, sure); }
    static double accurate(double x) { return accurate_log1p(x); }
};

// 20 log10(x): the correctly rounded log10 times 20, rounded once more (the
// decibel rule); a NaN (never sure) as nan.h says.
struct decibel_function {
    static vdouble first(vdouble x, vmask &sure) { return 20.0 * first_log10_rounded(x, sure); }
    static vdouble second(vdouble x, vmask &sure) { return 20.0 * second_log10_rounded(x, sure); }
    static double accurate(double x) { return settled(20.0 * accurate_log10(x), x); }
};

// The lanes of a vector the first stage was not sure of: the second stage
// over the whole vector, then the scalar form for the lanes it is not sure
// of either. With a domain (the operations' forms), a lane outside it ends
// the call (false) and a zero inside it gives at_zero; every lane a stage
// is sure of is positive and finite, inside either operation's domain.
template <class F>
[[gnu::noinline, gnu::cold]] bool later_stages(vdouble x, vmask first_sure, const double *in,
                                               double *out, int count, bool (*inside)(double),
                                               double at_zero)
{
    vmask sure;
    const vdouble y = F::second(x, sure);
    double second[lanes];
    store(second, y);
    for (int j = 0; j < count; ++j) {
        if (first_sure[j])
            continue;
        if (sure[j]) {
            out[j] = second[j];
        } else if (inside == nullptr) {
            out[j] = F::accurate(in[j]);
        } else {
            if (!inside(in[j]))
                return false;
            out[j] = in[j] == 0 ? at_zero : F::accurate(in[j]);
        }
    }
    return true;
}

// Padding 1: log 1 = 0 with a zero bound, sure at the first stage (log1p
// pads with 0, its zero).
template <class F>
inline void array_of(const double *in, double *out, int32_t n, double padding = 1.0)
{
    each_vector(
        in, out, n, [](vdouble x, vmask &sure) { return F::first(x, sure); },
        [](vdouble x, vmask sure, const double *lane_in, double *lane_out, int count) {
            return later_stages<F>(x, sure, lane_in, lane_out, count, nullptr, 0.0);
        },
        padding);
}

template <class F>
inline bool array_in_domain(const double *in, double *out, int32_t n, bool (*inside)(double),
                            double at_zero)
{
    return each_vector(
        in, out, n, [](vdouble x, vmask &sure) { return F::first(x, sure); },
        [inside, at_zero](vdouble x, vmask sure, const double *lane_in, double *lane_out,
                          int count) {
            return later_stages<F>(x, sure, lane_in, lane_out, count, inside, at_zero);
        },
        1.0);
}

// asinh x = sign(x) log(w), w = |x| + S, S = sqrt(x^2 + 1), on a = |x|:
// a^2 exact as a pair, 1 + a^2 = A_hi + A_lo (A_lo rounded), S_hi its
// rounded root, and S_lo = rho / (2 S_hi), rho = A_hi - S_hi^2 + A_lo (the
// difference exact, or nearly so without FMA). w = S_hi + a exactly as a
// pair (S_hi >= a), its high part reduced as log reduces x and the rest,
// (w_lo + S_lo) / w_hi, added to log(1/r)'s low part, as log1p adds its.
// Beside 1 (k = 0, r = 1) that low part is as large as 2^-53 against a
// result near a, so rho's rounding costs 2^-105 / a: the first stage's
// bound covers it, the second stage's does not, and there t is v_hi
// instead, from v = a + a^2 / (1 + S) by a pair's division, v's low part
// taking w_lo's place. Above 2^26, w = 2a (1 + 1/(4a^2)) to within 2^-107
// (log): a is reduced with k + 1, and 1/(4a^2) is the low part (0 once a^2
// overflows), so a^2 never has to be finite. Below 2^-26 the result is a.
// Proof: docs/elementary/logarithm.md (asinh).

// A_hi - S_hi^2 + A_lo: the fused difference is exact; without FMA, with
// S_hi = h + l (26 bits and the rest), A_hi - h^2 - 2hl is exact and only
// l^2 and the last sums round.
template <class T> inline T root_remainder_asinh(T sum_hi, T sum_lo, T root)
{
    if constexpr (has_fma) {
        return fused_multiply_add(-root, root, sum_hi) + sum_lo;
    } else {
        const double_double<T> h = veltkamp_split(root);
        return (((sum_hi - h.hi * h.hi) - (h.hi + h.hi) * h.lo) - h.lo * h.lo) + sum_lo;
    }
}

// The reduction both stages share; `second` builds v beside 1 and marks
// those lanes.
template <bool second> inline reduction reduce_asinh(vdouble a, vmask &beside_one)
{
    const double_double<vdouble> square = two_square(a);
    // 1 + a^2 exactly as a pair: fast_two_sum is exact for a^2 < 2^53 (the
    // lanes below 2^26 that use it).
    const double_double<vdouble> sum = fast_two_sum(broadcast(1.0), square.hi);
    const vdouble sum_lo = sum.lo + square.lo;
    const vdouble root = square_root(sum.hi);
    const vdouble rho = root_remainder_asinh(sum.hi, sum_lo, root);
    const double_double<vdouble> w = fast_two_sum(root, a);
    const vmask large = a > 0x1p26;
    reduction r = reduce(select(large, a, w.hi));
    r.k += double_of_bits(bits_of(broadcast(1.0)) & large);
    const vdouble twice_root = root + root;
    // Above 2^26, 2 S_hi w_hi is 4a^2 within 2^-51 (S_hi = a from 2^27 on),
    // or +inf where that overflows: 1 over it is the low part.
    vdouble numerator = multiply_add(twice_root, w.lo, rho);
    vdouble denominator = twice_root * w.hi;
    if constexpr (second) {
        // v = a + a^2 / (1 + S): 1 + S as a pair, the quotient q by one
        // correction step from its exact remainder.
        beside_one = w.hi < 1.0 + 0x1p-8;
        const vdouble root_lo = rho / twice_root;
        const double_double<vdouble> one_plus = fast_two_sum(root, broadcast(1.0));
        const vdouble den_lo = one_plus.lo + root_lo;
        const vdouble q_hi = square.hi / one_plus.hi;
        const double_double<vdouble> q_den = two_prod(q_hi, one_plus.hi);
        const vdouble q_lo =
            (((square.hi - q_den.hi) - q_den.lo) + square.lo - q_hi * den_lo) / one_plus.hi;
        const double_double<vdouble> v = fast_two_sum(a, q_hi);
        r.t = select(beside_one, v.hi, r.t);
        numerator = select(beside_one, v.lo + q_lo, numerator);
        denominator = select(beside_one, w.hi, denominator);
    }
    numerator = select(large, broadcast(1.0), numerator);
    r.log_lo = r.log_lo + numerator / denominator;
    return r;
}

// The lanes the stages compute (2^-26 <= a <= DBL_MAX, not NaN); below,
// asinh x rounds to x.
inline vdouble asinh_settled(vdouble x, vdouble a, vdouble y, vmask &sure)
{
    const vmask tiny = a < 0x1p-26;
    sure = (sure & (a <= 0x1.fffffffffffffp1023)) | tiny;
    return with_sign_of(select(tiny, a, y), x);
}

// log's first stage on the argument; its relative term 2^-69 (log's
// 2^-70, and below 2^-76 for the low part's roundings beside 1).
inline vdouble first_asinh_rounded(vdouble x, vmask &sure)
{
    const vdouble a = magnitude(x);
    vmask unused;
    const first_estimate e = first_log_of(reduce_asinh<false>(a, unused));
    const vdouble bound =
        multiply_add(e.half_square, broadcast(-0x1p-50), 0x1p-69 * magnitude(e.hi));
    const vdouble y = round_if_sure(e.hi, e.lo, bound, sure);
    return asinh_settled(x, a, y, sure);
}

// log's second stage, its bound widened by 2^-101 of the result beside 1
// (v's and its low part's roundings) and 2^-92 elsewhere (w's).
inline vdouble second_asinh_rounded(vdouble x, vmask &sure)
{
    const vdouble a = magnitude(x);
    vmask beside_one;
    const log_estimate e = second_log_of(reduce_asinh<true>(a, beside_one));
    const vdouble relative = select(beside_one, broadcast(0x1p-101), broadcast(0x1p-92));
    const vdouble bound = multiply_add(relative, magnitude(e.hi), e.bound);
    const vdouble y = round_if_sure(e.hi, e.lo, bound, sure);
    return asinh_settled(x, a, y, sure);
}

struct asinh_function {
    static vdouble first(vdouble x, vmask &sure) { return first_asinh_rounded(x, sure); }
    static vdouble second(vdouble x, vmask &sure) { return second_asinh_rounded(x, sure); }
    static double accurate(double x) { return accurate_asinh(x); }
};

} // namespace

void log_array(const double *in, double *out, int32_t n) { array_of<log_function>(in, out, n); }

void log10_array(const double *in, double *out, int32_t n) { array_of<log10_function>(in, out, n); }

void decibel_array(const double *in, double *out, int32_t n)
{
    array_of<decibel_function>(in, out, n);
}

void log2_array(const double *in, double *out, int32_t n) { array_of<log2_function>(in, out, n); }

void log1p_array(const double *in, double *out, int32_t n)
{
    array_of<log1p_function>(in, out, n, 0.0);
}

void atanh_array(const double *in, double *out, int32_t n)
{
    array_of<atanh_function>(in, out, n, 0.0);
}

bool log_array_in_domain(const double *in, double *out, int32_t n, bool (*inside)(double),
                         double at_zero)
{
    return array_in_domain<log_function>(in, out, n, inside, at_zero);
}

bool log10_array_in_domain(const double *in, double *out, int32_t n, bool (*inside)(double),
                           double at_zero)
{
    return array_in_domain<log10_function>(in, out, n, inside, at_zero);
}

bool decibel_array_in_domain(const double *in, double *out, int32_t n, bool (*inside)(double),
                             double at_zero)
{
    return array_in_domain<decibel_function>(in, out, n, inside, at_zero);
}

// Padding 2, inside the domain.
void acosh_array(const double *in, double *out, int32_t n)
{
    array_of<acosh_function>(in, out, n, 2.0);
}

void asinh_array(const double *in, double *out, int32_t n)
{
    array_of<asinh_function>(in, out, n, 0.0);
}

} // namespace VECMATH_KERNEL_NAMESPACE
} // namespace vecmath_detail
