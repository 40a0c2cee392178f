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
 * Valid C99 and C++.
 */
#ifndef VECMATH_VECMATH_H
#define VECMATH_VECMATH_H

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
#  if defined(VECMATH_SHARED_BUILD) && defined(__GNUC__)
#    define VECMATH_API __attribute__((visibility("default")))
#  else
#    define VECMATH_API
#  endif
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
typedef void *vector_op(const void *data, int16_t type, int32_t length,
                        int32_t *out_length, int16_t *out_type);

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
VECMATH_API void *mem_alloc(int32_t size);                 /* zero-filled; null for 0 */
VECMATH_API void *mem_realloc(void *block, int32_t size);  /* null for 0 (block freed) */
VECMATH_API void mem_free(void *block);                     /* null is ignored */

/* Component operations. */
VECMATH_API vector_op vec_magnitude; /* |z|; real: sign flipped when below zero */
VECMATH_API vector_op vec_phase;     /* atan2(im, re), degrees while angles_in_degrees; real: 0 */
VECMATH_API vector_op vec_times_j;   /* z * j = (-im, re); real x gives (0, x) */
VECMATH_API vector_op vec_real_part; /* re; real: x */
VECMATH_API vector_op vec_imag_part; /* im; real: 0 */
VECMATH_API vector_op vec_positive;  /* 1.0 when re (or x) > 0, else 0.0 */

/* Logarithmic operations: the only ones that report a range error. */
VECMATH_API vector_op vec_decibel;   /* 20 log10 |z|, always real */
VECMATH_API vector_op vec_log10;     /* common logarithm; complex: (log10 |z|, arg z) */
VECMATH_API vector_op vec_ln;        /* natural logarithm; complex: (ln |z|, arg z) */

/* Exponential and square root. */
VECMATH_API vector_op vec_exp;       /* e^z */
VECMATH_API vector_op vec_sqrt;      /* square root; real input with a negative element gives complex */

/* Trigonometric operations (angles in degrees while angles_in_degrees). */
VECMATH_API vector_op vec_sin;
VECMATH_API vector_op vec_cos;

#ifdef __cplusplus
}
#endif

#endif /* VECMATH_VECMATH_H */
