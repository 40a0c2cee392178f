// The skeleton every operation shares, and the element rules that more than
// one operation family uses. Internal to the library.
#ifndef VECMATH_OPERATION_H
#define VECMATH_OPERATION_H

#include "nan.h"

#include <vecmath/vecmath.h>

#include <cmath>
#include <cstdint>

// Results are defined bit for bit by the per-element rules; these modes
// reassociate, contract or drop NaN and signed-zero handling.
#if defined(__FAST_MATH__)
#error "vecmath must not be built with -ffast-math: its results are defined bit for bit"
#endif
#if defined(__FINITE_MATH_ONLY__) && __FINITE_MATH_ONLY__
#error "vecmath must not be built with -ffinite-math-only: infinities and NaN are valid elements"
#endif

namespace vecmath_detail {

// Allocates the zero-filled result block for `length` elements of
// `element_bytes` each. A negative length or a block over 2^31 - 1 bytes
// ends the process through the allocation-failure path, showing the true
// byte count, so no size ever wraps.
void *alloc_result_block(int32_t length, int32_t element_bytes);

// Writes the range-error line for `short_name` to error_stream (standard
// error while it is still null).
void report_range_error(const char *short_name);

template <class T> struct result_type_of;
template <> struct result_type_of<double> {
    static constexpr int16_t value = VT_REAL;
};
template <> struct result_type_of<complex_value> {
    static constexpr int16_t value = VT_COMPLEX;
};

// Where the result of the call in progress on this thread goes: null, the
// usual case, asks mem_alloc for a new zero-filled block; the caller-provided
// entry points (vec_*_into, into.cpp) point it at the caller's memory, which
// is neither zero-filled nor ever released here, for the length of one call.
struct provided_result {
    void *block;
    int16_t type;
};
provided_result &provided_result_of_this_thread();

// Obtains the result block of `length` elements of Out, then writes the
// out-length and out-type; nothing has been computed yet. A new block stays
// zero until a pass writes it; a provided one holds the caller's bytes.
template <class Out> Out *begin_result(int32_t length, int32_t *out_length, int16_t *out_type)
{
    const provided_result &provided = provided_result_of_this_thread();
    void *block = provided.block;
    if (block == nullptr)
        block = alloc_result_block(length, static_cast<int32_t>(sizeof(Out)));
    else if (provided.type != result_type_of<Out>::value)
        __builtin_trap(); // into.cpp checked the type against the rules: never reached
    *out_length = length;
    *out_type = result_type_of<Out>::value;
    return static_cast<Out *>(block);
}

// The same, for the rules whose result is all zeros (the zero fill): a
// provided block is cleared.
template <class Out> Out *begin_zero_result(int32_t length, int32_t *out_length, int16_t *out_type)
{
    Out *out = begin_result<Out>(length, out_length, out_type);
    if (provided_result_of_this_thread().block != nullptr && length > 0)
        __builtin_memset(out, 0, sizeof(Out) * static_cast<size_t>(length));
    return out;
}

// Gives up the block of a call that ends with a range error: a new block is
// released, a provided one stays the caller's.
inline void release_result(void *block)
{
    if (block != provided_result_of_this_thread().block)
        mem_free(block);
}

// One ascending pass: result element i := rule(input element i).
template <class In, class Out, class Rule>
void *map_each(const void *data, int32_t length, int32_t *out_length, int16_t *out_type, Rule rule)
{
    Out *out = begin_result<Out>(length, out_length, out_type);
    const In *in = static_cast<const In *>(data);
    for (int32_t i = 0; i < length; ++i)
        out[i] = rule(in[i]);
    return out;
}

// One ascending pass that stops at the first element outside the domain:
// rule(input, result) returns false there. Then the range-error line is
// written once, the partial block is released and the result is null; the
// out-length and out-type keep the values a success would have had.
template <class In, class Out, class Rule>
void *map_each_in_domain(const char *short_name, const void *data, int32_t length,
                         int32_t *out_length, int16_t *out_type, Rule rule)
{
    Out *out = begin_result<Out>(length, out_length, out_type);
    const In *in = static_cast<const In *>(data);
    for (int32_t i = 0; i < length; ++i) {
        if (!rule(in[i], out[i])) {
            report_range_error(short_name);
            release_result(out);
            return nullptr;
        }
    }
    return out;
}

// One pass by a kernel (kernels.h) over the whole vector.
template <class In, class Out>
void *map_with(const void *data, int32_t length, int32_t *out_length, int16_t *out_type,
               void (*kernel)(const In *, Out *, int32_t))
{
    Out *out = begin_result<Out>(length, out_length, out_type);
    kernel(static_cast<const In *>(data), out, length);
    return out;
}

// One pass by a kernel that returns false at an element outside the domain:
// then, as in map_each_in_domain, one range-error line and a null result.
template <class In, class Out>
void *map_with_in_domain(const char *short_name, const void *data, int32_t length,
                         int32_t *out_length, int16_t *out_type,
                         bool (*kernel)(const In *, Out *, int32_t))
{
    Out *out = begin_result<Out>(length, out_length, out_type);
    if (kernel(static_cast<const In *>(data), out, length))
        return out;
    report_range_error(short_name);
    release_result(out);
    return nullptr;
}

// The element rules below have internal linkage: kernels.cpp is compiled
// once per instruction-set level, and a shared out-of-line copy of a rule
// built for a wider level must never be what a baseline caller runs.
namespace {

// |z| without scaling: the square of im first, then the square of re added.
// Overflows to +inf past about 1.34e154 and underflows to 0 below 1.5e-154.
// A NaN part gives NaN (inf and NaN too): which one is the processor's
// choice here, nan.h's where the modulus is a result (kernels.cpp).
inline double modulus_of(complex_value z) { return std::sqrt(z.im * z.im + z.re * z.re); }

inline constexpr double pi = 3.141592653589793;

// S, the largest finite float: the logarithms of a zero are -L(S).
inline constexpr double zero_substitute_base = 3.4028234663852886e38; // (2 - 2^-23) * 2^127

// What a zero gives: -L(S), correctly rounded, for the natural and the common
// logarithm (constants, so no call needs to compute them; the logarithms'
// tests check them against the functions).
inline constexpr double ln_zero_substitute = -0x1.62e42feba39efp+6;    // -88.722839052068352
inline constexpr double log10_zero_substitute = -0x1.344135067e309p+5; // -38.531839419103626

// The domains of the logarithmic operations, each test written once: a real
// element, or the unscaled modulus of a complex one, is inside when
//   ln, log10: x >= 0 (negatives and NaN are out; zeros take -L(S))
//   db:        x > 0
inline bool in_logarithm_domain(double x) { return x >= 0; }
inline bool in_decibel_domain(double x) { return x > 0; }

// Radians to degrees: divide by pi first, then multiply by 180 (the factor
// 180/pi is never formed; it would change the last bit of many angles). A
// NaN comes through as itself, quieted (nan.h), on every machine.
inline double degrees_from_radians(double r) { return settled((r / pi) * 180.0, r); }

// Degrees to radians: multiply by pi first, then divide by 180; a NaN as above.
inline double radians_from_degrees(double v) { return settled((v * pi) / 180.0, v); }

} // namespace

} // namespace vecmath_detail

#endif // VECMATH_OPERATION_H
