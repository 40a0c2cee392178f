// The standard functions (vecmath_exp ... vecmath_atanh): the elementary
// functions' kernels of the level in use, with no rule of their own. So the
// special values are the functions' own, those of C99 Annex F:
//   log(+-0) = log10(+-0) = -inf, log(x < 0) = NaN, log(+inf) = +inf
//   log1p(+-0) = +-0, log1p(-1) = -inf, log1p(x < -1) = NaN
//   exp(-inf) = +0, exp(+inf) = +inf, exp, sinh, cosh overflow to +-inf
//   exp2(-inf) = +0, exp2(+inf) = +inf, exp2 of an integer exact
//   tanh(+-0) = +-0, tanh(+-inf) = +-1
//   sin(+-0) = +-0, sin(+-inf) = cos(+-inf) = NaN, cosh(+-inf) = +inf
//   atan2(+-0, -0) = +-pi, atan2(+-0, +0) = +-0, atan2(+-inf, -inf) = +-3pi/4
//   expm1(+-0) = +-0, expm1(-inf) = -1, expm1(+inf) = +inf, overflow to +inf
//   atan(+-0) = +-0, atan(+-inf) = +-pi/2
//   cbrt(+-0) = +-0, cbrt(+-inf) = +-inf
//   asin(+-0) = +-0, asin(+-1) = +-pi/2, acos(1) = +0, acos(-1) = pi,
//   asin and acos of |x| > 1 (inf included) = NaN
//   hypot(+-inf, y) = hypot(x, +-inf) = +inf even for a NaN, hypot(x, +-0) = |x|
//   tan(+-0) = +-0, tan(+-inf) = NaN
//   acosh(1) = +0, acosh(+inf) = +inf, acosh(x < 1) = NaN (-inf and +-0 too)
//   atanh(+-0) = +-0, atanh(+-1) = +-inf, atanh of |x| > 1 (inf included) = NaN
//   asinh(+-0) = +-0, asinh(+-inf) = +-inf
// and the NaNs those of nan.h. A kernel counts in int32_t, so long arrays
// go in parts. A kernel stores a vector's results before the accurate form
// reads the lanes it was not sure of again (elementary/lanes.h), so an
// output that is an input goes through a buffer of this file's own.
#include "standard.h"

#include <vecmath/vecmath.h>

#include <algorithm>
#include <cstring>

namespace vecmath_detail {
namespace {

// Elements a buffered part holds: small enough for the stack.
constexpr size_t buffer_length = 256;

size_t bytes(int32_t count) { return sizeof(double) * static_cast<size_t>(count); }

// body(first, count) over consecutive parts of [0, n), each at most `step` long.
template <class Body> void in_parts(size_t n, size_t step, Body body)
{
    for (size_t first = 0; first < n; first += step)
        body(first, static_cast<int32_t>(std::min(n - first, step)));
}

} // namespace

void apply_standard(kernel<double, double> f, size_t n, const double *x, double *y, size_t part)
{
    if (y != x) {
        in_parts(n, part, [&](size_t i, int32_t count) { f(x + i, y + i, count); });
        return;
    }
    double results[buffer_length];
    in_parts(n, std::min(part, buffer_length), [&](size_t i, int32_t count) {
        f(x + i, results, count);
        std::memcpy(y + i, results, bytes(count));
    });
}

void apply_standard(sincos_kernel f, size_t n, const double *x, double *s, double *c, size_t part)
{
    if (s != x && c != x) {
        in_parts(n, part, [&](size_t i, int32_t count) { f(x + i, s + i, c + i, count); });
        return;
    }
    double sines[buffer_length], cosines[buffer_length];
    in_parts(n, std::min(part, buffer_length), [&](size_t i, int32_t count) {
        f(x + i, sines, cosines, count);
        std::memcpy(s + i, sines, bytes(count));
        std::memcpy(c + i, cosines, bytes(count));
    });
}

void apply_standard(atan2_kernel f, size_t n, const double *y, const double *x, double *out,
                    size_t part)
{
    if (out != y && out != x) {
        in_parts(n, part, [&](size_t i, int32_t count) { f(y + i, x + i, out + i, count); });
        return;
    }
    double results[buffer_length];
    in_parts(n, std::min(part, buffer_length), [&](size_t i, int32_t count) {
        f(y + i, x + i, results, count);
        std::memcpy(out + i, results, bytes(count));
    });
}

} // namespace vecmath_detail

