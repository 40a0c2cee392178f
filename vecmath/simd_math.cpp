// The transcendental loops of the VECMATH_SIMD_MATH build. Each loop works a
// block of elements at a time: the parts are gathered into small arrays with
// the same element rules as the scalar build (modulus, degree conversion,
// domain test), SLEEF's 1-ulp (u10) vector functions run over the arrays,
// and the results are combined and stored with plain loops. Like kernels.cpp
// this file is compiled once per instruction-set level, into the namespace
// VECMATH_KERNEL_NAMESPACE names, and picks SLEEF's functions of that level.
#include "operation.h"
#include "simd_math.h"

#include <immintrin.h>
#include <sleef.h>

#include <cmath>

#ifndef VECMATH_KERNEL_NAMESPACE
#error "simd_math.cpp is compiled with -DVECMATH_KERNEL_NAMESPACE=level_<name>"
#endif

namespace vecmath_detail {
namespace VECMATH_KERNEL_NAMESPACE {
namespace {

// SLEEF's functions for the vector width of this level.
#if defined(__AVX512F__)
using vec = __m512d;
vec load(const double *p) { return _mm512_loadu_pd(p); }
void store(double *p, vec v) { _mm512_storeu_pd(p, v); }
vec exp_of(vec x) { return Sleef_expd8_u10avx512f(x); }
vec log_of(vec x) { return Sleef_logd8_u10avx512f(x); }
vec log10_of(vec x) { return Sleef_log10d8_u10avx512f(x); }
vec sin_of(vec x) { return Sleef_sind8_u10avx512f(x); }
vec cos_of(vec x) { return Sleef_cosd8_u10avx512f(x); }
vec sinh_of(vec x) { return Sleef_sinhd8_u10avx512f(x); }
vec cosh_of(vec x) { return Sleef_coshd8_u10avx512f(x); }
vec atan2_of(vec y, vec x) { return Sleef_atan2d8_u10avx512f(y, x); }
#elif defined(__AVX2__)
using vec = __m256d;
vec load(const double *p) { return _mm256_loadu_pd(p); }
void store(double *p, vec v) { _mm256_storeu_pd(p, v); }
vec exp_of(vec x) { return Sleef_expd4_u10avx2(x); }
vec log_of(vec x) { return Sleef_logd4_u10avx2(x); }
vec log10_of(vec x) { return Sleef_log10d4_u10avx2(x); }
vec sin_of(vec x) { return Sleef_sind4_u10avx2(x); }
vec cos_of(vec x) { return Sleef_cosd4_u10avx2(x); }
vec sinh_of(vec x) { return Sleef_sinhd4_u10avx2(x); }
vec cosh_of(vec x) { return Sleef_coshd4_u10avx2(x); }
vec atan2_of(vec y, vec x) { return Sleef_atan2d4_u10avx2(y, x); }
#else
using vec = __m128d;
vec load(const double *p) { return _mm_loadu_pd(p); }
void store(double *p, vec v) { _mm_storeu_pd(p, v); }
vec exp_of(vec x) { return Sleef_expd2_u10sse2(x); }
vec log_of(vec x) { return Sleef_logd2_u10sse2(x); }
vec log10_of(vec x) { return Sleef_log10d2_u10sse2(x); }
vec sin_of(vec x) { return Sleef_sind2_u10sse2(x); }
vec cos_of(vec x) { return Sleef_cosd2_u10sse2(x); }
vec sinh_of(vec x) { return Sleef_sinhd2_u10sse2(x); }
vec cosh_of(vec x) { return Sleef_coshd2_u10sse2(x); }
vec atan2_of(vec y, vec x) { return Sleef_atan2d2_u10sse2(y, x); }
#endif

constexpr int32_t lanes = sizeof(vec) / sizeof(double);

// Elements per block: a multiple of every width; the arrays of one block stay
// in the first-level cache.
constexpr int32_t block = 128;

struct block_array {
    double at[block];
};

// out := f(in) over a whole block. The slots past a short last block hold
// zeros (see gather), which every function takes without harm.
template <class F> void over_block(F f, const block_array &in, block_array &out)
{
    for (int32_t i = 0; i < block; i += lanes)
        store(out.at + i, f(load(in.at + i)));
}

template <class F>
void over_block(F f, const block_array &y, const block_array &x, block_array &out)
{
    for (int32_t i = 0; i < block; i += lanes)
        store(out.at + i, f(load(y.at + i), load(x.at + i)));
}

// Runs body(start, count) for consecutive blocks covering [0, n); stops and
// returns false as soon as body does.
template <class Body> bool each_block(int32_t n, Body body)
{
    for (int32_t start = 0; start < n; start += block)
        if (!body(start, n - start < block ? n - start : block))
            return false;
    return true;
}

// a[i] := part(element i) for the count elements of the block, zeros after.
template <class In, class Part>
void gather(const In *in, int32_t count, block_array &a, Part part)
{
    for (int32_t i = 0; i < count; ++i)
        a.at[i] = part(in[i]);
    for (int32_t i = count; i < block; ++i)
        a.at[i] = 0.0;
}

// Whether test holds for the first count values of a block. The failures
// are ORed as integers, not bools, so that the loop vectorises.
template <class Test> bool all_pass(const block_array &a, int32_t count, Test test)
{
    int32_t failed = 0;
    for (int32_t i = 0; i < count; ++i)
        failed |= test(a.at[i]) ? 0 : 1;
    return failed == 0;
}

// Calls run(rule) with the angle conversion of the current unit, read once
// per call (the library is single-threaded, and nothing else can change the
// setting during a call).
template <class Run> void with_angle_rule(Run run)
{
    if (angles_in_degrees != 0)
        run([](double v) { return radians_from_degrees(v); });
    else
        run([](double v) { return v; });
}

// --- phase ------------------------------------------------------------------

void phase_complex(const complex_value *in, double *out, int32_t n)
{
    const bool degrees = angles_in_degrees != 0;
    block_array y, x, r;
    each_block(n, [&](int32_t start, int32_t count) {
        gather(in + start, count, y, [](complex_value z) { return z.im; });
        gather(in + start, count, x, [](complex_value z) { return z.re; });
        over_block(atan2_of, y, x, r);
        for (int32_t i = 0; i < count; ++i)
            out[start + i] = degrees ? degrees_from_radians(r.at[i]) : r.at[i];
        return true;
    });
}

// --- logarithms -------------------------------------------------------------

// The negated logarithms of S, the largest finite float, that stand in for
// the logarithm of an exact zero (the platform's values, not SLEEF's).
const double zero_substitute_base = 3.4028234663852886e38;

// vec_decibel: 20 * log10(v) where v > 0 for every v of the block.
template <class In, class Value>
bool decibel(const In *in, double *out, int32_t n, Value value)
{
    block_array v, r;
    return each_block(n, [&](int32_t start, int32_t count) {
        gather(in + start, count, v, value);
        if (!all_pass(v, count, [](double t) { return t > 0; }))
            return false;
        over_block(log10_of, v, r);
        for (int32_t i = 0; i < count; ++i)
            out[start + i] = 20.0 * r.at[i];
        return true;
    });
}

bool decibel_real(const double *in, double *out, int32_t n)
{
    return decibel(in, out, n, [](double x) { return x; });
}

bool decibel_complex(const complex_value *in, double *out, int32_t n)
{
    return decibel(in, out, n, modulus_of);
}

// vec_log10 and vec_ln of reals: x >= 0, and -L(S) for either zero.
template <class Log> bool real_logarithm(Log log, double substitute, const double *in, double *out,
                                         int32_t n)
{
    block_array x, r;
    return each_block(n, [&](int32_t start, int32_t count) {
        gather(in + start, count, x, [](double v) { return v; });
        if (!all_pass(x, count, [](double t) { return t >= 0; }))
            return false;
        over_block(log, x, r);
        for (int32_t i = 0; i < count; ++i)
            out[start + i] = x.at[i] == 0 ? substitute : r.at[i];
        return true;
    });
}

// Complex: (L(|z|), atan2(im, re)); a zero modulus gives (-L(S), +0) and a
// NaN modulus is outside the domain.
template <class Log> bool complex_logarithm(Log log, double substitute, const complex_value *in,
                                            complex_value *out, int32_t n)
{
    block_array m, y, x, logs, angles;
    return each_block(n, [&](int32_t start, int32_t count) {
        gather(in + start, count, m, modulus_of);
        if (!all_pass(m, count, [](double t) { return t >= 0; }))
            return false;
        gather(in + start, count, y, [](complex_value z) { return z.im; });
        gather(in + start, count, x, [](complex_value z) { return z.re; });
        over_block(log, m, logs);
        over_block(atan2_of, y, x, angles);
        for (int32_t i = 0; i < count; ++i)
            out[start + i] = m.at[i] == 0 ? complex_value{substitute, 0.0}
                                          : complex_value{logs.at[i], angles.at[i]};
        return true;
    });
}

bool log10_real(const double *in, double *out, int32_t n)
{
    return real_logarithm(log10_of, -std::log10(zero_substitute_base), in, out, n);
}

bool ln_real(const double *in, double *out, int32_t n)
{
    return real_logarithm(log_of, -std::log(zero_substitute_base), in, out, n);
}

bool log10_complex(const complex_value *in, complex_value *out, int32_t n)
{
    return complex_logarithm(log10_of, -std::log10(zero_substitute_base), in, out, n);
}

bool ln_complex(const complex_value *in, complex_value *out, int32_t n)
{
    return complex_logarithm(log_of, -std::log(zero_substitute_base), in, out, n);
}

// --- exponential --------------------------------------------------------------

// out[i] := f(part(in[i])) for a function of one double per element.
template <class In, class F, class Part>
void real_function(F f, const In *in, double *out, int32_t n, Part part)
{
    block_array x, r;
    each_block(n, [&](int32_t start, int32_t count) {
        gather(in + start, count, x, part);
        over_block(f, x, r);
        for (int32_t i = 0; i < count; ++i)
            out[start + i] = r.at[i];
        return true;
    });
}

void exp_real(const double *in, double *out, int32_t n)
{
    real_function(exp_of, in, out, n, [](double x) { return x; });
}

// e = exp(re) once, then (cos(im) * e, sin(im) * e), im in radians always.
void exp_complex(const complex_value *in, complex_value *out, int32_t n)
{
    block_array x, y, e, c, s;
    each_block(n, [&](int32_t start, int32_t count) {
        gather(in + start, count, x, [](complex_value z) { return z.re; });
        gather(in + start, count, y, [](complex_value z) { return z.im; });
        over_block(exp_of, x, e);
        over_block(cos_of, y, c);
        over_block(sin_of, y, s);
        for (int32_t i = 0; i < count; ++i)
            out[start + i] = complex_value{c.at[i] * e.at[i], s.at[i] * e.at[i]};
        return true;
    });
}

// --- sine and cosine ----------------------------------------------------------

void sin_real(const double *in, double *out, int32_t n)
{
    with_angle_rule([&](auto angle) { real_function(sin_of, in, out, n, angle); });
}

void cos_real(const double *in, double *out, int32_t n)
{
    with_angle_rule([&](auto angle) { real_function(cos_of, in, out, n, angle); });
}

// sin(a), cos(a), sinh(b), cosh(b) of each element's converted parts, then
// combine(those four) as the result element.
template <class Combine>
void circular_complex(const complex_value *in, complex_value *out, int32_t n, Combine combine)
{
    block_array a, b, sa, ca, sb, cb;
    with_angle_rule([&](auto angle) {
        each_block(n, [&](int32_t start, int32_t count) {
            gather(in + start, count, a, [angle](complex_value z) { return angle(z.re); });
            gather(in + start, count, b, [angle](complex_value z) { return angle(z.im); });
            over_block(sin_of, a, sa);
            over_block(cos_of, a, ca);
            over_block(sinh_of, b, sb);
            over_block(cosh_of, b, cb);
            for (int32_t i = 0; i < count; ++i)
                out[start + i] = combine(sa.at[i], ca.at[i], sb.at[i], cb.at[i]);
            return true;
        });
    });
}

void sin_complex(const complex_value *in, complex_value *out, int32_t n)
{
    circular_complex(in, out, n, [](double sa, double ca, double sb, double cb) {
        return complex_value{sa * cb, ca * sb};
    });
}

void cos_complex(const complex_value *in, complex_value *out, int32_t n)
{
    circular_complex(in, out, n, [](double sa, double ca, double sb, double cb) {
        return complex_value{ca * cb, -sa * sb};
    });
}

} // namespace

extern const math_table math = {
    phase_complex, decibel_real, decibel_complex, log10_real, log10_complex, ln_real,
    ln_complex,    exp_real,     exp_complex,     sin_real,   sin_complex,   cos_real,
    cos_complex,
};

} // namespace VECMATH_KERNEL_NAMESPACE
} // namespace vecmath_detail
