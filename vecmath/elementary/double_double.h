// Exact arithmetic on pairs of doubles, and the rounding test of the fast
// paths: the support every elementary function shares. Each helper is one
// template over T, which is double (the scalar form) or vdouble (vector.h);
// the operators act lane by lane, so one text serves both.
//
// Error-free transformations (hi + lo is exactly the result):
//   fast_two_sum(a, b)  a + b, when |a| >= |b| or a = 0 (Dekker)
//   two_sum(a, b)       a + b, any order (Knuth)
//   two_prod(a, b)      a * b: with the fused multiply-add where the level has
//                       one, else Dekker's product of Veltkamp halves (valid
//                       while |a|, |b| < 2^995 and a * b does not underflow)
// Both forms of two_prod give the same pair: each is the exact product split
// into its rounded value and the remainder.
//
// Internal to the library.
#ifndef VECMATH_ELEMENTARY_DOUBLE_DOUBLE_H
#define VECMATH_ELEMENTARY_DOUBLE_DOUBLE_H

#include "vector.h"

namespace vecmath_detail {
namespace {

template <class T> struct double_double {
    T hi, lo;
};

template <class T> inline double_double<T> fast_two_sum(T a, T b)
{
    const T s = a + b;
    return {s, b - (s - a)};
}

template <class T> inline double_double<T> two_sum(T a, T b)
{
    const T s = a + b;
    const T a_part = s - b;
    const T b_part = s - a_part;
    return {s, (a - a_part) + (b - b_part)};
}

template <class T> inline double_double<T> veltkamp_split(T a)
{
    const T c = a * 134217729.0; // 2^27 + 1
    const T hi = c - (c - a);
    return {hi, a - hi};
}

template <class T> inline double_double<T> two_prod(T a, T b)
{
    const T p = a * b;
    if constexpr (has_fma) {
        return {p, fused_multiply_add(a, b, -p)};
    } else {
        const double_double<T> x = veltkamp_split(a), y = veltkamp_split(b);
        return {p, ((x.hi * y.hi - p) + x.hi * y.lo + x.lo * y.hi) + x.lo * y.lo};
    }
}

// n - q d rounded once, for q within a few ulps of n/d (exact where q is
// n/d rounded, the remainder then being a double); without FMA the product
// as a pair first, n - p.hi exact by Sterbenz's lemma.
template <class T> inline T remainder_of(T n, T q, T d)
{
    if constexpr (has_fma) {
        return fused_multiply_add(-q, d, n);
    } else {
        const double_double<T> p = two_prod(q, d);
        return (n - p.hi) - p.lo;
    }
}

// a^2 as hi + lo exactly, a^2 not underflowing: two_prod with the one
// Veltkamp split of a where the level has no FMA.
template <class T> inline double_double<T> two_square(T a)
{
    const T p = a * a;
    if constexpr (has_fma) {
        return {p, fused_multiply_add(a, a, -p)};
    } else {
        const double_double<T> h = veltkamp_split(a);
        return {p, ((h.hi * h.hi - p) + (h.hi + h.hi) * h.lo) + h.lo * h.lo};
    }
}

// Ziv's rounding test. hi + lo approximates a value y, |lo| <= 2^-52 |hi|,
// and `bound` covers |y - (hi + lo)| with slack of at least
// 2^-52 (|lo| + bound) for the roundings of lo - bound and lo + bound. Both
// ends of the interval are rounded to nearest; where they are the same
// double it is the correctly rounded y (rounding is monotonic), `sure` is
// true (all ones in a vector lane) and that double is returned.
template <class T, class Mask> inline T round_if_sure(T hi, T lo, T bound, Mask &sure)
{
    const T down = hi + (lo - bound);
    const T up = hi + (lo + bound);
    sure = down == up;
    return down;
}

} // namespace
} // namespace vecmath_detail

#endif // VECMATH_ELEMENTARY_DOUBLE_DOUBLE_H
