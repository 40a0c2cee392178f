// Component operations: their rules are with their declarations in
// vecmath.h. The loops of all but vec_phase run in the kernels (kernels.cpp);
// vec_phase's calls the level's atan2 kernel a block at a time.
#include "kernels.h"
#include "operation.h"

using namespace vecmath_detail;

namespace {

// The phases a block at a time: the parts of the block apart, their
// atan2(im, re) by the level's kernel (correctly rounded, elementary/), then
// the conversion to degrees where it applies, then the NaN of nan.h.
void *complex_phase(const void *data, int32_t length, int32_t *out_length, int16_t *out_type)
{
    constexpr int32_t block = 256;
    double *out = begin_result<double>(length, out_length, out_type);
    const complex_value *in = static_cast<const complex_value *>(data);
    double re[block], im[block];
    for (int32_t start = 0; start < length; start += block) {
        const int32_t count = length - start < block ? length - start : block;
        for (int32_t i = 0; i < count; ++i) {
            re[i] = in[start + i].re;
            im[i] = in[start + i].im;
        }
        kernels().atan2(im, re, out + start, count);
        if (angles_in_degrees != 0)
            for (int32_t i = start; i < start + count; ++i)
                out[i] = degrees_from_radians(out[i]);
        // atan2 gives y's NaN first; the phase, as every complex rule, re's.
        for (int32_t i = 0; i < count; ++i)
            out[start + i] = settled(out[start + i], re[i], im[i]);
    }
    return out;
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
        return complex_phase(data, length, out_length, out_type);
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
