// Exponential and square root. No domain test and no messages.
//
//   vec_exp   real x: exp(x); other codes read as real too.
//             complex x + iy: e = exp(x) once, then (cos(y)*e, sin(y)*e), y in
//             radians always; 1000 + 0i gives +inf + NaN i (inf * 0).
//   vec_sqrt  real input: real result unless an element is strictly below
//             zero (-0 and NaN are not), then complex: sqrt(-x) in im for
//             x < 0, sqrt(x) in re otherwise. Codes other than 1 and 2 are
//             read as real and always give a complex result.
//             complex: the case analysis of complex_sqrt (kernels.cpp), which
//             returns -2 + i for 3 - 4i and -1 + i for -2i.
// The square roots run in the vectorised kernels; exp keeps the scalar calls.
#include "kernels.h"
#include "operation.h"

#include <cmath>

using namespace vecmath_detail;

namespace {

complex_value complex_exp(complex_value z)
{
    const double e = std::exp(z.re);
    const double c = std::cos(z.im);
    const double s = std::sin(z.im);
    return complex_value{c * e, s * e};
}

} // namespace

extern "C" void *vec_exp(const void *data, int16_t type, int32_t length, int32_t *out_length,
                         int16_t *out_type)
{
    if (type == VT_COMPLEX)
        return map_each<complex_value, complex_value>(data, length, out_length, out_type,
                                                      complex_exp);
    return map_each<double, double>(data, length, out_length, out_type,
                                    [](double x) { return std::exp(x); });
}

// The result type is settled before the one allocation, at its final size:
// a real input is scanned once for a negative element, then read again.
extern "C" void *vec_sqrt(const void *data, int16_t type, int32_t length, int32_t *out_length,
                          int16_t *out_type)
{
    const kernel_table &k = kernels();
    if (type == VT_COMPLEX)
        return map_with(data, length, out_length, out_type, k.sqrt_complex);
    if (type == VT_REAL && !k.any_below_zero(static_cast<const double *>(data), length))
        return map_with(data, length, out_length, out_type, k.sqrt_real);
    return map_with(data, length, out_length, out_type, k.sqrt_real_to_complex);
}
