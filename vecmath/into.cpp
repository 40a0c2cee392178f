// The caller-provided forms of the operations (vec_*_into): the operation
// itself runs, with its result block replaced by the caller's memory for the
// call (operation.h, begin_result). So the same loops give the same bits, and
// nothing is allocated or zero-filled. Before the call, the input type code,
// the caller's element type (against the result type the operation's rule
// gives for this input) and the output pointer are checked: on a refusal
// nothing is written.
#include "kernels.h"
#include "operation.h"

#include <cstdint>

using namespace vecmath_detail;

namespace {

// The block of the call in progress on this thread (operation.h). Defined
// and used in this file alone: the library's other files reach it through
// the function below.
thread_local provided_result provided = {nullptr, 0};

// The result type of an operation's rule for each reading of its input.
struct form {
    int16_t for_complex; // VT_COMPLEX input
    int16_t for_real;    // VT_REAL input
};

constexpr form always_real = {VT_REAL, VT_REAL};
constexpr form always_complex = {VT_COMPLEX, VT_COMPLEX};
constexpr form like_input = {VT_COMPLEX, VT_REAL};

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

int32_t call_into(vector_op *op, int16_t result, const void *data, int16_t type, int32_t length,
                  void *out, int16_t out_type)
{
    if (length < 0)
        return VEC_INTO_BAD_LENGTH;
    if ((type != VT_REAL && type != VT_COMPLEX) || out_type != result)
        return VEC_INTO_WRONG_TYPE;
    if (length == 0)
        return VEC_INTO_OK;
    if (out == nullptr)
        return VEC_INTO_NULL_OUTPUT;
    return run(op, data, type, length, out, out_type) ? VEC_INTO_OK : VEC_INTO_RANGE_ERROR;
}

int32_t into(vector_op *op, const form &f, const void *data, int16_t type, int32_t length,
             void *out, int16_t out_type)
{
    const int16_t result = type == VT_COMPLEX ? f.for_complex : f.for_real;
    return call_into(op, result, data, type, length, out, out_type);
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
    return into(vec_decibel, always_real, data, type, length, out, out_type);
}

int32_t vec_log10_into(const void *data, int16_t type, int32_t length, void *out, int16_t out_type)
{
    return into(vec_log10, like_input, data, type, length, out, out_type);
}

int32_t vec_ln_into(const void *data, int16_t type, int32_t length, void *out, int16_t out_type)
{
    return into(vec_ln, like_input, data, type, length, out, out_type);
}

int32_t vec_exp_into(const void *data, int16_t type, int32_t length, void *out, int16_t out_type)
{
    return into(vec_exp, like_input, data, type, length, out, out_type);
}

// Real input gives a complex result when an element is below zero: the scan
// is the operation's own.
int32_t vec_sqrt_into(const void *data, int16_t type, int32_t length, void *out, int16_t out_type)
{
    int16_t result = VT_COMPLEX;
    if (type == VT_REAL &&
        (length <= 0 || !kernels().any_below_zero(static_cast<const double *>(data), length)))
        result = VT_REAL;
    return call_into(vec_sqrt, result, data, type, length, out, out_type);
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
