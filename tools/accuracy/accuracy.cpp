// Measures every arithmetic operation's error in ulps against the exact
// value of the mathematical function at the same double input, computed by
// MPFR and MPC with 256-bit precision and rounded only at the end. Prints
// one markdown table: for each operation, input kind, angle unit and result
// part, the number of inputs measured and the largest and mean error.
//
//   accuracy [real-inputs [complex-inputs]]   (default 1000000 and 100000)
//
// The copies and sign flips (vec_times_j, vec_real_part, vec_imag_part,
// vec_positive and the real vec_magnitude) are exact by construction and
// are left out. Inputs are drawn with a fixed seed from ranges where the
// results are finite; a result that is not finite, or whose exact value is
// not, is skipped and counted.
#include <vecmath/vecmath.h>

#include <mpc.h>
#include <mpfr.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

namespace {

const mpfr_prec_t precision = 256;

// A source of doubles: the generator picks values from a named range.
using source = double (*)(std::mt19937_64 &);

double uniform(std::mt19937_64 &g, double low, double high)
{
    return low + (high - low) * (static_cast<double>(g() >> 11) * 0x1p-53);
}

// Magnitudes spread over 2^-20 .. 2^20 with either sign, and small values.
double mixed(std::mt19937_64 &g)
{
    if (g() & 1)
        return uniform(g, -10.0, 10.0);
    const double m = std::ldexp(uniform(g, 1.0, 2.0), static_cast<int>(g() % 41) - 20);
    return g() & 1 ? -m : m;
}
double mixed_positive(std::mt19937_64 &g) { return std::fabs(mixed(g)); }
double exponent_range(std::mt19937_64 &g) { return uniform(g, -745.0, 709.0); }
double complex_exponent_range(std::mt19937_64 &g) { return uniform(g, -700.0, 700.0); }
double hyperbolic_range(std::mt19937_64 &g) { return uniform(g, -20.0, 20.0); }
double degree_range(std::mt19937_64 &g) { return uniform(g, -720.0, 720.0); }
double hyperbolic_degree_range(std::mt19937_64 &g) { return uniform(g, -1000.0, 1000.0); }

// The exact result for input (re, im) (im is 0 for a real input); a real
// result goes in the real part.
using exact_rule = void (*)(mpc_t out, double re, double im);

void to_radians(mpfr_t v)
{
    mpfr_t pi;
    mpfr_init2(pi, precision);
    mpfr_const_pi(pi, MPFR_RNDN);
    mpfr_mul(v, v, pi, MPFR_RNDN);
    mpfr_div_ui(v, v, 180, MPFR_RNDN);
    mpfr_clear(pi);
}

void exact_magnitude(mpc_t out, double re, double im)
{
    mpc_set_d_d(out, re, im, MPC_RNDNN);
    mpc_abs(mpc_realref(out), out, MPFR_RNDN);
}
void exact_phase(mpc_t out, double re, double im)
{
    mpc_set_d_d(out, re, im, MPC_RNDNN);
    mpc_arg(mpc_realref(out), out, MPFR_RNDN);
}
void exact_phase_degrees(mpc_t out, double re, double im)
{
    exact_phase(out, re, im);
    mpfr_t pi;
    mpfr_init2(pi, precision);
    mpfr_const_pi(pi, MPFR_RNDN);
    mpfr_mul_ui(mpc_realref(out), mpc_realref(out), 180, MPFR_RNDN);
    mpfr_div(mpc_realref(out), mpc_realref(out), pi, MPFR_RNDN);
    mpfr_clear(pi);
}
void exact_decibel(mpc_t out, double re, double im)
{
    exact_magnitude(out, re, im);
    mpfr_log10(mpc_realref(out), mpc_realref(out), MPFR_RNDN);
    mpfr_mul_ui(mpc_realref(out), mpc_realref(out), 20, MPFR_RNDN);
}
// The logarithms: L(|z|), with the phase in radians as the imaginary part.
template <int (*L)(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t)>
void exact_logarithm(mpc_t out, double re, double im)
{
    mpc_set_d_d(out, re, im, MPC_RNDNN);
    mpfr_t m;
    mpfr_init2(m, precision);
    mpc_abs(m, out, MPFR_RNDN);
    mpc_arg(mpc_imagref(out), out, MPFR_RNDN);
    L(mpc_realref(out), m, MPFR_RNDN);
    mpfr_clear(m);
}
template <int (*F)(mpc_ptr, mpc_srcptr, mpc_rnd_t), bool degrees>
void exact_complex_function(mpc_t out, double re, double im)
{
    mpc_set_d_d(out, re, im, MPC_RNDNN);
    if (degrees) {
        to_radians(mpc_realref(out));
        to_radians(mpc_imagref(out));
    }
    F(out, out, MPC_RNDNN);
}

struct measurement {
    double max = 0;
    double sum = 0;
    long count = 0;
    long skipped = 0;
};

// |got - exact| in ulps of the exact value's binade (subnormal spacing at
// the bottom of the range).
void measure(measurement &m, double got, mpfr_srcptr exact)
{
    if (!std::isfinite(got) || !mpfr_number_p(exact) ||
        std::fabs(mpfr_get_d(exact, MPFR_RNDN)) > 1.7e308) {
        ++m.skipped;
        return;
    }
    double ulps;
    if (mpfr_zero_p(exact)) {
        ulps = got == 0 ? 0 : INFINITY;
    } else {
        mpfr_t error;
        mpfr_init2(error, precision);
        mpfr_sub_d(error, exact, got, MPFR_RNDN);
        mpfr_abs(error, error, MPFR_RNDN);
        const long exponent = mpfr_get_exp(exact) < -1021 ? -1021 : mpfr_get_exp(exact);
        mpfr_mul_2si(error, error, 53 - exponent, MPFR_RNDN);
        ulps = mpfr_get_d(error, MPFR_RNDN);
        mpfr_clear(error);
    }
    m.max = std::fmax(m.max, ulps);
    m.sum += ulps;
    ++m.count;
}

struct measured_case {
    const char *operation;
    bool complex_input;
    bool degrees;
    vector_op *op;
    source re_source;
    source im_source; // complex input only
    exact_rule exact;
    bool either_root; // vec_sqrt may return the negative of the principal root
};

// Only vec_phase, vec_sin and vec_cos read the angle unit.
bool uses_angles(const char *operation)
{
    return std::strcmp(operation, "vec_phase") == 0 || std::strcmp(operation, "vec_sin") == 0 ||
           std::strcmp(operation, "vec_cos") == 0;
}

void print_row(const measured_case &c, const char *part, const measurement &m)
{
    std::printf("| `%s` | %s | %s | %s | %ld | %ld | %.3g | %.4f |\n", c.operation,
                c.complex_input ? "complex" : "real",
                !uses_angles(c.operation) ? ""
                : c.degrees               ? "degrees"
                                          : "radians",
                part, m.count, m.skipped, m.max,
                m.count > 0 ? m.sum / static_cast<double>(m.count) : 0.0);
}

void run_case(const measured_case &c, long count, uint64_t seed)
{
    std::mt19937_64 g(seed);
    const size_t width = c.complex_input ? 2 : 1;
    std::vector<double> input(static_cast<size_t>(count) * width);
    for (size_t i = 0; i < input.size(); i += width) {
        input[i] = c.re_source(g);
        if (c.complex_input)
            input[i + 1] = c.im_source(g);
    }
    angles_in_degrees = c.degrees ? 1 : 0;
    int32_t length = 0;
    int16_t type = 0;
    const double *got =
        static_cast<const double *>(c.op(input.data(), c.complex_input ? VT_COMPLEX : VT_REAL,
                                         static_cast<int32_t>(count), &length, &type));
    angles_in_degrees = 0;
    if (got == nullptr) {
        std::fprintf(stderr, "accuracy: %s gave no result\n", c.operation);
        std::exit(1);
    }
    const bool complex_result = type == VT_COMPLEX;

    measurement re, im;
    mpc_t exact;
    mpc_init2(exact, precision);
    for (long i = 0; i < count; ++i) {
        const double x = input[static_cast<size_t>(i) * width];
        const double y = c.complex_input ? input[static_cast<size_t>(i) * width + 1] : 0.0;
        c.exact(exact, x, y);
        const double u = complex_result ? got[2 * i] : got[i];
        const double v = complex_result ? got[2 * i + 1] : 0.0;
        if (c.either_root && (u * mpfr_get_d(mpc_realref(exact), MPFR_RNDN) < 0 ||
                              v * mpfr_get_d(mpc_imagref(exact), MPFR_RNDN) < 0))
            mpc_neg(exact, exact, MPC_RNDNN);
        measure(re, u, mpc_realref(exact));
        if (complex_result)
            measure(im, v, mpc_imagref(exact));
    }
    mpc_clear(exact);
    mem_free(const_cast<double *>(got));

    print_row(c, complex_result ? "re" : "value", re);
    if (complex_result)
        print_row(c, "im", im);
}

} // namespace

