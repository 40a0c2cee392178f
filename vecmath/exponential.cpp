// Exponential and square root: their rules are with their declarations in
// vecmath.h. exp is the library's correctly rounded one (elementary/), run
// over the vector by the level's kernel; for a complex element, over blocks
// of the real parts, and cos and sin (computed together) over the imaginary
// ones. The square roots run in
// the kernels too (kernels.cpp), where the complex root's case analysis is
// written out.
#include "kernels.h"
#include "operation.h"

#include <cmath>

using namespace vecmath_detail;

namespace {

// e = exp(re), sin(im) and cos(im) for a block of elements at a time, then
// (cos(im)*e, sin(im)*e) by the level's kernel.
void *complex_exp(const void *data, int32_t length, int32_t *out_length, int16_t *out_type)
{
    complex_value *out = begin_result<complex_value>(length, out_length, out_type);
    const complex_value *in = static_cast<const complex_value *>(data);
    const kernel_table &k = kernels();
    constexpr int32_t block = 256;
    double re[block], im[block], e[block], sin_im[block], cos_im[block];
    for (int32_t start = 0; start < length; start += block) {
        const int32_t count = length - start < block ? length - start : block;
        for (int32_t i = 0; i < count; ++i) {
            re[i] = in[start + i].re;
            im[i] = in[start + i].im;
        }
        k.exp(re, e, count);
        k.sincos(im, sin_im, cos_im, count);
        // The products, with the NaN of nan.h where one comes out: which
        // NaN a product of two (or 0 * inf) gives is the processor's choice.
        k.complex_products(cos_im, e, sin_im, e, 1.0, in + start, out + start, count);
    }
    return out;
}

} // namespace

extern "C" void *vec_exp(const void *data, int16_t type, int32_t length, int32_t *out_length,
                         int16_t *out_type)
{
    if (type == VT_COMPLEX)
        return complex_exp(data, length, out_length, out_type);
    return map_with(data, length, out_length, out_type, kernels().exp);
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
