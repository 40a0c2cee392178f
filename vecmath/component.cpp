// Component operations: their rules are with their declarations in
// vecmath.h. The loops of all but vec_phase run in the kernels (kernels.cpp).
#include "kernels.h"
#include "operation.h"

#include <cmath>

using namespace vecmath_detail;

namespace {

double phase_of(complex_value z)
{
    const double r = std::atan2(z.im, z.re);
    return angles_in_degrees != 0 ? degrees_from_radians(r) : r;
}

} // namespace

// The element rules of the other five live with their loops in kernels.cpp.

extern "C" void *vec_magnitude(const void *data, int16_t type, int32_t length, int32_t *out_length,
                               int16_t *out_type)
{
    if (type == VT_REAL)
        return map_with(data, length, out_length, out_type, kernels().magnitude_real);
    return map_with(data, length, out_length, out_type, kernels().magnitude_complex);
}

extern "C" void *vec_phase(const void *data, int16_t type, int32_t length, int32_t *out_length,
                           int16_t *out_type)
{
    if (type == VT_COMPLEX)
        return map_each<complex_value, double>(data, length, out_length, out_type, phase_of);
    return begin_zero_result<double>(length, out_length, out_type);
}

extern "C" void *vec_times_j(const void *data, int16_t type, int32_t length, int32_t *out_length,
                             int16_t *out_type)
{
    if (type == VT_COMPLEX)
        return map_with(data, length, out_length, out_type, kernels().times_j_complex);
    return map_with(data, length, out_length, out_type, kernels().times_j_real);
}

extern "C" void *vec_real_part(const void *data, int16_t type, int32_t length, int32_t *out_length,
                               int16_t *out_type)
{
    if (type == VT_COMPLEX)
        return map_with(data, length, out_length, out_type, kernels().real_part_complex);
    return map_with(data, length, out_length, out_type, kernels().copy_real);
}

extern "C" void *vec_imag_part(const void *data, int16_t type, int32_t length, int32_t *out_length,
                               int16_t *out_type)
{
    if (type == VT_COMPLEX)
        return map_with(data, length, out_length, out_type, kernels().imag_part_complex);
    return begin_zero_result<double>(length, out_length, out_type);
}

extern "C" void *vec_positive(const void *data, int16_t type, int32_t length, int32_t *out_length,
                              int16_t *out_type)
{
    if (type == VT_COMPLEX)
        return map_with(data, length, out_length, out_type, kernels().positive_complex);
    return map_with(data, length, out_length, out_type, kernels().positive_real);
}
