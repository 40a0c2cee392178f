// Checks vec_magnitude: the magnitude of 0 + 1i must be exactly 1.0.
// Exit status 0 when it is, 1 when it is not; nothing is printed.
#include <vecmath/vecmath.h>

int main()
{
    error_stream = stderr;
    complex_value *input = static_cast<complex_value *>(mem_alloc(16));
    input->re = 0.0;
    input->im = 1.0;

    int32_t result_length;
    int16_t result_type;
    const double *magnitude = static_cast<const double *>(
        vec_magnitude(input, VT_COMPLEX, 1, &result_length, &result_type));

    const bool passed = magnitude[0] == 1.0;
    return passed ? 0 : 1;
}
