// The hot loops of the exact (non-transcendental) operations, one table of
// them per instruction-set level, and the choice of the level, made once at
// the first call from what the processor supports. Internal to the library.
//
// Every level gives the same bits: each step of an element rule is one IEEE
// operation (square root included), correctly rounded and never contracted,
// so only the width of the vectors differs.
#ifndef VECMATH_KERNELS_H
#define VECMATH_KERNELS_H

#include <vecmath/vecmath.h>

#include <cstdint>

namespace vecmath_detail {

// A kernel writes result element i from input element i for i in [0, n);
// the result block is fresh, so it never overlaps the input.
template <class In, class Out> using kernel = void (*)(const In *in, Out *out, int32_t n);

struct kernel_table {
    kernel<double, double> magnitude_real;
    kernel<complex_value, double> magnitude_complex;
    kernel<complex_value, complex_value> times_j_complex;
    kernel<double, complex_value> times_j_real;
    kernel<complex_value, double> real_part_complex;
    kernel<double, double> copy_real;
    kernel<complex_value, double> imag_part_complex;
    kernel<complex_value, double> positive_complex;
    kernel<double, double> positive_real;
    kernel<double, double> sqrt_real;
    kernel<double, complex_value> sqrt_real_to_complex;
    kernel<complex_value, complex_value> sqrt_complex;
    // Whether any of the n doubles is strictly below zero (-0.0 and NaN are not).
    bool (*any_below_zero)(const double *in, int32_t n);
    // vec_ln, vec_log10 and vec_decibel on real input: false at an element
    // outside the domain (then the result is left unfinished).
    bool (*ln_real)(const double *in, double *out, int32_t n);
    bool (*log10_real)(const double *in, double *out, int32_t n);
    bool (*decibel_real)(const double *in, double *out, int32_t n);
    // The last step of the complex exp, sin and cos: out[i] = (a[i] * b[i],
    // (sign * c[i]) * d[i]), sign +1 or -1, then the NaN of nan.h from the
    // element z[i] the factors came from wherever a part is NaN.
    void (*complex_products)(const double *a, const double *b, const double *c, const double *d,
                             double sign, const complex_value *z, complex_value *out, int32_t n);
    // Elementary functions, correctly rounded (elementary/).
    kernel<double, double> exp;
    kernel<double, double> log;
    kernel<double, double> log10;
    kernel<double, double> decibel; // 20 log10(x), the product rounded once more
    kernel<double, double> sinh;
    kernel<double, double> cosh;
    kernel<double, double> sin;
    kernel<double, double> cos;
    // The same of angles in degrees, each converted as radians_from_degrees
    // (operation.h) converts it, in the same pass.
    kernel<double, double> sin_degrees;
    kernel<double, double> cos_degrees;
    // sin and cos of the same elements at once.
    void (*sincos)(const double *in, double *sin_out, double *cos_out, int32_t n);
    // out[i] = atan2(y[i], x[i]).
    void (*atan2)(const double *y, const double *x, double *out, int32_t n);
    // The phases of n complex elements, (re, im) pairs: atan2(im, re), in
    // degrees ((a / pi) 180) where asked, the NaN of nan.h (re's first).
    void (*phase)(const double *pairs, double *out, int32_t n, bool degrees);
    kernel<double, double> log2;
    kernel<double, double> log1p; // log(1 + x)
    kernel<double, double> expm1; // e^x - 1
    kernel<double, double> atan;
    kernel<double, double> exp2;
    kernel<double, double> tanh;
    kernel<double, double> cbrt;
    kernel<double, double> asin;
    kernel<double, double> acos;
    // out[i] = hypot(x[i], y[i]).
    void (*hypot)(const double *x, const double *y, double *out, int32_t n);
    kernel<double, double> tan;
    kernel<double, double> acosh;
    kernel<double, double> atanh;
    kernel<double, double> asinh;
};

// The levels of levels.def, in its order (the narrowest first).
enum class kernel_level {
#define VECMATH_LEVEL(name, flags, supported) name,
#include "levels.def"
#undef VECMATH_LEVEL
};

inline constexpr kernel_level all_kernel_levels[] = {
#define VECMATH_LEVEL(name, flags, supported) kernel_level::name,
#include "levels.def"
#undef VECMATH_LEVEL
};

// kernels.cpp is compiled once per level, into each of these namespaces.
#define VECMATH_LEVEL(name, flags, supported)                                                      \
    namespace level_##name { extern const kernel_table table; }
#include "levels.def"
#undef VECMATH_LEVEL

// The table of the level in use: the widest that the processor supports,
// chosen at the first call. Safe to call from any number of threads at once.
const kernel_table &kernels();

// For the tests that compare the levels: a level's name, whether this
// processor can run it, its table (to be called only when it can), and a
// switch to it (ignored when it cannot).
const char *kernel_level_name(kernel_level level);
const kernel_table &kernel_table_of(kernel_level level);
bool kernel_level_available(kernel_level level);
void use_kernel_level(kernel_level level);

} // namespace vecmath_detail

#endif // VECMATH_KERNELS_H
