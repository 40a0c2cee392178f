// How often the first vector stage of the logarithms, and of asinh, acosh
// and atanh on their stages, hands a vector to the second, and the second
// a lane to the accurate form, on random inputs: the vector
// kernels of logarithm_kernels.cpp compiled into this program (for the
// level its flags give), their rounding tests counted directly. Not part of
// the library or the tests; run by tools/elementary/accurate-rate.
#define VECMATH_KERNEL_NAMESPACE level_probe
#include "../../vecmath/elementary/logarithm_kernels.cpp"

#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

namespace vecmath_detail {
// The accurate forms are not run here: every lane the fast path is unsure of
// is counted instead.
double accurate_log(double) { return 0; }
double accurate_log10(double) { return 0; }
double accurate_log2(double) { return 0; }
double accurate_log1p(double) { return 0; }
double accurate_acosh(double) { return 0; }
double accurate_atanh(double) { return 0; }
double accurate_asinh(double) { return 0; }
} // namespace vecmath_detail

namespace {

using namespace vecmath_detail;
using namespace vecmath_detail::level_probe;

struct rates {
    double second_vectors, accurate_lanes;
};

// The share of vectors the first stage is not sure of, and of lanes neither
// stage is sure of.
template <class F> rates rates_of(const std::vector<double> &inputs)
{
    long long vectors = 0, second = 0, accurate = 0;
    for (size_t i = 0; i + lanes <= inputs.size(); i += lanes) {
        const vdouble x = load(inputs.data() + i);
        vmask first_sure, second_sure;
        F::first(x, first_sure);
        ++vectors;
        if (all_of(first_sure))
            continue;
        ++second;
        F::second(x, second_sure);
        for (int j = 0; j < lanes; ++j)
            accurate += first_sure[j] == 0 && second_sure[j] == 0 ? 1 : 0;
    }
    return {static_cast<double>(second) / static_cast<double>(vectors),
            static_cast<double>(accurate) / static_cast<double>(vectors * lanes)};
}

void report(const char *what, const std::vector<double> &inputs)
{
    const rates log = rates_of<log_function>(inputs), log10 = rates_of<log10_function>(inputs),
                log2 = rates_of<log2_function>(inputs);
    std::printf("%-34s log %.3g, %.3g   log10 %.3g, %.3g   log2 %.3g, %.3g\n", what,
                log.second_vectors, log.accurate_lanes, log10.second_vectors, log10.accurate_lanes,
                log2.second_vectors, log2.accurate_lanes);
}

void report_log1p(const char *what, const std::vector<double> &inputs)
{
    const rates log1p = rates_of<log1p_function>(inputs);
    std::printf("%-34s log1p %.3g, %.3g\n", what, log1p.second_vectors, log1p.accurate_lanes);
}

void report_atanh(const char *what, const std::vector<double> &inputs)
{
    const rates atanh = rates_of<atanh_function>(inputs);
    std::printf("%-34s atanh %.3g, %.3g\n", what, atanh.second_vectors, atanh.accurate_lanes);
}

void report_acosh(const char *what, const std::vector<double> &inputs)
{
    const rates acosh = rates_of<acosh_function>(inputs);
    std::printf("%-34s acosh %.3g, %.3g\n", what, acosh.second_vectors, acosh.accurate_lanes);
}

void report_asinh(const char *what, const std::vector<double> &inputs)
{
    const rates asinh = rates_of<asinh_function>(inputs);
    std::printf("%-34s asinh %.3g, %.3g\n", what, asinh.second_vectors, asinh.accurate_lanes);
}

} // namespace

