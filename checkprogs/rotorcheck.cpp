// Checks vec_times_j: 0 + 1i times j must be -1 + 0i (an im of -0.0 equals 0.0).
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
    const complex_value *product = static_cast<const complex_value *>(
        vec_times_j(input, VT_COMPLEX, 1, &result_length, &result_type));

    const bool passed = product[0].re == -1.0 && product[0].im == 0.0;
    return passed ? 0 : 1;
}
