// The logarithms' vector forms, log_array and log10_array, compiled once per
// level: a double-double fast path with a proved error bound and Ziv's
// rounding test per lane; lanes it is not sure of, and zeros, negatives,
// infinities and NaN, take accurate_log / accurate_log10 (logarithm_accurate.cpp).
// Default rounding mode, no flush-to-zero.
//
// Method: subnormals are scaled by 2^64 first (by a second form of the path,
// run only for a vector with a lane out of the normal range). With
// x = z 2^k, z in [0.707, 1.414) (logarithm_tables.h cuts it into 256 intervals by
// its bits):
//   log x = k ln 2 + log(1/r) + log1p(t),  t = z r - 1, |t| <= 2^-7.955,
// where r, a multiple of 2^-8, makes t a double, computed exactly (one FMA,
// or Dekker's product without FMA: the same t). r = 1 beside z = 1, so
// there log x = log1p(t). log1p(t) = t - t^2/2 + t^3 P(t), P the Taylor
// polynomial to t^9 in double (mostly Estrin's scheme; t^2 exact);
// k ln 2 + log(1/r) is a double-double whose high part is exact. The error
// of hi + lo is below
//   2.97 2^-53 |t|^3 + 2^-85 |log x|   (2^-103.9 |log x| where K = 0)
// and the test uses the bound 2^-51 |t|^3 + 2^-84 |hi| (2^-103 |hi|), which
// leaves the slack round_if_sure needs. log10 multiplies hi + lo by 1/ln 10
// as a double-double (error 2^-103 relative more). Proof:
// docs/elementary/logarithm.md.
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

struct log_estimate {
    vdouble hi, lo, bound; // |log x - (hi + lo)| <= bound (less the slack)
    vmask in_range;        // x positive and finite
};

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

// The common form takes x normal: lanes outside [2^-1022, DBL_MAX] come out
// meaningless (but harmless) and not in range. The form with `subnormals`
// first multiplies subnormal lanes by 2^64 and lowers their k by 64; it is
// run only on the rare vector that has a lane out of range.
template <bool subnormals> inline log_estimate fast_log(vdouble x)
{
    const vmask subnormal = x < 0x1p-1022;
    const vdouble scaled = subnormals ? select(subnormal, x * 0x1p64, x) : x;
    const vuint64 bits = (vuint64)bits_of(scaled);
    const vuint64 from_offset = bits - fast_offset;
    const vint64 index = (vint64)((from_offset >> 44) & 255);
    // k + 2048 in [0, 4096), then k as a double through 2^52 + (k + 2048).
    const vuint64 biased_k = (from_offset + (uint64_t{1} << 63)) >> 52;
    vdouble k = double_of_bits((vint64)(biased_k | 0x4330000000000000u)) - (0x1p52 + 2048.0);
    if constexpr (subnormals)
        k -= select(subnormal, broadcast(64.0), broadcast(0.0));
    const vdouble z = double_of_bits((vint64)(bits - (from_offset & 0xfff0000000000000u)));

    const three_columns row = gather_rows(fast_rows, index); // r, log_hi, log_lo
    const vdouble t = reduced(z, row.first);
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
    const vdouble base_hi = k * ln2_hi + row.second;
    const vdouble base_lo = multiply_add(k, broadcast(ln2_lo), row.third);
    const double_double<vdouble> sum = fast_two_sum(base_hi, head.hi);
    const double_double<vdouble> result = fast_two_sum(sum.hi, tail + (sum.lo + base_lo));

    // 2^-51 |t|^3 for log1p, and of the result 2^-84 for k ln 2 + log(1/r),
    // or 2^-103 where that is 0 (k = 0 and r = 1: the pair is log1p alone).
    // sum.hi stands for the result (within 2^-16 of it), so the bound is
    // ready before the last sums.
    const vdouble relative = select(base_hi == 0, broadcast(0x1p-103), broadcast(0x1p-84));
    const vdouble bound = multiply_add(relative, magnitude(sum.hi), 0x1p-51 * magnitude(cube));
    return {result.hi, result.lo, bound,
            (subnormals ? x > 0 : x >= 0x1p-1022) & (x <= 0x1.fffffffffffffp1023)};
}

// One test per vector: the form for subnormals only where a lane needs it.
inline log_estimate fast_log_any(vdouble x)
{
    const log_estimate e = fast_log<false>(x);
    return all_of(e.in_range) ? e : fast_log<true>(x);
}

inline vdouble fast_log_rounded(vdouble x, vmask &sure)
{
    const log_estimate e = fast_log_any(x);
    const vdouble y = round_if_sure(e.hi, e.lo, e.bound, sure);
    sure &= e.in_range;
    return y;
}

// (hi + lo) / ln 10 = (hi + lo)(inverse_ln10_hi + inverse_ln10_lo): the
// bound scaled by 7/16 > 1/ln 10, plus 2^-98 of the result for the product.
inline vdouble fast_log10_rounded(vdouble x, vmask &sure)
{
    const log_estimate e = fast_log_any(x);
    const double_double<vdouble> p = two_prod(e.hi, broadcast(inverse_ln10_hi));
    const vdouble low =
        p.lo + multiply_add(e.lo, broadcast(inverse_ln10_hi), e.hi * inverse_ln10_lo);
    const double_double<vdouble> result = fast_two_sum(p.hi, low);
    const vdouble bound = multiply_add(broadcast(0x1p-98), magnitude(p.hi), 0.4375 * e.bound);
    const vdouble y = round_if_sure(result.hi, result.lo, bound, sure);
    sure &= e.in_range;
    return y;
}

} // namespace

// Padding 1: log 1 = 0 with a zero bound, always sure.
void log_array(const double *in, double *out, int32_t n)
{
    each_lane(in, out, n, fast_log_rounded, accurate_log, 1.0);
}

void log10_array(const double *in, double *out, int32_t n)
{
    each_lane(in, out, n, fast_log10_rounded, accurate_log10, 1.0);
}

// 20 log10(x): the correctly rounded log10 times 20, rounded once more (the
// decibel rule), in the same pass; a NaN (never sure) as nan.h says.
void decibel_array(const double *in, double *out, int32_t n)
{
    each_lane(
        in, out, n, [](vdouble x, vmask &sure) { return 20.0 * fast_log10_rounded(x, sure); },
        [](double x) { return settled(20.0 * accurate_log10(x), x); }, 1.0);
}

} // namespace VECMATH_KERNEL_NAMESPACE
} // namespace vecmath_detail
