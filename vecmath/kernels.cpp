// The loops of the exact operations, written so that the compiler vectorises
// them: every element rule is straight-line code with selects in place of
// branches, and the square root is the hardware instruction (the library is
// built with -fno-math-errno, so std::sqrt needs no call). This file is
// compiled once per instruction-set level, each time into the namespace that
// VECMATH_KERNEL_NAMESPACE names (see CMakeLists.txt); every helper has
// internal linkage so that no level's code can stand in for another's.
#include "kernels.h"
#include "elementary/elementary.h"
#include "operation.h"

#include <cmath>

#ifndef VECMATH_KERNEL_NAMESPACE
#error "kernels.cpp is compiled with -DVECMATH_KERNEL_NAMESPACE=level_<name>"
#endif

namespace vecmath_detail {
namespace VECMATH_KERNEL_NAMESPACE {
namespace {

// -x when x < 0, else x: a select on the sign test, so -0.0 and NaN pass
// unchanged (fabs would clear their sign bits).
double real_magnitude(double x) { return x < 0 ? -x : x; }

double positive_test(double x) { return x > 0 ? 1.0 : 0.0; }

// x < 0: (0, sqrt(-x)); otherwise (zero of either sign, positive, NaN):
// (sqrt(x), 0).
complex_value real_sqrt_as_complex(double x)
{
    const double root = settled(std::sqrt(real_magnitude(x)), x);
    const bool below = x < 0;
    return complex_value{below ? 0.0 : root, below ? root : 0.0};
}

// The complex square root's case analysis, all cases computed and the
// answer selected (NaN fails every comparison, so it takes the last
// alternative of each test). With r = sqrt(y*y + x*x):
//   x = 0:        w = sqrt(|y| * 0.5); y < 0 or NaN: (-w, w), else (w, w)
//                 (y = 0 gives +0 + 0i).
//   x > 0:        u = sqrt(y = 0 ? x : (r + x) * 0.5), negated when y < 0;
//                 v = y / (2u).
//   x < 0 or NaN: v = sqrt(y = 0 ? -x : (r - x) * 0.5), negated when y < 0;
//                 u = y = 0 ? +0 : y / (2v).
// |y| * 0.5 equals y * 0.5 and y * -0.5 on the two sides of zero, and
// r + |x| equals r + x and r - x for x > 0 and x < 0, bit for bit, so the
// two sides share one expression each, and the three cases share one square
// root besides r. Every square root sees zero, a positive number or NaN.
// A part that comes out NaN (a NaN part, or inf / inf where y or x is
// infinite) is left to sqrt_complex to settle.
complex_value complex_sqrt(complex_value z)
{
    const double x = z.re, y = z.im;
    const double r = std::sqrt(y * y + x * x);
    const double radicand = x == 0   ? std::fabs(y) * 0.5
                            : y == 0 ? std::fabs(x)
                                     : (r + std::fabs(x)) * 0.5;
    const double root = std::sqrt(radicand);
    const double on_axis_re = y >= 0 ? root : -root;
    const double first = y < 0 ? -root : root;
    const double second = y / (2.0 * first);
    const double left_re = y == 0 ? 0.0 : second;
    const double u = x == 0 ? on_axis_re : x > 0 ? first : left_re;
    const double v = x == 0 ? root : x > 0 ? second : first;
    return complex_value{u, v};
}

// result element i := rule(input element i).
template <class In, class Out, class Rule>
inline void each(const In *__restrict in, Out *__restrict out, int32_t n, Rule rule)
{
    for (int32_t i = 0; i < n; ++i)
        out[i] = rule(in[i]);
}

void magnitude_real(const double *in, double *out, int32_t n) { each(in, out, n, real_magnitude); }

void magnitude_complex(const complex_value *in, double *out, int32_t n)
{
    each(in, out, n, [](complex_value z) { return settled(modulus_of(z), z.re, z.im); });
}

void times_j_complex(const complex_value *in, complex_value *out, int32_t n)
{
    each(in, out, n, [](complex_value z) { return complex_value{-z.im, z.re}; });
}

// The real part is the zero the block was filled with; storing it again
// lets the loop write whole elements.
void times_j_real(const double *in, complex_value *out, int32_t n)
{
    each(in, out, n, [](double x) { return complex_value{0.0, x}; });
}

void real_part_complex(const complex_value *in, double *out, int32_t n)
{
    each(in, out, n, [](complex_value z) { return z.re; });
}

void copy_real(const double *in, double *out, int32_t n)
{
    each(in, out, n, [](double x) { return x; });
}

void imag_part_complex(const complex_value *in, double *out, int32_t n)
{
    each(in, out, n, [](complex_value z) { return z.im; });
}

void positive_complex(const complex_value *in, double *out, int32_t n)
{
    each(in, out, n, [](complex_value z) { return positive_test(z.re); });
}

void positive_real(const double *in, double *out, int32_t n) { each(in, out, n, positive_test); }

void sqrt_real(const double *in, double *out, int32_t n)
{
    each(in, out, n, [](double x) { return settled(std::sqrt(x), x); });
}

void sqrt_real_to_complex(const double *in, complex_value *out, int32_t n)
{
    each(in, out, n, real_sqrt_as_complex);
}

// Each NaN part of out[i] as nan.h says for the element z[i].
void settle_complex_nans(const complex_value *z, complex_value *out, int32_t n)
{
    for (int32_t i = 0; i < n; ++i)
        out[i] = complex_value{settled(out[i].re, z[i].re, z[i].im),
                               settled(out[i].im, z[i].re, z[i].im)};
}

// The products with a NaN flag ORed up, which vectorises where a select on
// every part would cost more than the products; the rare block with a NaN
// then takes a second pass.
void complex_products(const double *__restrict a, const double *__restrict b,
                      const double *__restrict c, const double *__restrict d, double sign,
                      const complex_value *__restrict z, complex_value *__restrict out, int32_t n)
{
    int64_t found_nan = 0;
    for (int32_t i = 0; i < n; ++i) {
        const double u = a[i] * b[i], v = (sign * c[i]) * d[i];
        out[i] = complex_value{u, v};
        found_nan |= std::isunordered(u, v) ? 1 : 0;
    }
    if (found_nan != 0)
        settle_complex_nans(z, out, n);
}

// Settled in a second pass, like the products: a select on every part
// keeps the loop from vectorising, and costs five times the square roots.
void sqrt_complex(const complex_value *__restrict in, complex_value *__restrict out, int32_t n)
{
    int64_t found_nan = 0;
    for (int32_t i = 0; i < n; ++i) {
        const complex_value root = complex_sqrt(in[i]);
        out[i].re = root.re; // part by part: a whole-element copy does not vectorise
        out[i].im = root.im;
        found_nan |= std::isunordered(root.re, root.im) ? 1 : 0;
    }
    if (found_nan != 0)
        settle_complex_nans(in, out, n);
}

// Tested a block at a time: the test within a block has no early exit and
// vectorises; between blocks the scan stops at the first hit.
bool any_below_zero(const double *in, int32_t n)
{
    constexpr int32_t block = 256;
    for (int32_t start = 0; start < n; start += block) {
        const int32_t end = n - start < block ? n : start + block;
        int32_t below = 0; // an integer, not a bool: the OR of masks vectorises
        for (int32_t i = start; i < end; ++i)
            below |= in[i] < 0 ? 1 : 0;
        if (below != 0)
            return true;
    }
    return false;
}

// The real logarithms and 20 log10(x), each in one pass: the kernel tests
// the domain itself wherever its fast path is not sure of a lane.
bool ln_real(const double *in, double *out, int32_t n)
{
    return log_array_in_domain(in, out, n, in_logarithm_domain, ln_zero_substitute);
}

bool log10_real(const double *in, double *out, int32_t n)
{
    return log10_array_in_domain(in, out, n, in_logarithm_domain, log10_zero_substitute);
}

// Zeros, negatives and NaN fail; the product is rounded.
bool decibel_real(const double *in, double *out, int32_t n)
{
    return decibel_array_in_domain(in, out, n, in_decibel_domain, 0.0);
}

} // namespace

extern const kernel_table table = {
    .magnitude_real = magnitude_real,
    .magnitude_complex = magnitude_complex,
    .times_j_complex = times_j_complex,
    .times_j_real = times_j_real,
    .real_part_complex = real_part_complex,
    .copy_real = copy_real,
    .imag_part_complex = imag_part_complex,
    .positive_complex = positive_complex,
    .positive_real = positive_real,
    .sqrt_real = sqrt_real,
    .sqrt_real_to_complex = sqrt_real_to_complex,
    .sqrt_complex = sqrt_complex,
    .any_below_zero = any_below_zero,
    .ln_real = ln_real,
    .log10_real = log10_real,
    .decibel_real = decibel_real,
    .complex_products = complex_products,
    // Elementary functions, correctly rounded (elementary/).
    .exp = exp_array,
    .log = log_array,
    .log10 = log10_array,
    .decibel = decibel_array,
    .sinh = sinh_array,
    .cosh = cosh_array,
    .sin = sin_array,
    .cos = cos_array,
    .sin_degrees = sin_degrees_array,
    .cos_degrees = cos_degrees_array,
    .sincos = sincos_array,
    .atan2 = atan2_array,
    .phase = phase_array,
    .log2 = log2_array,
    .log1p = log1p_array,
    .expm1 = expm1_array,
    .atan = atan_array,
    .exp2 = exp2_array,
    .tanh = tanh_array,
    .cbrt = cbrt_array,
    .asin = asin_array,
    .acos = acos_array,
    .hypot = hypot_array,
    .tan = tan_array,
    .acosh = acosh_array,
    .atanh = atanh_array,
    .asinh = asinh_array,
};

} // namespace VECMATH_KERNEL_NAMESPACE
} // namespace vecmath_detail
