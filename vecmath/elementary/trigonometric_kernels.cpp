// The vector kernels of sin and cos, compiled once per level (levels.def): a
// fast path with a proved error bound and a rounding test per lane; lanes it
// is not sure of, infinities and NaN take accurate_sin, accurate_cos or
// accurate_sincos (trigonometric_accurate.cpp). Default rounding mode, no
// flush-to-zero.
//
// Method: k = x 256/pi rounded to an integer and r = x - k pi/256 as a
// double-double by Cody and Waite's reduction with pi/256 in three parts
// (exact products and sums but for two roundings), |r| <= 2^-7.35 and
// |error| <= 2^-104.9 |r| + |k| 2^-137.5, for |x| <= 2^20; past it, lane by
// lane, the integer reduction of reduce_huge_argument (Payne and Hanek,
// trigonometric_accurate.cpp), error 2^-103 |r| + 2^-380. With a = k pi/256
// and the table's sin a = S, cos a = C (double-doubles, trigonometric_tables.h,
// index k mod 512),
//   sin x = S cos r + C sin r,  cos x = sin(x + pi/2): the same with the
//   table entries a quarter turn on, (C, -S),
// sin r - r and cos r - 1 from their Taylor polynomials to r^7 and r^6. The
// error of the result is below 2^-67.30 (|S| + |C r|) + |k| 2^-137.5; the
// rounding test uses 2^-66 (|S| + |C r|) + |k| 2^-136 (2^-300 in place of
// the last term past 2^20). |x| < 2^-26: sin x rounds to x, and
// |x| < 2^-27: cos x to 1. Proof: docs/elementary/trigonometric.md.
#include "double_double.h"
#include "elementary.h"
#include "lanes.h"
#include "trigonometric_tables.h"

#ifndef VECMATH_KERNEL_NAMESPACE
#error "trigonometric_kernels.cpp is compiled with -DVECMATH_KERNEL_NAMESPACE=level_<name>"
#endif

