// Sine and cosine: their rules are with their declarations in vecmath.h.
// Every value, infinities and NaN included, goes to the functions as it is:
// the platform's sin and cos, the library's correctly rounded sinh and cosh
// (elementary/, over blocks of elements by the level's kernels).
#include "kernels.h"
#include "operation.h"

#include <cmath>

using namespace vecmath_detail;

namespace {

// Read for every element: a change of the setting shows at the next one.
double angle(double v) { return angles_in_degrees != 0 ? radians_from_degrees(v) : v; }

double real_sin(double x) { return std::sin(angle(x)); }
double real_cos(double x) { return std::cos(angle(x)); }

// The complex rules, a block of elements at a time: both angles of each
// element, then cosh and sinh of the imaginary ones, then
//   sin: (sin a * cosh b, cos a * sinh b)
//   cos: (cos a * cosh b, (-sin a) * sinh b)
template <bool is_sine>
void *complex_sin_or_cos(const void *data, int32_t length, int32_t *out_length, int16_t *out_type)
{
    complex_value *out = begin_result<complex_value>(length, out_length, out_type);
    const complex_value *in = static_cast<const complex_value *>(data);
    const kernel_table &k = kernels();
    constexpr int32_t block = 256;
    double a[block], b[block], cosh_b[block], sinh_b[block];
    for (int32_t start = 0; start < length; start += block) {
        const int32_t count = length - start < block ? length - start : block;
        for (int32_t i = 0; i < count; ++i) {
            a[i] = angle(in[start + i].re);
            b[i] = angle(in[start + i].im);
        }
        k.cosh(b, cosh_b, count);
        k.sinh(b, sinh_b, count);
        for (int32_t i = 0; i < count; ++i) {
            if constexpr (is_sine)
                out[start + i] =
                    complex_value{std::sin(a[i]) * cosh_b[i], std::cos(a[i]) * sinh_b[i]};
            else
                out[start + i] =
                    complex_value{std::cos(a[i]) * cosh_b[i], -std::sin(a[i]) * sinh_b[i]};
        }
    }
    return out;
}

} // namespace

extern "C" void *vec_sin(const void *data, int16_t type, int32_t length, int32_t *out_length,
                         int16_t *out_type)
{
    if (type == VT_COMPLEX)
        return complex_sin_or_cos<true>(data, length, out_length, out_type);
    return map_each<double, double>(data, length, out_length, out_type, real_sin);
}

extern "C" void *vec_cos(const void *data, int16_t type, int32_t length, int32_t *out_length,
                         int16_t *out_type)
{
    if (type == VT_COMPLEX)
        return complex_sin_or_cos<false>(data, length, out_length, out_type);
    return map_each<double, double>(data, length, out_length, out_type, real_cos);
}
