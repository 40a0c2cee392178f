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
// Both give the same bits at every level, on every machine.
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

#define VECMATH_LEVEL(name, flags, supported)                                                      \
    namespace level_##name                                                                         \
    {                                                                                              \
        void exp_array(const double *in, double *out, int32_t n);                                  \
        void log_array(const double *in, double *out, int32_t n);                                  \
        void log10_array(const double *in, double *out, int32_t n);                                \
        void decibel_array(const double *in, double *out, int32_t n);                              \
        void sinh_array(const double *in, double *out, int32_t n);                                 \
        void cosh_array(const double *in, double *out, int32_t n);                                 \
    }
#include "../levels.def"
#undef VECMATH_LEVEL

} // namespace vecmath_detail

#endif // VECMATH_ELEMENTARY_ELEMENTARY_H
