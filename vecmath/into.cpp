// The caller-provided forms of the operations (vec_*_into): the operation
// itself runs, with its result block replaced by the caller's memory for the
// call (operation.h, begin_result). So the same loops give the same bits, and
// nothing is allocated or zero-filled. Before the call, the input type code,
// the caller's element type (against the result type the operation's rule
// gives for this input), the output pointer and the overlap of the two byte
// ranges are checked: on a refusal nothing is written. The one overlap
// allowed is the exact one of an operation whose elements keep their size:
// in place, through a buffer of this file's own.
#include "kernels.h"
#include "operation.h"

#include <cstdint>
#include <cstring>

using namespace vecmath_detail;

namespace {

// The block of the call in progress on this thread (operation.h). Defined
// and used in this file alone: the library's other files reach it through
// the function below.
thread_local provided_result provided = {nullptr, 0};

// Whether every element (real input), or the modulus of every element
// (complex input), is inside a logarithmic operation's domain: the test the
// operation itself makes (operation.h). No early exit, as it rarely fails.
template <bool (*inside)(double)> bool all_inside(const void *data, int16_t type, int32_t length)
{
    int32_t outside = 0;
    if (type == VT_COMPLEX) {
        const complex_value *in = static_cast<const complex_value *>(data);
        for (int32_t i = 0; i < length; ++i)
            outside |= inside(modulus_of(in[i])) ? 0 : 1;
    } else {
        const double *in = static_cast<const double *>(data);
        for (int32_t i = 0; i < length; ++i)
            outside |= inside(in[i]) ? 0 : 1;
    }
    return outside == 0;
}

using domain_test = bool (*)(const void *data, int16_t type, int32_t length);

// What this file needs to know of an operation besides the function: the
// result type its rule gives for each reading of the input, and for the
// operations that can end with a range error, the test of their domain.
struct form {
    int16_t for_complex; // VT_COMPLEX input
    int16_t for_real;    // VT_REAL input
    domain_test domain;  // null: no range errors
};

constexpr form always_real = {VT_REAL, VT_REAL, nullptr};
constexpr form always_complex = {VT_COMPLEX, VT_COMPLEX, nullptr};
constexpr form like_input = {VT_COMPLEX, VT_REAL, nullptr};
constexpr form decibel = {VT_REAL, VT_REAL, all_inside<in_decibel_domain>};
constexpr form logarithm = {VT_COMPLEX, VT_REAL, all_inside<in_logarithm_domain>};

size_t element_bytes(int16_t type) { return type == VT_COMPLEX ? 16 : 8; }

// Whether the byte ranges [a, a + a_bytes) and [b, b + b_bytes) share a byte.
bool overlap(const void *a, size_t a_bytes, const void *b, size_t b_bytes)
{
    const uintptr_t a_first = reinterpret_cast<uintptr_t>(a);
    const uintptr_t b_first = reinterpret_cast<uintptr_t>(b);
    return a_first < b_first + b_bytes && b_first < a_first + a_bytes;
}

// One call of the operation into `out`; false after a range error.
bool run(vector_op *op, const void *data, int16_t type, int32_t length, void *out, int16_t out_type)
{
    provided = {out, out_type};
    int32_t out_length = 0;
    int16_t out_code = 0;
    const void *written = op(data, type, length, &out_length, &out_code);
    provided = {nullptr, 0};
    return written != nullptr;
}

// The operation over `inout` a block at a time into a buffer of this
// function's own, each block's results copied over its input (when `copy`
// is set) only after the operation has finished reading it; false at the
// first block that ends with a range error.
bool run_in_blocks(vector_op *op, void *inout, int16_t type, int32_t length, bool copy)
{
    constexpr int32_t block = 256;
    complex_value results[block]; // room for a block of either type
    const size_t bytes = element_bytes(type);
    for (int32_t start = 0; start < length; start += block) {
        const int32_t count = length - start < block ? length - start : block;
        unsigned char *first =
            static_cast<unsigned char *>(inout) + bytes * static_cast<size_t>(start);
        if (!run(op, first, type, count, results, type))
            return false;
        if (copy)
            std::memcpy(first, results, bytes * static_cast<size_t>(count));
    }
    return true;
}

// In place (out == data, elements of one size). The kernels may read an
// input element again after writing its result (the accurate lanes of
// elementary/lanes.h), so the results go through a buffer of their own.
// An operation that could fail half-way, with part of the input already
// overwritten, has its domain tested first; where the test fails, the
// operation runs once more writing nowhere, to report the error as it does.
// So a failed call loses no data.
int32_t call_in_place(vector_op *op, domain_test domain, void *inout, int16_t type, int32_t length)
{
    if (domain != nullptr && !domain(inout, type, length) &&
        !run_in_blocks(op, inout, type, length, false))
        return VEC_INTO_RANGE_ERROR;
    return run_in_blocks(op, inout, type, length, true) ? VEC_INTO_OK : VEC_INTO_RANGE_ERROR;
}

int32_t call_into(vector_op *op, int16_t result, domain_test domain, const void *data, int16_t type,
                  int32_t length, void *out, int16_t out_type)
{
    if (length < 0)
        return VEC_INTO_BAD_LENGTH;
    if ((type != VT_REAL && type != VT_COMPLEX) || out_type != result)
        return VEC_INTO_WRONG_TYPE;
    if (length == 0)
        return VEC_INTO_OK;
    if (out == nullptr)
        return VEC_INTO_NULL_OUTPUT;
    if (out == data && element_bytes(type) == element_bytes(out_type))
        return call_in_place(op, domain, out, type, length);
    const size_t count = static_cast<size_t>(length);
    if (overlap(data, element_bytes(type) * count, out, element_bytes(out_type) * count))
        return VEC_INTO_OVERLAP;
    return run(op, data, type, length, out, out_type) ? VEC_INTO_OK : VEC_INTO_RANGE_ERROR;
}

int32_t into(vector_op *op, const form &f, const void *data, int16_t type, int32_t length,
             void *out, int16_t out_type)
{
    const int16_t result = type == VT_COMPLEX ? f.for_complex : f.for_real;
    return call_into(op, result, f.domain, data, type, length, out, out_type);
}

} // namespace

