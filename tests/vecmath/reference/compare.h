// Runs one call of a library operation and of its reference on the same
// input and lists every difference: out-length, out-type, null or not, the
// report line, the input left as it was, and every result double by bit
// pattern (NaN included; +0.0 and -0.0 differ). Shared by the
// differential test and the fuzz target.
#ifndef TESTS_REFERENCE_COMPARE_H
#define TESTS_REFERENCE_COMPARE_H

#include "reference.h"

#include <vecmath/vecmath.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace reference {

struct pairing {
    const char *name;
    vector_op *library;
    operation *reference;
    bool other_codes_complex; // a code other than 1 and 2 is read as complex
    int16_t for_complex;      // result type for VT_COMPLEX input
    int16_t for_real;         // result type for VT_REAL input (positive elements)
    int16_t for_other;        // result type for a code other than 1 and 2
    vector_into_op *into;     // the caller-provided form
};

// Every operation of the library beside its reference, with the result
// types its rules give.
extern const pairing pairings[];
extern const size_t pairing_count;

// The entry of a library operation, or null.
const pairing *pairing_of(vector_op *library);

// Whether `op` reads its input as complex elements under `type`.
bool reads_complex(const pairing &op, int16_t type);

struct comparison {
    int32_t failed_at = -1;   // the element the reference found out of domain, or -1
    int32_t compared = 0;     // elements looked at (up to the failing one)
    long long mismatches = 0; // differences found
    std::string first;        // the first of them, described
};

// Calls both, with angles_in_degrees set (to 0x80) or clear as `degrees`
// says and cleared after, and error_stream captured for the call.
comparison compare_call(const pairing &op, int16_t type, const double *data, int32_t length,
                        bool degrees);

// The call, for messages: "vec_sin type 2 length 5 degrees".
std::string describe_call(const pairing &op, int16_t type, int32_t length, bool degrees);

} // namespace reference

#endif // TESTS_REFERENCE_COMPARE_H
