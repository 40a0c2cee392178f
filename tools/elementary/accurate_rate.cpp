// How often the logarithms' fast paths hand a lane to the accurate form, on
// random inputs: the vector kernels of logarithm_kernels.cpp compiled into
// this program (for the level its flags give), their rounding test counted
// directly. Not part of the library or the tests; run by
// tools/elementary/accurate-rate.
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
} // namespace vecmath_detail

namespace {

using namespace vecmath_detail;
using namespace vecmath_detail::level_probe;

template <class Fast> long long unsure_lanes(const std::vector<double> &inputs, Fast fast)
{
    long long unsure = 0;
    for (size_t i = 0; i + lanes <= inputs.size(); i += lanes) {
        vmask sure;
        fast(load(inputs.data() + i), sure);
        for (int j = 0; j < lanes; ++j)
            unsure += sure[j] == 0 ? 1 : 0;
    }
    return unsure;
}

void report(const char *what, const std::vector<double> &inputs)
{
    const double n = static_cast<double>(inputs.size());
    std::printf("%-34s log %.3g   log10 %.3g\n", what,
                static_cast<double>(unsure_lanes(inputs, fast_log_rounded)) / n,
                static_cast<double>(unsure_lanes(inputs, fast_log10_rounded)) / n);
}

} // namespace

int main()
{
    const size_t count = 10000000;
    std::mt19937_64 random(20240611);
    std::uniform_real_distribution<double> significand(1.0, 2.0);
    std::vector<double> inputs(count);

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
    return 0;
}