namespace vecmath_detail {
namespace VECMATH_KERNEL_NAMESPACE {
namespace {

using namespace trig_tables;
using vdouble_double = double_double<vdouble>;

// x = k pi/256 + (hi + lo) for |x| <= 2^20, index = k mod 512; `error`
// bounds the reduction's absolute error less 2^-103 |hi|.
struct reduction {
    vdouble hi, lo, error;
    vint64 index;
};

inline reduction reduce(vdouble x)
{
    // k: adding 1.5 2^52 leaves no fraction bits; the low bits of the sum's
    // significand are those of k (two's complement for k < 0).
    constexpr double shifter = 0x1.8p52;
    const vdouble shifted = x * inverse_step + shifter;
    const vdouble k = shifted - shifter;
    // k step_1 is exact (|k| < 2^27, 26 bits), so is its difference from x
    // (Sterbenz for |k| >= 2, the grid of x for |k| = 1); k step_2 and the
    // sum with it exactly; then two roundings, of the low parts.
    const vdouble t = x - k * step_1;
    const vdouble_double k_step_2 = two_prod(k, broadcast(step_2));
    const vdouble_double head = two_sum(t, -k_step_2.hi);
    const vdouble low = (head.lo - k_step_2.lo) - k * step_3;
    const vdouble_double r = two_sum(head.hi, low);
    return {r.hi, r.lo, 0x1p-136 * magnitude(k), bits_of(shifted) & 511};
}

// The lanes past 2^20 (finite) from reduce_huge_argument, one at a time, in
// place of reduce's meaningless values; the mask of the lanes reduced.
inline vmask reduce_huge_lanes(vdouble x, reduction &r)
{
    vmask reduced = magnitude(x) <= 0x1p20; // NaN: false
    const vmask huge = ~reduced & (magnitude(x) <= 0x1.fffffffffffffp1023);
    if (any_of(huge)) {
        for (int i = 0; i < lanes; ++i) {
            double hi, lo;
            int64_t index;
            if (huge[i] && reduce_huge_argument(x[i], hi, lo, index)) {
                r.hi[i] = hi;
                r.lo[i] = lo;
                r.index[i] = index;
                r.error[i] = 0x1p-300;
                reduced[i] = -1;
            }
        }
    }
    return reduced;
}

// What sin and cos share: square = RN(rh^2),
//   sin r = hi + sine_tail,  cos r = 1 - square / 2 + cosine_tail
// (rh^2 - square, below 2^-67.7, is left to the error bound).
struct polynomials {
    vdouble square;
    vdouble sine_tail, cosine_tail;
};

inline polynomials polynomials_of(const reduction &r)
{
    const vdouble s = r.hi * r.hi;
    const vdouble sine_odd =
        (r.hi * s) *
        multiply_add(s, multiply_add(s, broadcast(sin_c7), broadcast(sin_c5)), broadcast(sin_c3));
    const vdouble sine_tail = multiply_add(r.lo, 1.0 - 0.5 * s, sine_odd);
    const vdouble cosine_even = (s * s) * multiply_add(s, broadcast(cos_c6), broadcast(cos_c4));
    const vdouble cosine_tail = cosine_even - r.hi * r.lo;
    return {s, sine_tail, cosine_tail};
}

// sin a and cos a for a = k pi/256, from the table at k mod 512 and a
// quarter turn on.
struct angle_values {
    vdouble s_hi, s_lo, c_hi, c_lo;
};

// table[index[i]] in each lane, one load a lane. Not vector.h's gather: on
// the AMD Zen 4 machines the library is measured on, the loads are 15 %
// faster than the gather instruction here, at AVX2 and AVX-512 alike, and
// qemu 7.2 (the CI's Haswell runs) gives wrong lanes for this kernel's AVX2
// gathers.
inline vdouble lane_loads(const double *table, vint64 index)
{
    vdouble v;
    for (int i = 0; i < lanes; ++i)
        v[i] = table[index[i]];
    return v;
}

inline angle_values table_at(vint64 index)
{
    const vint64 quarter_on = (index + 128) & 511;
    return {lane_loads(sin_hi, index), lane_loads(sin_lo, index), lane_loads(sin_hi, quarter_on),
            lane_loads(sin_lo, quarter_on)};
}

// sin(a + r) = S cos r + C sin r, rounded where the test is sure; cos(a + r)
// is the same with (C, -S) for (S, C).
inline vdouble sine_of_sum(const reduction &r, const polynomials &p, const angle_values &a,
                           vmask &sure)
{
    const vdouble s_hi = a.s_hi, s_lo = a.s_lo, c_hi = a.c_hi, c_lo = a.c_lo;
    // The leading terms S, C rh (exactly) and -S RN(rh^2)/2 (rounded); |S| >=
    // 2 |C rh| unless S = 0, so the second sum is fast.
    const vdouble_double c_r = two_prod(c_hi, r.hi);
    const vdouble s_square = s_hi * (-0.5 * p.square);
    const vdouble_double first = two_sum(s_hi, c_r.hi);
    const vdouble_double second = fast_two_sum(first.hi, s_square);
    // The rest, smallest first.
    const vdouble small =
        multiply_add(s_hi, p.cosine_tail, s_lo * (-0.5 * p.square)) + c_lo * (r.hi + p.sine_tail);
    const vdouble low = (((small + c_r.lo) + (first.lo + second.lo)) + s_lo) + c_hi * p.sine_tail;
    const vdouble_double sum = fast_two_sum(second.hi, low);
    const vdouble bound = 0x1p-66 * (magnitude(s_hi) + magnitude(c_r.hi)) + r.error;
    return round_if_sure(sum.hi, sum.lo, bound, sure);
}

inline angle_values quarter_turn_on(const angle_values &a)
{
    return {a.c_hi, a.c_lo, -a.s_hi, -a.s_lo};
}

inline vdouble fast_sin(vdouble x, vmask &sure)
{
    reduction r = reduce(x);
    const vmask reduced = reduce_huge_lanes(x, r);
    const vdouble y = sine_of_sum(r, polynomials_of(r), table_at(r.index), sure);
    const vmask tiny = magnitude(x) < 0x1p-26;
    sure = (sure & reduced) | tiny;
    return select(tiny, x, y);
}

inline vdouble fast_cos(vdouble x, vmask &sure)
{
    reduction r = reduce(x);
    const vmask reduced = reduce_huge_lanes(x, r);
    const vdouble y = sine_of_sum(r, polynomials_of(r), table_at((r.index + 128) & 511), sure);
    const vmask tiny = magnitude(x) < 0x1p-27;
    sure = (sure & reduced) | tiny;
    return select(tiny, broadcast(1.0), y);
}

inline vmask fast_sincos(vdouble x, vdouble &sine, vdouble &cosine)
{
    reduction r = reduce(x);
    const vmask reduced = reduce_huge_lanes(x, r);
    const polynomials p = polynomials_of(r);
    vmask sine_sure, cosine_sure;
    const angle_values a = table_at(r.index);
    sine = sine_of_sum(r, p, a, sine_sure);
    cosine = sine_of_sum(r, p, quarter_turn_on(a), cosine_sure);
    const vmask sine_tiny = magnitude(x) < 0x1p-26, cosine_tiny = magnitude(x) < 0x1p-27;
    sine = select(sine_tiny, x, sine);
    cosine = select(cosine_tiny, broadcast(1.0), cosine);
    return ((sine_sure & cosine_sure) & reduced) | cosine_tiny |
           (sine_tiny & cosine_sure & reduced);
}

} // namespace

// Padding 0: sin 0 = 0 and cos 0 = 1, both sure. (The fast forms are
// declared inline: each_lane calls them twice, and without the hint they
// stayed calls.)
void sin_array(const double *in, double *out, int32_t n)
{
    each_lane(in, out, n, fast_sin, accurate_sin, 0.0);
}

void cos_array(const double *in, double *out, int32_t n)
{
    each_lane(in, out, n, fast_cos, accurate_cos, 0.0);
}

void sincos_array(const double *in, double *sin_out, double *cos_out, int32_t n)
{
    each_lane_two_results(in, sin_out, cos_out, n, fast_sincos, accurate_sincos, 0.0);
}

} // namespace VECMATH_KERNEL_NAMESPACE
} // namespace vecmath_detail
