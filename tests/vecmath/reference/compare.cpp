/*
 * Pairs library operations with their reference implementations in one table and checks a single
 * call of each pair against the other. The comparison runs the reference first, which takes the
 * angle unit as an argument, then the library, which reads it from the global angles_in_degrees.
 * It then sets the out-values, the report text, the input and the result doubles side by side and
 * returns a tally. That global and one static error capture are shared by all comparisons, so two
 * of them must not overlap in time.
 */
#include "compare.h"

#include "support/bits.h"
#include "support/error_capture.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace reference {

// clang-format off
const pairing pairings[] = {
    {"vec_magnitude", vec_magnitude, magnitude, true, VT_REAL, VT_REAL, VT_REAL, vec_magnitude_into},
    {"vec_phase", vec_phase, phase, false, VT_REAL, VT_REAL, VT_REAL, vec_phase_into},
    {"vec_times_j", vec_times_j, times_j, false, VT_COMPLEX, VT_COMPLEX, VT_COMPLEX, vec_times_j_into},
    {"vec_real_part", vec_real_part, real_part, false, VT_REAL, VT_REAL, VT_REAL, vec_real_part_into},
    {"vec_imag_part", vec_imag_part, imag_part, false, VT_REAL, VT_REAL, VT_REAL, vec_imag_part_into},
    {"vec_positive", vec_positive, positive, false, VT_REAL, VT_REAL, VT_REAL, vec_positive_into},
    {"vec_decibel", vec_decibel, decibel, false, VT_REAL, VT_REAL, VT_REAL, vec_decibel_into},
    {"vec_log10", vec_log10, log10, false, VT_COMPLEX, VT_REAL, VT_REAL, vec_log10_into},
    {"vec_ln", vec_ln, ln, false, VT_COMPLEX, VT_REAL, VT_REAL, vec_ln_into},
    {"vec_exp", vec_exp, exp, false, VT_COMPLEX, VT_REAL, VT_REAL, vec_exp_into},
    {"vec_sqrt", vec_sqrt, sqrt, false, VT_COMPLEX, VT_REAL, VT_COMPLEX, vec_sqrt_into},
    {"vec_sin", vec_sin, sin, false, VT_COMPLEX, VT_REAL, VT_REAL, vec_sin_into},
    {"vec_cos", vec_cos, cos, false, VT_COMPLEX, VT_REAL, VT_REAL, vec_cos_into},
};
// clang-format on
const size_t pairing_count = sizeof pairings / sizeof pairings[0];

namespace {

using testbits::describe;
using testbits::identical;

// Complex elements are stored as interleaved re, im doubles: element 3 is data[6] and data[7].
std::string describe_input(const double *data, bool complex_input, int32_t i)
{
    if (!complex_input)
        return describe(data[i]);
    return describe(data[2 * i]) + " + " + describe(data[2 * i + 1]) + "i";
}

} // namespace

const pairing *pairing_of(vector_op *library)
{
    for (size_t i = 0; i < pairing_count; ++i)
        if (pairings[i].library == library)
            return &pairings[i];
    return nullptr;
}

bool reads_complex(const pairing &op, int16_t type)
{
    // VT_REAL and VT_COMPLEX mean the same for every operation; another code, such as 3, follows
    // the flag, so it is complex for vec_magnitude and real for vec_sin.
    return type == VT_COMPLEX || (op.other_codes_complex && type != VT_REAL);
}

std::string describe_call(const pairing &op, int16_t type, int32_t length, bool degrees)
{
    return std::string(op.name) + " type " + std::to_string(type) + " length " +
           std::to_string(length) + (degrees ? " degrees" : " radians");
}

comparison compare_call(const pairing &op, int16_t type, const double *data, int32_t length,
                        bool degrees)
{
    static testsupport::error_capture capture;
    const bool complex_input = reads_complex(op, type);
    const size_t input_doubles = static_cast<size_t>(length) * (complex_input ? 2 : 1);
    // Copied before either side runs, so that a write into the input by the library shows up
    // below.
    const std::vector<double> before(data, data + input_doubles);

    const result want = op.reference(data, type, length, degrees);
    angles_in_degrees = degrees ? 0x80 : 0; // any value but 0 means degrees
    // No reference result has length or type -7, so an out-value the library leaves unwritten
    // counts as a mismatch.
    int32_t out_length = -7;
    int16_t out_type = -7;
    const long mark = capture.start();
    double *got = static_cast<double *>(op.library(data, type, length, &out_length, &out_type));
    const std::string report = capture.since(mark);
    angles_in_degrees = 0;

    comparison c;
    c.failed_at = want.failed_at;
    // The reference stops at its first bad element, and that one counts as looked at: failed_at 4
    // gives 5.
    c.compared = want.failed_at >= 0 ? want.failed_at + 1 : length;
    auto mismatch = [&c](const std::string &what) {
        if (c.mismatches++ == 0)
            c.first = what;
    };
    if (out_length != want.length)
        mismatch("out-length " + std::to_string(out_length) + ", want " +
                 std::to_string(want.length));
    if (out_type != want.type)
        mismatch("out-type " + std::to_string(out_type) + ", want " + std::to_string(want.type));
    if (report != want.report)
        mismatch("report \"" + report + "\", want \"" + want.report + "\"");
    // The reference wants null for length 0 as well as after a domain error.
    if ((got == nullptr) != want.null)
        mismatch(got == nullptr ? "null result, want a block" : "a block, want null");
    // An empty vector's data() may be null, which memcmp must not be given even for zero bytes.
    if (input_doubles > 0 && std::memcmp(before.data(), data, input_doubles * sizeof(double)) != 0)
        mismatch("the input changed");
    // The types must agree first: a complex result has two doubles per element, so its indices
    // would run past a block of reals.
    if (got != nullptr && !want.null && out_type == want.type) {
        const size_t per_element = want.type == VT_COMPLEX ? 2 : 1;
        for (size_t k = 0; k < want.values.size(); ++k) {
            if (identical(got[k], want.values[k]))
                continue;
            // With a complex result, k = 5 is the imaginary part of element 2. The input may have
            // another width, so describe_input gets the element index, not k.
            const int32_t i = static_cast<int32_t>(k / per_element);
            const char *part = per_element == 1 ? "" : k % 2 == 0 ? " re" : " im";
            mismatch("element " + std::to_string(i) + part + " of input " +
                     describe_input(data, complex_input, i) + ": got " + describe(got[k]) +
                     ", want " + describe(want.values[k]));
        }
    }
    mem_free(got);
    return c;
}

} // namespace reference
