// Sine and cosine: their rules are with their declarations in vecmath.h.
// Every value, infinities and NaN included, goes to the functions as it is.
#include "operation.h"

#include <cmath>

using namespace vecmath_detail;

namespace {

// Read for every element: a change of the setting shows at the next one.
double angle(double v)
{
    return angles_in_degrees != 0 ? radians_from_degrees(v) : v;
}

double real_sin(double x) { return std::sin(angle(x)); }
double real_cos(double x) { return std::cos(angle(x)); }

complex_value complex_sin(complex_value z)
{
    const double a = angle(z.re);
    const double b = angle(z.im);
    return complex_value{std::sin(a) * std::cosh(b), std::cos(a) * std::sinh(b)};
}

complex_value complex_cos(complex_value z)
{
    const double a = angle(z.re);
    const double b = angle(z.im);
    return complex_value{std::cos(a) * std::cosh(b), -std::sin(a) * std::sinh(b)};
}

} // namespace

extern "C" void *vec_sin(const void *data, int16_t type, int32_t length, int32_t *out_length,
                         int16_t *out_type)
{
    if (type == VT_COMPLEX)
        return map_each<complex_value, complex_value>(data, length, out_length, out_type,
                                                      complex_sin);
    return map_each<double, double>(data, length, out_length, out_type, real_sin);
}

extern "C" void *vec_cos(const void *data, int16_t type, int32_t length, int32_t *out_length,
                         int16_t *out_type)
{
    if (type == VT_COMPLEX)
        return map_each<complex_value, complex_value>(data, length, out_length, out_type,
                                                      complex_cos);
    return map_each<double, double>(data, length, out_length, out_type, real_cos);
}
