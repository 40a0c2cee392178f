/* A C client of the installed library: a few operations, the two settings,
 * the memory services and the standard functions, each result compared bit
 * for bit (+0.0 and -0.0 differ). Exits 1 on the first wrong result. */
#include <vecmath/vecmath.h>

#include <math.h>
#include <stdio.h>
#include <string.h>

/* A flag, not a count: it is set to 1 and never cleared, so main can return it as the exit status
   while the checks after a failed one still run. */
static int failures = 0;

/* Unlike ==, this lets a NaN match a NaN with the same sign and payload, which the comparisons
   with generated_nan below need. */
static int same_bits(double a, double b) { return memcmp(&a, &b, sizeof a) == 0; }

/* Reports and returns, so a caller goes on after a failure; that is why conditions on a result
   repeat the null test before they read an element. */
static void expect(int ok, const char *what)
{
    if (!ok) {
        fprintf(stderr, "c consumer: FAILED: %s\n", what);
        failures = 1;
    }
}

static void check_magnitude(void)
{
    complex_value z[2] = {{3.0, 4.0}, {0.0, 1.0}};
    /* Starts at a value no call should return, so an out-length left unwritten fails the test for
       2. */
    int32_t length = -1;
    int16_t type = -1;
    double *m = vec_magnitude(z, VT_COMPLEX, 2, &length, &type);
    expect(m != NULL && length == 2 && type == VT_REAL, "vec_magnitude length and type");
    expect(m != NULL && same_bits(m[0], 5.0) && same_bits(m[1], 1.0), "vec_magnitude of 3+4i, i");
    mem_free(m);
}

static void check_phase_in_degrees(void)
{
    complex_value z[2] = {{0.0, 1.0}, {-1.0, 3.0}};
    int32_t length;
    int16_t type;
    /* The setting is a global read by the library, so it is on for this one call and back at 0
       before anything else runs. The second angle lies in the second quadrant: 180 - atan(3) in
       degrees, about 108.43. */
    angles_in_degrees = 1;
    double *phase = vec_phase(z, VT_COMPLEX, 2, &length, &type);
    angles_in_degrees = 0;
    expect(phase != NULL && same_bits(phase[0], 90.0) && same_bits(phase[1], 108.43494882292201),
           "vec_phase in degrees of i, -1+3i");
    mem_free(phase);
}

static void check_sqrt_of_negative(void)
{
    const double x[2] = {4.0, -9.0};
    int32_t length;
    int16_t type;
    /* One negative element makes the whole result complex: 4 becomes 2+0i and -9 becomes 0+3i, so
       the elements are read as re, im pairs. */
    complex_value *root = vec_sqrt(x, VT_REAL, 2, &length, &type);
    expect(root != NULL && length == 2 && type == VT_COMPLEX, "vec_sqrt of a negative is complex");
    expect(root != NULL && same_bits(root[0].re, 2.0) && same_bits(root[0].im, 0.0) &&
               same_bits(root[1].re, 0.0) && same_bits(root[1].im, 3.0),
           "vec_sqrt of 4, -9");
    mem_free(root);
}

static void check_range_error(void)
{
    const double x[2] = {0.0, -1.0};
    int32_t length;
    int16_t type;
    /* Empty from the start, so the strcmp below has a string to read even if fgets gets nothing. */
    char line[80] = "";
    FILE *stream = tmpfile();
    if (stream == NULL) {
        perror("tmpfile");
        failures = 1;
        return;
    }
    error_stream = stream;
    /* Length 1 hides the -1.0 from this call. The zero must give a finite value and no message,
       since the first line read back has to be the one for ln. */
    void *zero_log = vec_log10(x, VT_REAL, 1, &length, &type);
    void *bad_log = vec_ln(x, VT_REAL, 2, &length, &type);
    /* Detached before the stream is closed, so the library is not left holding a closed FILE. */
    error_stream = NULL;
    /* C requires a repositioning between writing a stream and reading it; this also moves to the
       start of the text. */
    rewind(stream);
    expect(fgets(line, sizeof line, stream) != NULL, "one line on error_stream");
    expect(strcmp(line, "Error: argument out of range for ln\n") == 0, "the range-error line");
    expect(fgetc(stream) == EOF, "nothing more on error_stream");
    fclose(stream);
    expect(zero_log != NULL && same_bits(*(double *)zero_log, -38.531839419103626),
           "vec_log10 of 0 is -log10 of the largest float");
    /* length and type are those of the second call, which overwrote the first call's. */
    expect(bad_log == NULL && length == 2 && type == VT_REAL, "vec_ln of -1 gives null, length 2");
    mem_free(zero_log);
}

