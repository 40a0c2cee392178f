// A second, deliberately plain implementation of every operation, used only to
// check the library. Each operation is one loop over the elements that reads
// like its per-element rule: no blocking, no vector code and nothing shared
// with the library but the public header's type codes.
//
// Input is read as flat doubles: a real element is one double, a complex
// element two (re at 2i, im at 2i + 1). The degree setting is a parameter
// here, where the library reads angles_in_degrees.
#ifndef TESTS_REFERENCE_REFERENCE_H
#define TESTS_REFERENCE_REFERENCE_H

#include <cstdint>
#include <string>
#include <vector>

namespace reference {

struct result {
    int32_t length = 0;         // what the out-length must hold
    int16_t type = 0;           // what the out-type must hold
    bool null = true;           // no block comes back: empty input or a range error
    std::string report;         // the line written to error_stream, if any
    int32_t failed_at = -1;     // the element that failed the domain test, if any
    std::vector<double> values; // the block's doubles when it is not null
};

using operation = result(const double *data, int16_t type, int32_t length, bool degrees);

operation magnitude;
operation phase;
operation times_j;
operation real_part;
operation imag_part;
operation positive;
operation decibel;
operation log10;
operation ln;
operation exp;
operation sqrt;
operation sin;
operation cos;

} // namespace reference

#endif // TESTS_REFERENCE_REFERENCE_H