int main()
{
    const size_t count = 10000000;
    std::mt19937_64 random(20240611);
    std::uniform_real_distribution<double> significand(1.0, 2.0);
    std::vector<double> inputs(count);
    std::printf("share of vectors taking the second stage, of lanes taking the accurate form\n");

    std::uniform_int_distribution<int> any_binade(-1074, 1023);
    for (double &x : inputs)
        x = std::ldexp(significand(random), any_binade(random));
    report("every binade (uniform exponent)", inputs);

    std::uniform_real_distribution<double> around_one(0.5, 2.0);
    for (double &x : inputs)
        x = around_one(random);
    report("uniform in [0.5, 2)", inputs);

    std::uniform_real_distribution<double> wide(0.0, 1e6);
    for (double &x : inputs)
        x = wide(random);
    report("uniform in [0, 1e6)", inputs);

    std::uniform_int_distribution<int> small(-60, -8);
    std::bernoulli_distribution below(0.5);
    for (double &x : inputs) {
        const double d = std::ldexp(significand(random), small(random));
        x = below(random) ? 1.0 - d : 1.0 + d;
    }
    report("1 +- 2^-60 .. 2^-7", inputs);
    // The same without the one input that stays unsure by nature
    // (docs/elementary/logarithm.md), which 1 - d gives for 0.7% of them.
    std::vector<double> others;
    for (double x : inputs)
        if (x != 1.0 - 0x1p-52)
            others.push_back(x);
    report("  the same without 1 - 2^-52", others);

    // log1p: x > -1 in every binade of |x| (both signs), near 0, and where
    // 1 + x is rounded.
    std::uniform_int_distribution<int> below_one(-1074, -1);
    for (double &x : inputs) {
        const bool negative = below(random);
        x = std::ldexp(significand(random), negative ? below_one(random) : any_binade(random));
        x = negative ? -x : x;
    }
    report_log1p("every binade of |x|, x > -1", inputs);
    for (double &x : inputs) {
        const double d = std::ldexp(significand(random), small(random));
        x = below(random) ? -d : d;
    }
    report_log1p("+-2^-60 .. 2^-7", inputs);
    std::uniform_real_distribution<double> middle(-0.5, 1.0);
    for (double &x : inputs)
        x = middle(random);
    report_log1p("uniform in [-0.5, 1)", inputs);
    for (double &x : inputs)
        x = wide(random);
    report_log1p("uniform in [0, 1e6)", inputs);

    // atanh: every binade of |x| < 1 (both signs), near 0, uniform in
    // (-1, 1), and near +-1.
    for (double &x : inputs) {
        x = std::ldexp(significand(random), below_one(random));
        x = below(random) ? -x : x;
    }
    report_atanh("every binade of |x| < 1", inputs);
    for (double &x : inputs) {
        const double d = std::ldexp(significand(random), small(random));
        x = below(random) ? -d : d;
    }
    report_atanh("+-2^-60 .. 2^-7", inputs);
    std::uniform_real_distribution<double> open_unit(-1.0, 1.0);
    for (double &x : inputs)
        x = open_unit(random);
    report_atanh("uniform in (-1, 1)", inputs);
    std::uniform_int_distribution<int> near_one(-53, -2);
    for (double &x : inputs) {
        const double d = 1.0 - std::ldexp(significand(random), near_one(random));
        x = below(random) ? -d : d;
    }
    report_atanh("+-(1 - 2^-53 .. 2^-2)", inputs);

    // asinh: every binade of |x| (both signs), w beside 1, and (-4, 4).
    for (double &x : inputs) {
        x = std::ldexp(significand(random), any_binade(random));
        x = below(random) ? -x : x;
    }
    report_asinh("every binade of |x|", inputs);
    std::uniform_int_distribution<int> beside(-26, -8);
    for (double &x : inputs) {
        x = std::ldexp(significand(random), beside(random));
        x = below(random) ? -x : x;
    }
    report_asinh("+-2^-26 .. 2^-7", inputs);
    std::uniform_real_distribution<double> four(-4.0, 4.0);
    for (double &x : inputs)
        x = four(random);
    report_asinh("uniform in (-4, 4)", inputs);
    for (double &x : inputs)
        x = wide(random);
    report_asinh("uniform in [0, 1e6)", inputs);

    // acosh: every binade above 1, 1 + d by binade of d, [1, 4), [1, 1e6)
    // and the binades either side of the large form (its own seed).
    std::mt19937_64 acosh_random(20261221);
    std::uniform_int_distribution<int> above_one(0, 1023);
    for (double &x : inputs)
        x = std::ldexp(significand(acosh_random), above_one(acosh_random));
    report_acosh("every binade above 1", inputs);
    std::uniform_int_distribution<int> beside_one(-52, -1);
    for (double &x : inputs)
        x = 1.0 + std::ldexp(significand(acosh_random), beside_one(acosh_random));
    report_acosh("1 + 2^-52 .. 1 + 2^-1 (by binade)", inputs);
    std::uniform_real_distribution<double> one_to_four(1.0, 4.0);
    for (double &x : inputs)
        x = one_to_four(acosh_random);
    report_acosh("uniform in [1, 4)", inputs);
    std::uniform_real_distribution<double> one_to_wide(1.0, 1e6);
    for (double &x : inputs)
        x = one_to_wide(acosh_random);
    report_acosh("uniform in [1, 1e6)", inputs);
    std::uniform_int_distribution<int> large_form(20, 40);
    for (double &x : inputs)
        x = std::ldexp(significand(acosh_random), large_form(acosh_random));
    report_acosh("2^20 .. 2^40 (by binade)", inputs);
    return 0;
}
