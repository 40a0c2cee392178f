// Checks vec_phase: the phase of 0 + 1i must be the double nearest pi/2.
// Exit status 0 when it is, 1 when it is not; nothing is printed.
#include <vecmath/vecmath.h>

int main()
{
    const double half_pi = 1.5707963267948966;
    const double epsilon = 2.220446049250313e-16;

    error_stream = stderr;
    complex_value *input = static_cast<complex_value *>(mem_alloc(16));
    input->re = 0.0;
    input->im = 1.0;

    int32_t result_length;
    int16_t result_type;
    const double *phase =
        static_cast<const double *>(vec_phase(input, VT_COMPLEX, 1, &result_length, &result_type));

    // The bounds are the two doubles next to pi/2, so only pi/2 itself passes;
    // the comparisons are ordered, so a NaN fails.
    const double x = phase[0];
    const bool passed = half_pi - epsilon < x && x < half_pi + epsilon;
    return passed ? 0 : 1;
}
