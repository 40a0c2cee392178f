/* The public header compiled as C99, the settings at process start, and a
 * few calls from C. Exits 1 on the first mismatch. */
#include <vecmath/vecmath.h>

#include <stdio.h>
#include <string.h>

static int failures = 0;

static void expect(int ok, const char *what)
{
    if (!ok) {
        fprintf(stderr, "FAILED: %s\n", what);
        failures = 1;
    }
}

int main(void)
{
    /* Before any client writes them. */
    expect(angles_in_degrees == 0, "angles_in_degrees starts at 0");
    expect(error_stream == NULL, "error_stream starts null");
    expect(sizeof(complex_value) == 16, "complex_value is 16 bytes");

    complex_value z[2] = {{3.0, 4.0}, {0.0, 1.0}};
    int32_t length = -1;
    int16_t type = -1;
    double *m = (double *)vec_magnitude(z, VT_COMPLEX, 2, &length, &type);
    expect(m != NULL && length == 2 && type == VT_REAL, "magnitude out-params");
    expect(m != NULL && m[0] == 5.0 && m[1] == 1.0, "magnitude values");
    mem_free(m);

    vector_op *op = vec_times_j;
    complex_value *r = (complex_value *)op(z, VT_COMPLEX, 2, &length, &type);
    expect(type == VT_COMPLEX && r[1].re == -1.0 && r[1].im == 0.0, "times j through vector_op");
    mem_free(r);

    puts(failures ? "1 failed" : "passed");
    return failures;
}
