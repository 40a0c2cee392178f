// The transcendental operations' loops of the VECMATH_SIMD_MATH build: SLEEF's
// 1-ulp vector functions in place of the platform's scalar ones, one table
// per instruction-set level, chosen with the exact kernels' level
// (kernels.h). Everything around the functions (moduli, degree conversions,
// domain tests, the zero substitute, the products) follows the same rules as
// the scalar build, so special values give the same results. Internal.
#ifndef VECMATH_SIMD_MATH_H
#define VECMATH_SIMD_MATH_H

#include "kernels.h"

namespace vecmath_detail {

// Like a kernel, but false when an element is outside the domain; the
// block is then abandoned (the caller reports and releases it).
template <class In, class Out>
using domain_kernel = bool (*)(const In *in, Out *out, int32_t n);

struct math_table {
    kernel<complex_value, double> phase_complex;
    domain_kernel<double, double> decibel_real;
    domain_kernel<complex_value, double> decibel_complex;
    domain_kernel<double, double> log10_real;
    domain_kernel<complex_value, complex_value> log10_complex;
    domain_kernel<double, double> ln_real;
    domain_kernel<complex_value, complex_value> ln_complex;
    kernel<double, double> exp_real;
    kernel<complex_value, complex_value> exp_complex;
    kernel<double, double> sin_real;
    kernel<complex_value, complex_value> sin_complex;
    kernel<double, double> cos_real;
    kernel<complex_value, complex_value> cos_complex;
};

namespace level_baseline { extern const math_table math; } // SLEEF's SSE2 functions
namespace level_avx2 { extern const math_table math; }     // its AVX2 functions
namespace level_avx512 { extern const math_table math; }   // its AVX-512F functions

// The table of the level in use (the same level as kernels()).
const math_table &math_kernels();

} // namespace vecmath_detail

#endif // VECMATH_SIMD_MATH_H