int main(int argc, char **argv)
{
    const long real_count = argc > 1 ? std::atol(argv[1]) : 1000000;
    const long complex_count = argc > 2 ? std::atol(argv[2]) : 100000;
    error_stream = stderr;

    const measured_case cases[] = {
        {"vec_magnitude", true, false, vec_magnitude, mixed, mixed, exact_magnitude, false},
        {"vec_phase", true, false, vec_phase, mixed, mixed, exact_phase, false},
        {"vec_phase", true, true, vec_phase, mixed, mixed, exact_phase_degrees, false},
        {"vec_decibel", false, false, vec_decibel, mixed_positive, nullptr, exact_decibel, false},
        {"vec_decibel", true, false, vec_decibel, mixed, mixed, exact_decibel, false},
        {"vec_log10", false, false, vec_log10, mixed_positive, nullptr, exact_logarithm<mpfr_log10>,
         false},
        {"vec_log10", true, false, vec_log10, mixed, mixed, exact_logarithm<mpfr_log10>, false},
        {"vec_ln", false, false, vec_ln, mixed_positive, nullptr, exact_logarithm<mpfr_log>, false},
        {"vec_ln", true, false, vec_ln, mixed, mixed, exact_logarithm<mpfr_log>, false},
        {"vec_exp", false, false, vec_exp, exponent_range, nullptr,
         exact_complex_function<mpc_exp, false>, false},
        {"vec_exp", true, false, vec_exp, complex_exponent_range, mixed,
         exact_complex_function<mpc_exp, false>, false},
        {"vec_sqrt", false, false, vec_sqrt, mixed_positive, nullptr,
         exact_complex_function<mpc_sqrt, false>, false},
        {"vec_sqrt", true, false, vec_sqrt, mixed, mixed, exact_complex_function<mpc_sqrt, false>,
         true},
        {"vec_sin", false, false, vec_sin, mixed, nullptr, exact_complex_function<mpc_sin, false>,
         false},
        {"vec_sin", false, true, vec_sin, degree_range, nullptr,
         exact_complex_function<mpc_sin, true>, false},
        {"vec_sin", true, false, vec_sin, mixed, hyperbolic_range,
         exact_complex_function<mpc_sin, false>, false},
        {"vec_sin", true, true, vec_sin, degree_range, hyperbolic_degree_range,
         exact_complex_function<mpc_sin, true>, false},
        {"vec_cos", false, false, vec_cos, mixed, nullptr, exact_complex_function<mpc_cos, false>,
         false},
        {"vec_cos", false, true, vec_cos, degree_range, nullptr,
         exact_complex_function<mpc_cos, true>, false},
        {"vec_cos", true, false, vec_cos, mixed, hyperbolic_range,
         exact_complex_function<mpc_cos, false>, false},
        {"vec_cos", true, true, vec_cos, degree_range, hyperbolic_degree_range,
         exact_complex_function<mpc_cos, true>, false},
    };

    std::printf("| Operation | Input | Angles | Part | Inputs | Skipped | Max ulp | Mean ulp |\n");
    std::printf("|---|---|---|---|---:|---:|---:|---:|\n");
    uint64_t seed = 1;
    for (const measured_case &c : cases)
        run_case(c, c.complex_input ? complex_count : real_count, seed++);
    return 0;
}