static void check_memory(void)
{
    unsigned char *block = mem_alloc(16);
    int zero = 1;
    for (int i = 0; i < 16; i++)
        zero = zero && block[i] == 0;
    expect(zero, "mem_alloc gives zero bytes");
    /* A marker byte: growing the block from 16 to 4096 bytes may move it, and the 7 must come
       along. */
    block[0] = 7;
    block = mem_realloc(block, 4096);
    expect(block[0] == 7, "mem_realloc keeps the contents");
    mem_free(block);
    expect(mem_alloc(0) == NULL, "mem_alloc(0) is null");
}

/* The standard functions: C99's special values, in place, and n = 0 with null. */
static void check_standard_functions(void)
{
    double x[3] = {0.0, -1.0, 1.0};
    double y[3], s[3], c[3];
    vecmath_log(3, x, y);
    /* y[1] != y[1] holds just for a NaN, so the log of -1 may have any sign and payload. */
    expect(same_bits(y[0], -HUGE_VAL) && y[1] != y[1] && same_bits(y[2], 0.0),
           "vecmath_log of 0, -1, 1");
    vecmath_sincos(3, x, s, c);
    expect(same_bits(s[0], 0.0) && same_bits(c[0], 1.0) && same_bits(s[1], -0.8414709848078965) &&
               same_bits(c[1], 0.54030230586813977),
           "vecmath_sincos of 0, -1");
    /* Overwrites x, so it has to follow the log and sincos calls that read the original values. */
    vecmath_exp(3, x, x);
    expect(same_bits(x[0], 1.0) && same_bits(x[2], 2.7182818284590451), "vecmath_exp in place");
    /* There is no result to compare: the check is that the call returns without touching the null
       pointers. */
    vecmath_atan2(0, NULL, NULL, NULL);
    double powers[3] = {0.5, 0x1p-1074, 8.0};
    vecmath_log2(3, powers, powers);
    expect(same_bits(powers[0], -1.0) && same_bits(powers[1], -1074.0) && same_bits(powers[2], 3.0),
           "vecmath_log2 of powers of two, in place");
    /* 1 + 2^-60 rounds to 1, so computing log(1 + x) directly would give 0 here instead of 2^-60. */
    double near_zero[3] = {-0.0, 0x1p-60, -1.0};
    vecmath_log1p(3, near_zero, y);
    expect(same_bits(y[0], -0.0) && same_bits(y[1], 0x1p-60) && same_bits(y[2], -HUGE_VAL),
           "vecmath_log1p of -0, 2^-60, -1");
    /* For x = 2^-52, x + x^2/2 lies exactly halfway between two doubles; the x^3/6 term tips it
       upwards, hence the last digit 1 in the expected value. */
    double small[3] = {-0.0, 0x1p-52, -INFINITY};
    vecmath_expm1(3, small, y);
    expect(same_bits(y[0], -0.0) && same_bits(y[1], 0x1.0000000000001p-52) && same_bits(y[2], -1.0),
           "vecmath_expm1 of -0, 2^-52, -inf");
    double t[3] = {-0.0, 1.0, -HUGE_VAL};
    vecmath_atan(3, t, t);
    expect(same_bits(t[0], -0.0) && same_bits(t[1], 0.78539816339744828) &&
               same_bits(t[2], -1.5707963267948966),
           "vecmath_atan in place of -0, 1, -inf");
    /* The ends of the range: 2^-1074 is the smallest subnormal and must not flush to zero, while
       2^1024 overflows to infinity. */
    double exponents[3] = {-1074.0, 0.5, 1024.0};
    vecmath_exp2(3, exponents, exponents);
    expect(same_bits(exponents[0], 0x1p-1074) && same_bits(exponents[1], 1.4142135623730951) &&
               same_bits(exponents[2], HUGE_VAL),
           "vecmath_exp2 in place of -1074, 0.5, 1024");
    double h[3] = {-0.0, 1.0, -HUGE_VAL};
    vecmath_tanh(3, h, h);
    expect(same_bits(h[0], -0.0) && same_bits(h[1], 0.76159415595576485) && same_bits(h[2], -1.0),
           "vecmath_tanh in place of -0, 1, -inf");
    /* 1074 = 3 * 358, so even the smallest subnormal has an exact cube root. */
    double cubes[3] = {-27.0, -0.0, 0x1p-1074};
    vecmath_cbrt(3, cubes, cubes);
    expect(same_bits(cubes[0], -3.0) && same_bits(cubes[1], -0.0) && same_bits(cubes[2], 0x1p-358),
           "vecmath_cbrt in place of -27, -0, 2^-1074");
    double sines[3] = {-0.0, -1.0, 2.0};
    vecmath_asin(3, sines, sines);
    expect(same_bits(sines[0], -0.0) && same_bits(sines[1], -1.5707963267948966) && isnan(sines[2]),
           "vecmath_asin in place of -0, -1, 2");
    double ends[3] = {1.0, -1.0, 0.0};
    vecmath_acos(3, ends, y);
    expect(same_bits(y[0], 0.0) && same_bits(y[1], 3.1415926535897931) &&
               same_bits(y[2], 1.5707963267948966),
           "vecmath_acos of 1, -1, 0");
    /* Squaring 2^1023 would overflow, though the result, 2^1023.5, fits in a double. An infinite
       leg wins over a NaN one. The output array is also the second input. */
    double legs[3] = {3.0, 0x1p1023, NAN}, others[3] = {-4.0, 0x1p1023, -INFINITY};
    vecmath_hypot(3, legs, others, others);
    expect(same_bits(others[0], 5.0) && same_bits(others[1], 0x1.6a09e667f3bcdp1023) &&
               same_bits(others[2], HUGE_VAL),
           "vecmath_hypot in place of (3, -4), (2^1023, 2^1023), (NaN, -inf)");
    double u[3] = {-0.0, 1.0, INFINITY};
    vecmath_tan(3, u, u);
    /* A quiet NaN with the sign clear and no payload. The tan, acosh and atanh checks demand
       exactly these bits, where asin above accepts whatever isnan does. */
    const unsigned long long nan_bits = 0x7ff8000000000000ull;
    double generated_nan;
    memcpy(&generated_nan, &nan_bits, sizeof generated_nan);
    expect(same_bits(u[0], -0.0) && same_bits(u[1], 1.5574077246549023) &&
               same_bits(u[2], generated_nan),
           "vecmath_tan in place of -0, 1, inf");
    /* -0 lies below acosh's domain, which starts at 1, so it gives a NaN and not a signed zero. */
    double cosines[4] = {1.0, 2.0, -0.0, INFINITY};
    vecmath_acosh(4, cosines, cosines);
    expect(same_bits(cosines[0], 0.0) && same_bits(cosines[1], 0x1.5124271980435p+0) &&
               same_bits(cosines[2], generated_nan) && same_bits(cosines[3], HUGE_VAL),
           "vecmath_acosh in place of 1, 2, -0, inf");
    /* -1 is a pole and gives -infinity; 2 is outside the domain and gives a NaN. atanh(0.5) is
       ln(3)/2, about 0.5493. */
    double w[4] = {-0.0, 0.5, -1.0, 2.0};
    vecmath_atanh(4, w, w);
    expect(same_bits(w[0], -0.0) && same_bits(w[1], 0.54930614433405489) &&
               same_bits(w[2], -HUGE_VAL) && same_bits(w[3], generated_nan),
           "vecmath_atanh in place of -0, 0.5, -1, 2");
    /* asinh(0.75) = ln(0.75 + sqrt(0.5625 + 1)) = ln(0.75 + 1.25) = ln 2. */
    double areas[3] = {-0.0, 0.75, -INFINITY};
    vecmath_asinh(3, areas, areas);
    expect(same_bits(areas[0], -0.0) && same_bits(areas[1], 0.69314718055994529) &&
               same_bits(areas[2], -HUGE_VAL),
           "vecmath_asinh in place of -0, 3/4, -inf");
}

int main(void)
{
    check_magnitude();
    check_phase_in_degrees();
    check_sqrt_of_negative();
    check_range_error();
    check_memory();
    check_standard_functions();
    if (failures == 0)
        puts("c consumer: passed");
    return failures;
}
