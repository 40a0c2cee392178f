// The elementary functions of the library, correctly rounded to nearest for
// every double (the value MPFR gives at 53 bits, round to nearest): what the
// operations call in place of the platform's functions. They assume the
// default rounding mode and no flush-to-zero.
//
// Each function has two forms:
//   <f>_array   per level (levels.def): out[i] = f(in[i]) for i in [0, n),
//               a vector fast path with a rounding test per lane; a lane
//               whose fast result might round either way takes accurate_<f>;
//   accurate_<f> one scalar form, compiled once, correct for every input.
// Both give the same bits at every level, on every machine. Every lane with
// a NaN, and with an infinity but atan's at the levels without FMA (RN(pi/2)
// there, as for any |x| > 2^60), is one the fast path is not sure of, so the
// accurate forms decide every NaN (nan.h): a NaN in comes back quieted with
// its sign and payload; one a function makes (sin inf, log of a negative) is
// generated_nan. Neither is left to the processor's arithmetic.
//
// The logarithms also have the operations' form <f>_array_in_domain: the
// same values, but false at the first element x with !inside(x) (then the
// rest of out is left unfinished), and at_zero for a zero inside.
//
// Internal to the library.
#ifndef VECMATH_ELEMENTARY_ELEMENTARY_H
#define VECMATH_ELEMENTARY_ELEMENTARY_H

#include <cstdint>

namespace vecmath_detail {

double accurate_exp(double x);
double accurate_log(double x);
double accurate_log10(double x);
double accurate_sinh(double x);
double accurate_cosh(double x);
double accurate_sin(double x);
double accurate_cos(double x);
// sin x and cos x at once, each correctly rounded.
void accurate_sincos(double x, double &sine, double &cosine);
// For 2^20 < |x| < 2^1024, the vector kernels' reduction of huge arguments:
// x = k pi/256 + hi + lo within 2^-103 |hi| + 2^-380, index = k mod 512,
// |hi + lo| <= pi/512; false (nothing written) when |hi + lo| would be below
// 2^-330, which the accurate forms then take.
bool reduce_huge_argument(double x, double &hi, double &lo, int64_t &index);
double accurate_atan2(double y, double x);
double accurate_log2(double x);
double accurate_log1p(double x);
double accurate_expm1(double x);
double accurate_atan(double x);
double accurate_exp2(double x);
double accurate_tanh(double x);
double accurate_cbrt(double x);
double accurate_asin(double x);
double accurate_acos(double x);
// sqrt(x^2 + y^2); hypot(+-inf, NaN) = +inf, x's NaN first.
double accurate_hypot(double x, double y);
double accurate_tan(double x);
double accurate_acosh(double x);
double accurate_atanh(double x);
double accurate_asinh(double x);

#define VECMATH_LEVEL(name, flags, supported)                                                      \
    namespace level_##name                                                                         \
    {                                                                                              \
        void exp_array(const double *in, double *out, int32_t n);                                  \
        void log_array(const double *in, double *out, int32_t n);                                  \
        void log10_array(const double *in, double *out, int32_t n);                                \
        void decibel_array(const double *in, double *out, int32_t n);                              \
        bool log_array_in_domain(const double *in, double *out, int32_t n, bool (*inside)(double), \
                                 double at_zero);                                                  \
        bool log10_array_in_domain(const double *in, double *out, int32_t n,                       \
                                   bool (*inside)(double), double at_zero);                        \
        bool decibel_array_in_domain(const double *in, double *out, int32_t n,                     \
                                     bool (*inside)(double), double at_zero);                      \
        void sinh_array(const double *in, double *out, int32_t n);                                 \
        void cosh_array(const double *in, double *out, int32_t n);                                 \
        void sin_array(const double *in, double *out, int32_t n);                                  \
        void cos_array(const double *in, double *out, int32_t n);                                  \
        void sin_degrees_array(const double *in, double *out, int32_t n);                          \
        void cos_degrees_array(const double *in, double *out, int32_t n);                          \
        void sincos_array(const double *in, double *sin_out, double *cos_out, int32_t n);          \
        void atan2_array(const double *y, const double *x, double *out, int32_t n);                \
        void phase_array(const double *pairs, double *out, int32_t n, bool degrees);               \
        void log2_array(const double *in, double *out, int32_t n);                                 \
        void log1p_array(const double *in, double *out, int32_t n);                                \
        void expm1_array(const double *in, double *out, int32_t n);                                \
        void atan_array(const double *in, double *out, int32_t n);                                 \
        void exp2_array(const double *in, double *out, int32_t n);                                 \
        void tanh_array(const double *in, double *out, int32_t n);                                 \
        void cbrt_array(const double *in, double *out, int32_t n);                                 \
        void asin_array(const double *in, double *out, int32_t n);                                 \
        void acos_array(const double *in, double *out, int32_t n);                                 \
        void hypot_array(const double *x, const double *y, double *out, int32_t n);                \
        void tan_array(const double *in, double *out, int32_t n);                                  \
        void acosh_array(const double *in, double *out, int32_t n);                                \
        void atanh_array(const double *in, double *out, int32_t n);                                \
        void asinh_array(const double *in, double *out, int32_t n);                                \
    }
#include "../levels.def"
#undef VECMATH_LEVEL

} // namespace vecmath_detail

#endif // VECMATH_ELEMENTARY_ELEMENTARY_H
