/*
 * vecmath: element-wise operations on vectors of real or complex doubles.
 *
 * A vector is a plain array with no header: its data pointer, type code and
 * element count travel as three arguments. Every operation returns a new,
 * zero-filled block from mem_alloc that the caller owns (release it with
 * mem_free), and writes the result's length and type code through its two
 * out-parameters before it computes anything. A null result means an empty
 * input (out-length 0) or, for vec_decibel, vec_log10 and vec_ln only, an
 * argument out of range (out-length non-zero; one line went to error_stream).
 *
 * At the end, the standard functions (vecmath_exp and the others): the
 * correctly rounded elementary functions over the caller's arrays.
 *
 * Valid C99 and C++.
 */
#ifndef VECMATH_VECMATH_H
#define VECMATH_VECMATH_H

#include <stddef.h>
#include <stdint.h>
#include <stdio.h>

/* The library's version (the same as the CMake package's). */
#define VECMATH_VERSION_MAJOR 1
#define VECMATH_VERSION_MINOR 1
#define VECMATH_VERSION_PATCH 0

#ifdef __cplusplus
extern "C" {
#endif

/* Symbols of the public API; hidden-by-default shared builds export only these. */
#ifndef VECMATH_API
#if defined(VECMATH_SHARED_BUILD) && defined(__GNUC__)
#define VECMATH_API __attribute__((visibility("default")))
#else
#define VECMATH_API
#endif
#endif

/* Type codes (16-bit signed): how the elements of a vector are laid out. */
#define VT_REAL ((int16_t)1)    /* one double per element, 8 bytes */
#define VT_COMPLEX ((int16_t)2) /* one complex_value per element, 16 bytes */

/* One complex number: real part, then imaginary part, no gap. */
typedef struct complex_value {
    double re;
    double im;
} complex_value;

#ifdef __cplusplus
static_assert(sizeof(complex_value) == 16, "complex_value must be two packed doubles");
#else
/* C99 has no _Static_assert: a negative array size stops the build instead. */
typedef char vecmath_complex_value_is_16_bytes[(sizeof(complex_value) == 16) ? 1 : -1];
#endif

/*
 * The signature of every operation:
 * (data, type, length, out_length, out_type) -> new result block or null.
 */
typedef void *vector_op(const void *data, int16_t type, int32_t length, int32_t *out_length,
                        int16_t *out_type);

/* Library-wide settings, written directly by client code. */
/* Non-zero: vec_phase answers, and vec_sin/vec_cos take, angles in degrees. Starts at 0. */
extern VECMATH_API uint8_t angles_in_degrees;
/* Receives the range-error line of vec_decibel, vec_log10 and vec_ln. Starts null. */
extern VECMATH_API FILE *error_stream;

/*
 * Memory services. Sizes are signed 32-bit byte counts. None of them returns
 * on failure: the line "malloc: Internal Error: can't allocate N bytes. \n"
 * (or "realloc: ...") goes to standard error and the process exits with 1.
 */
VECMATH_API void *mem_alloc(int32_t size);                /* zero-filled; null for 0 */
VECMATH_API void *mem_realloc(void *block, int32_t size); /* null for 0 (block freed) */
VECMATH_API void mem_free(void *block);                   /* null is ignored */

/*
 * The operations. Each computes result element i from input element i alone,
 * by the rule given with it; a part of a result that a rule does not write is
 * +0.0 (the zero fill). Only VT_COMPLEX selects the complex reading, except in
 * vec_magnitude, where only VT_REAL selects the real one. Angles are radians,
 * or degrees while angles_in_degrees is set (radians to degrees: divided by pi,
 * then times 180; degrees to radians: times pi, then divided by 180).
 *
 * NaN results are the same bits on every machine: an input NaN comes back
 * quieted (0x0008000000000000 set) with its sign and payload, the real part's
 * when both parts of a complex element are NaN; a NaN made from an element
 * without one (sin inf, 0 * inf in complex exp) is +NaN 0x7FF8000000000000.
 * The copies (real and imaginary part, times j, real magnitude) return a NaN
 * as it is.
 */

/* Component operations: no domain test, no messages. */

/* real x: -x when x < 0, else x (-0.0 and NaN pass unchanged);
   other codes, read as complex: sqrt(im*im + re*re), unscaled. */
VECMATH_API vector_op vec_magnitude;
/* complex: atan2(im, re), in degrees while angles_in_degrees; other codes: 0.0. */
VECMATH_API vector_op vec_phase;
/* complex: (-im, re); other codes: (0.0, x). Always a complex result. */
VECMATH_API vector_op vec_times_j;
/* complex: re; other codes: x. */
VECMATH_API vector_op vec_real_part;
/* complex: im; other codes: 0.0. */
VECMATH_API vector_op vec_imag_part;
/* 1.0 when re (or x) > 0, else 0.0; NaN gives 0.0. */
VECMATH_API vector_op vec_positive;

/*
 * Logarithmic operations: the only ones with a domain test. The first element
 * outside the domain ends the call: one line "Error: argument out of range for
 * NAME
" on error_stream (standard error while it is null), the partial block
 * released, a null result (out-length and out-type as for a success).
 * S below is the largest finite float, 3.4028234663852886e38, so a zero gives
 * a finite value, not -inf.
 */

/* NAME "db": 20*log10(x) for x > 0, on the value itself (real) or on the
   unscaled modulus (complex); always a real result. 0, -0, negatives, NaN and
   a modulus that underflows to 0 are out of range. */
VECMATH_API vector_op vec_decibel;
/* NAME "log"; L = log10 below. */
VECMATH_API vector_op vec_log10;
/* NAME "ln"; L = the natural logarithm. For both:
   real x >= 0: L(x), and -L(S) for either zero; negatives and NaN are out of
   range. complex: (L(|z|), atan2(im, re)), the angle in radians in both (never
   divided by ln 10, never in degrees); |z| = 0 gives (-L(S), +0) whatever the
   signs of the parts; a NaN in either part is out of range. */
VECMATH_API vector_op vec_ln;

/* Exponential and square root: no domain test, no messages. */

/* real x (any code but 2): exp(x). complex x + iy: e = exp(x) once, then
   (cos(y)*e, sin(y)*e), y in radians always; 1000 + 0i gives +inf + NaN i. */
VECMATH_API vector_op vec_exp;
/* real input: a real result unless an element is strictly below zero (-0 and
   NaN are not), then complex: sqrt(-x) in im for x < 0, sqrt(x) in re
   otherwise. Codes other than 1 and 2 are read as real and always give a
   complex result. complex: the square root whose real part is not negative,
   except when re >= 0 and im < 0, where its negative is returned: 3 - 4i
   gives -2 + i, and -2i gives -1 + i. */
VECMATH_API vector_op vec_sqrt;

/* Sine and cosine: no domain test, no messages; infinities and NaN go to
   the functions as they are. Each part of an element is first converted
   to radians while angles_in_degrees (the part that goes to sinh and cosh
   too). real x (any code but 2): sin(x), cos(x).
   vec_sin complex a + ib: (sin a * cosh b, cos a * sinh b).
   vec_cos complex a + ib: (cos a * cosh b, (-sin a) * sinh b), so 0 + i
   gives cosh 1 - 0i. */
VECMATH_API vector_op vec_sin;
VECMATH_API vector_op vec_cos;

/*
 * Caller-provided results: each operation again, writing its result into
 * `out`, `length` elements of `out_type` that the caller owns, with no
 * allocation and no zero fill. The same rule and the same bits as the
 * operation. Only the input codes VT_REAL and VT_COMPLEX are accepted.
 *
 * `out` may be `data` itself when the result's elements have the input's
 * size (real to real, complex to complex): the result then replaces the
 * input. Every other overlap of the input's bytes and the result's is
 * refused, `out` == `data` included when the sizes differ (vec_magnitude,
 * vec_phase, vec_real_part, vec_imag_part, vec_positive and vec_decibel of
 * complex input, vec_times_j of real input, vec_sqrt of real input with an
 * element below zero).
 *
 * Returns VEC_INTO_OK; or one of these, tested in this order, and then
 * nothing was written (and the input was read only by vec_sqrt_into of real
 * input, to settle the result type):
 *   VEC_INTO_BAD_LENGTH   a negative length;
 *   VEC_INTO_WRONG_TYPE   an input code other than VT_REAL and VT_COMPLEX,
 *                         or an out_type that is not the result type the
 *                         rule gives for this input;
 *   VEC_INTO_NULL_OUTPUT  a null `out` with a length above 0 (a length of
 *                         0 writes nothing and returns VEC_INTO_OK);
 *   VEC_INTO_OVERLAP      `out` overlaps `data` other than as above;
 * or, for vec_decibel_into, vec_log10_into and vec_ln_into,
 * VEC_INTO_RANGE_ERROR: one line went to error_stream, and the contents of
 * `out` are unspecified, except in place: then the input is left as it was
 * (in place, every element is tested against the domain before the first
 * is overwritten).
 */
#define VEC_INTO_OK 0
#define VEC_INTO_RANGE_ERROR 1
#define VEC_INTO_WRONG_TYPE (-1)
#define VEC_INTO_BAD_LENGTH (-2)
#define VEC_INTO_NULL_OUTPUT (-3)
#define VEC_INTO_OVERLAP (-4)

typedef int32_t vector_into_op(const void *data, int16_t type, int32_t length, void *out,
                               int16_t out_type);

VECMATH_API vector_into_op vec_magnitude_into;
VECMATH_API vector_into_op vec_phase_into;
VECMATH_API vector_into_op vec_times_j_into;
VECMATH_API vector_into_op vec_real_part_into;
VECMATH_API vector_into_op vec_imag_part_into;
VECMATH_API vector_into_op vec_positive_into;
VECMATH_API vector_into_op vec_decibel_into;
VECMATH_API vector_into_op vec_log10_into;
VECMATH_API vector_into_op vec_ln_into;
VECMATH_API vector_into_op vec_exp_into;
VECMATH_API vector_into_op vec_sqrt_into; /* real input: VT_COMPLEX when an element is below zero */
VECMATH_API vector_into_op vec_sin_into;
VECMATH_API vector_into_op vec_cos_into;

/*
 * The standard functions: y[i] = f(x[i]) for i in [0, n), correctly rounded
 * to nearest for every input, the same bits on every machine. No settings
 * apply (radians always) and there is no domain test: special values are
 * those of C99 Annex F (log(+-0) = -inf, log(x < 0) = NaN, exp(-inf) = +0,
 * overflow gives +inf, sin(+-inf) = NaN, atan2 of signed zeros and
 * infinities). NaN results follow the rule above: an input NaN comes back
 * quieted with its sign and payload (atan2: y's when both are NaN), a NaN
 * made from a number is 0x7FF8000000000000.
 *
 * Any n; n = 0 reads and writes nothing, and the pointers may then be null.
 * An output may be an input itself (the result replaces it); no other
 * overlap of an output with an input, or of s with c, is allowed. errno is
 * never set; the floating-point exception flags are unspecified afterwards.
 */
VECMATH_API void vecmath_exp(size_t n, const double *x, double *y);
VECMATH_API void vecmath_log(size_t n, const double *x, double *y);
VECMATH_API void vecmath_log10(size_t n, const double *x, double *y);
VECMATH_API void vecmath_sin(size_t n, const double *x, double *y);
VECMATH_API void vecmath_cos(size_t n, const double *x, double *y);
VECMATH_API void vecmath_sinh(size_t n, const double *x, double *y);
VECMATH_API void vecmath_cosh(size_t n, const double *x, double *y);
/* s[i] = sin(x[i]), c[i] = cos(x[i]). */
VECMATH_API void vecmath_sincos(size_t n, const double *x, double *s, double *c);
/* out[i] = atan2(y[i], x[i]), in [-pi, pi]. */
VECMATH_API void vecmath_atan2(size_t n, const double *y, const double *x, double *out);
/* The base-2 logarithm: log2(2^k) = k exactly, log2(+-0) = -inf. */
VECMATH_API void vecmath_log2(size_t n, const double *x, double *y);
/* log(1 + x[i]), accurate for tiny x: log1p(+-0) = +-0, log1p(-1) = -inf,
   log1p(x < -1) = NaN. */
VECMATH_API void vecmath_log1p(size_t n, const double *x, double *y);
/* y[i] = e^x[i] - 1, accurate near 0: expm1(+-0) = +-0, expm1(-inf) = -1. */
VECMATH_API void vecmath_expm1(size_t n, const double *x, double *y);
/* y[i] = atan(x[i]), in [-pi/2, pi/2]. */
VECMATH_API void vecmath_atan(size_t n, const double *x, double *y);
/* y[i] = 2^x[i]: exact for integers, 2^-1074 at -1074, +0 from -1075 down. */
VECMATH_API void vecmath_exp2(size_t n, const double *x, double *y);
/* y[i] = tanh(x[i]): tanh(+-0) = +-0, tanh(+-inf) = +-1. */
VECMATH_API void vecmath_tanh(size_t n, const double *x, double *y);
/* y[i] = cbrt(x[i]), the real cube root: odd, cbrt(+-0) = +-0, cbrt(+-inf) = +-inf,
   exact for exact cubes. */
VECMATH_API void vecmath_cbrt(size_t n, const double *x, double *y);
/* y[i] = asin(x[i]), in [-pi/2, pi/2]; NaN for |x[i]| > 1. */
VECMATH_API void vecmath_asin(size_t n, const double *x, double *y);
/* y[i] = acos(x[i]), in [0, pi]; NaN for |x[i]| > 1. */
VECMATH_API void vecmath_acos(size_t n, const double *x, double *y);
/* out[i] = sqrt(x[i]^2 + y[i]^2) with no spurious overflow or underflow:
   hypot(+-inf, y) = +inf even for a NaN y, hypot(x, +-0) = |x|. */
VECMATH_API void vecmath_hypot(size_t n, const double *x, const double *y, double *out);
/* y[i] = tan(x[i]). */
VECMATH_API void vecmath_tan(size_t n, const double *x, double *y);
/* y[i] = acosh(x[i]), x[i] >= 1: acosh(1) = +0, acosh(+inf) = +inf; NaN for x[i] < 1. */
VECMATH_API void vecmath_acosh(size_t n, const double *x, double *y);
/* y[i] = atanh(x[i]): odd, atanh(+-0) = +-0, atanh(+-1) = +-inf; NaN for |x[i]| > 1. */
VECMATH_API void vecmath_atanh(size_t n, const double *x, double *y);
/* y[i] = asinh(x[i]): asinh(+-0) = +-0, asinh(+-inf) = +-inf. */
VECMATH_API void vecmath_asinh(size_t n, const double *x, double *y);

#ifdef __cplusplus
}
#endif

#endif /* VECMATH_VECMATH_H */
