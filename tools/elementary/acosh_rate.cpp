// How often acosh's first vector stage hands a vector to the second, and
// the second a lane to the accurate form, on random inputs: the kernels of
// logarithm_kernels.cpp compiled into this program (for the level its flags
// give), their rounding tests counted directly. Not part of the library or
// the tests; run by tools/elementary/accurate-rate.
#define VECMATH_KERNEL_NAMESPACE level_probe
#include "../../vecmath/elementary/logarithm_kernels.cpp"

#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

namespace vecmath_detail {
// The accurate forms are not run: every lane the vector stages are unsure
// of is counted instead.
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

// The shares of vectors the first stage is not sure of and of lanes
// neither stage is sure of.
void report(const char *what, const std::vector<double> &inputs)
{
    long long vectors = 0, second = 0, accurate = 0;
    for (size_t i = 0; i + lanes <= inputs.size(); i += lanes) {
        const vdouble x = load(inputs.data() + i);
        vmask first_sure, second_sure;
        acosh_function::first(x, first_sure);
        ++vectors;
        if (all_of(first_sure))
            continue;
        ++second;
        acosh_function::second(x, second_sure);
        for (int j = 0; j < lanes; ++j)
            accurate += first_sure[j] == 0 && second_sure[j] == 0 ? 1 : 0;
    }
    std::printf("%-36s acosh %.3g, %.3g\n", what,
                static_cast<double>(second) / static_cast<double>(vectors),
                static_cast<double>(accurate) / static_cast<double>(vectors * lanes));
}

} // namespace

int main()
{
    const size_t count = 10000000;
    std::mt19937_64 random(20261221);
    std::uniform_real_distribution<double> significand(1.0, 2.0);
    std::vector<double> inputs(count);
    std::printf("share of vectors taking the second stage, of lanes taking the accurate form\n");

    std::uniform_int_distribution<int> above_one(0, 1023);
    for (double &x : inputs)
        x = std::ldexp(significand(random), above_one(random));
    report("every binade above 1", inputs);

    std::uniform_int_distribution<int> small(-52, -1);
    for (double &x : inputs)
        x = 1.0 + std::ldexp(significand(random), small(random));
    report("1 + 2^-52 .. 1 + 2^-1 (by binade)", inputs);

    std::uniform_real_distribution<double> near(1.0, 4.0);
    for (double &x : inputs)
        x = near(random);
    report("uniform in [1, 4)", inputs);

    std::uniform_real_distribution<double> wide(1.0, 1e6);
    for (double &x : inputs)
        x = wide(random);
    report("uniform in [1, 1e6)", inputs);

    std::uniform_int_distribution<int> middle(20, 40);
    for (double &x : inputs)
        x = std::ldexp(significand(random), middle(random));
    report("2^20 .. 2^40 (by binade)", inputs);
    return 0;
}