using vecmath_detail::apply_standard;
using vecmath_detail::kernels;
using vecmath_detail::standard_part;

extern "C" {

void vecmath_exp(size_t n, const double *x, double *y)
{
    apply_standard(kernels().exp, n, x, y, standard_part);
}

void vecmath_log(size_t n, const double *x, double *y)
{
    apply_standard(kernels().log, n, x, y, standard_part);
}

void vecmath_log10(size_t n, const double *x, double *y)
{
    apply_standard(kernels().log10, n, x, y, standard_part);
}

void vecmath_log2(size_t n, const double *x, double *y)
{
    apply_standard(kernels().log2, n, x, y, standard_part);
}

void vecmath_log1p(size_t n, const double *x, double *y)
{
    apply_standard(kernels().log1p, n, x, y, standard_part);
}

void vecmath_sin(size_t n, const double *x, double *y)
{
    apply_standard(kernels().sin, n, x, y, standard_part);
}

void vecmath_cos(size_t n, const double *x, double *y)
{
    apply_standard(kernels().cos, n, x, y, standard_part);
}

void vecmath_sinh(size_t n, const double *x, double *y)
{
    apply_standard(kernels().sinh, n, x, y, standard_part);
}

void vecmath_cosh(size_t n, const double *x, double *y)
{
    apply_standard(kernels().cosh, n, x, y, standard_part);
}

void vecmath_sincos(size_t n, const double *x, double *s, double *c)
{
    apply_standard(kernels().sincos, n, x, s, c, standard_part);
}

void vecmath_atan2(size_t n, const double *y, const double *x, double *out)
{
    apply_standard(kernels().atan2, n, y, x, out, standard_part);
}

void vecmath_expm1(size_t n, const double *x, double *y)
{
    apply_standard(kernels().expm1, n, x, y, standard_part);
}

void vecmath_atan(size_t n, const double *x, double *y)
{
    apply_standard(kernels().atan, n, x, y, standard_part);
}

void vecmath_exp2(size_t n, const double *x, double *y)
{
    apply_standard(kernels().exp2, n, x, y, standard_part);
}

void vecmath_tanh(size_t n, const double *x, double *y)
{
    apply_standard(kernels().tanh, n, x, y, standard_part);
}

void vecmath_cbrt(size_t n, const double *x, double *y)
{
    apply_standard(kernels().cbrt, n, x, y, standard_part);
}

void vecmath_asin(size_t n, const double *x, double *y)
{
    apply_standard(kernels().asin, n, x, y, standard_part);
}

void vecmath_acos(size_t n, const double *x, double *y)
{
    apply_standard(kernels().acos, n, x, y, standard_part);
}

void vecmath_hypot(size_t n, const double *x, const double *y, double *out)
{
    apply_standard(kernels().hypot, n, x, y, out, standard_part);
}

void vecmath_tan(size_t n, const double *x, double *y)
{
    apply_standard(kernels().tan, n, x, y, standard_part);
}

void vecmath_acosh(size_t n, const double *x, double *y)
{
    apply_standard(kernels().acosh, n, x, y, standard_part);
}

void vecmath_atanh(size_t n, const double *x, double *y)
{
    apply_standard(kernels().atanh, n, x, y, standard_part);
}

void vecmath_asinh(size_t n, const double *x, double *y)
{
    apply_standard(kernels().asinh, n, x, y, standard_part);
}

} // extern "C"
