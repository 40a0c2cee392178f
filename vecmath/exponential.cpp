// Exponential and square root: their rules are with their declarations in
// vecmath.h. The square roots run in the kernels (kernels.cpp), where the
// complex root's case analysis is written out; exp keeps the scalar calls.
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
