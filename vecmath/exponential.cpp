// Exponential and square root. No domain test and no messages.
//
//   vec_exp   real x: exp(x); other codes read as real too.
//             complex x + iy: e = exp(x) once, then (cos(y)*e, sin(y)*e), y in
//             radians always; 1000 + 0i gives +inf + NaN i (inf * 0).
//   vec_sqrt  real input: real result unless an element is strictly below
//             zero (-0 and NaN are not), then complex: sqrt(-x) in im for
//             x < 0, sqrt(x) in re otherwise. Codes other than 1 and 2 are
//             read as real and always give a complex result.
//             complex: the case analysis of complex_sqrt below, which returns
//             -2 + i for 3 - 4i and -1 + i for -2i.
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

double real_sqrt(double x) { return std::sqrt(x); }

// The other part stays zero, as the zero fill left it.
complex_value sqrt_to_complex(double x)
{
    if (x < 0)
        return complex_value{0.0, std::sqrt(-x)};
    return complex_value{std::sqrt(x), 0.0};
}

// Equality with zero holds for both zeros; < 0 and > 0 are strict, so a NaN
// always falls to the last alternative of the test that looks at it. Every
// argument of sqrt is then zero, positive or NaN. r is |z| unscaled: past
// about 1.34e154 it is +inf, the first part computed is infinite and the
// part obtained by division is zero.
//   re = 0:  (+0, +0) for im = 0; sqrt(im/2) in both parts for im > 0;
//            (-v, v) with v = sqrt(-im/2) otherwise.
//   re > 0:  u = sqrt(re) for im = 0, else -+sqrt((r + re)/2) by the sign of
//            im (minus for im < 0); then v = im / (2u).
//   else:    (+0, sqrt(-re)) for im = 0; else v = -+sqrt((r - re)/2) by the
//            sign of im, then u = im / (2v). NaN + 0i gives 0 + NaN i.
complex_value complex_sqrt(complex_value z)
{
    const double x = z.re;
    const double y = z.im;
    if (x == 0) {
        if (y == 0)
            return complex_value{0.0, 0.0};
        if (y > 0) {
            const double u = std::sqrt(y * 0.5);
            return complex_value{u, u};
        }
        const double v = std::sqrt(y * -0.5);
        return complex_value{-v, v};
    }
    if (x > 0) {
        double u;
        if (y == 0)
            u = std::sqrt(x);
        else if (y < 0)
            u = -std::sqrt((modulus_of(z) + x) * 0.5);
        else
            u = std::sqrt((modulus_of(z) + x) * 0.5);
        return complex_value{u, y / (2 * u)};
    }
    if (y == 0)
        return complex_value{0.0, std::sqrt(-x)};
    double v;
    if (y < 0)
        v = -std::sqrt((modulus_of(z) - x) * 0.5);
    else
        v = std::sqrt((modulus_of(z) - x) * 0.5);
    return complex_value{y / (2 * v), v};
}

bool has_element_below_zero(const double *x, int32_t length)
{
    for (int32_t i = 0; i < length; ++i)
        if (x[i] < 0)
            return true;
    return false;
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
    if (type == VT_COMPLEX)
        return map_each<complex_value, complex_value>(data, length, out_length, out_type,
                                                      complex_sqrt);
    if (type == VT_REAL && !has_element_below_zero(static_cast<const double *>(data), length))
        return map_each<double, double>(data, length, out_length, out_type, real_sqrt);
    return map_each<double, complex_value>(data, length, out_length, out_type, sqrt_to_complex);
}