provided_result &vecmath_detail::provided_result_of_this_thread() { return provided; }

extern "C" {

int32_t vec_magnitude_into(const void *data, int16_t type, int32_t length, void *out,
                           int16_t out_type)
{
    return into(vec_magnitude, always_real, data, type, length, out, out_type);
}

int32_t vec_phase_into(const void *data, int16_t type, int32_t length, void *out, int16_t out_type)
{
    return into(vec_phase, always_real, data, type, length, out, out_type);
}

int32_t vec_times_j_into(const void *data, int16_t type, int32_t length, void *out,
                         int16_t out_type)
{
    return into(vec_times_j, always_complex, data, type, length, out, out_type);
}

int32_t vec_real_part_into(const void *data, int16_t type, int32_t length, void *out,
                           int16_t out_type)
{
    return into(vec_real_part, always_real, data, type, length, out, out_type);
}

int32_t vec_imag_part_into(const void *data, int16_t type, int32_t length, void *out,
                           int16_t out_type)
{
    return into(vec_imag_part, always_real, data, type, length, out, out_type);
}

int32_t vec_positive_into(const void *data, int16_t type, int32_t length, void *out,
                          int16_t out_type)
{
    return into(vec_positive, always_real, data, type, length, out, out_type);
}

int32_t vec_decibel_into(const void *data, int16_t type, int32_t length, void *out,
                         int16_t out_type)
{
    return into(vec_decibel, decibel, data, type, length, out, out_type);
}

int32_t vec_log10_into(const void *data, int16_t type, int32_t length, void *out, int16_t out_type)
{
    return into(vec_log10, logarithm, data, type, length, out, out_type);
}

int32_t vec_ln_into(const void *data, int16_t type, int32_t length, void *out, int16_t out_type)
{
    return into(vec_ln, logarithm, data, type, length, out, out_type);
}

int32_t vec_exp_into(const void *data, int16_t type, int32_t length, void *out, int16_t out_type)
{
    return into(vec_exp, like_input, data, type, length, out, out_type);
}

// Real input gives a complex result when an element is below zero (then it
// cannot be computed in place: the elements grow): the scan is the
// operation's own.
int32_t vec_sqrt_into(const void *data, int16_t type, int32_t length, void *out, int16_t out_type)
{
    int16_t result = VT_COMPLEX;
    if (type == VT_REAL &&
        (length <= 0 || !kernels().any_below_zero(static_cast<const double *>(data), length)))
        result = VT_REAL;
    return call_into(vec_sqrt, result, nullptr, data, type, length, out, out_type);
}

int32_t vec_sin_into(const void *data, int16_t type, int32_t length, void *out, int16_t out_type)
{
    return into(vec_sin, like_input, data, type, length, out, out_type);
}

int32_t vec_cos_into(const void *data, int16_t type, int32_t length, void *out, int16_t out_type)
{
    return into(vec_cos, like_input, data, type, length, out, out_type);
}

} // extern "C"
