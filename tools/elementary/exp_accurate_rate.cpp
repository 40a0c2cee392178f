// How often the fast paths of exp, sinh, cosh, expm1 and tanh hand a lane to the accurate
// form, on random inputs (for exp2, sinh and cosh also how often their first stage hands a
// vector to the second): the vector kernels of exponential_kernels.cpp compiled
// into this program (for the level its flags give), their rounding test
// counted directly. Not part of the library or the tests; run by
// tools/elementary/exp-accurate-rate.
#define VECMATH_KERNEL_NAMESPACE level_probe
#include "../../vecmath/elementary/exponential_kernels.cpp"

#include <cmath>
#include <cstdio>
#include <functional>
#include <random>
#include <vector>

namespace vecmath_detail {
// The accurate forms are not run here: every lane the fast path is unsure of
// is counted instead.
double accurate_exp(double) { return 0; }
double accurate_sinh(double) { return 0; }
double accurate_cosh(double) { return 0; }
double accurate_expm1(double) { return 0; }
double accurate_exp2(double) { return 0; }
double accurate_tanh(double) { return 0; }
} // namespace vecmath_detail

namespace {

using namespace vecmath_detail;
using namespace vecmath_detail::level_probe;

template <class Fast> double unsure_share(const std::vector<double> &inputs, Fast fast)
{
    long long unsure = 0;
    for (size_t i = 0; i + lanes <= inputs.size(); i += lanes) {
        vmask sure;
        fast(load(inputs.data() + i), sure);
        for (int j = 0; j < lanes; ++j)
            unsure += sure[j] == 0 ? 1 : 0;
    }
    return static_cast<double>(unsure) / static_cast<double>(inputs.size());
}

// tanh's two vector stages over one vector, as tanh_array runs them.
vdouble tanh_both_stages(vdouble x, vmask &sure)
{
    const vdouble y = tanh_first_stage(x, sure);
    if (all_of(sure))
        return y;
    vmask second_sure;
    const vdouble z = tanh_second_stage(x, second_sure);
    const vmask first_sure = sure;
    sure = first_sure | second_sure;
    return select(first_sure, y, z);
}

// sinh's and cosh's two vector stages over one vector, as sinh_array and
// cosh_array run them (the lanes the first is sure of given to the second as
// the same stand-ins).
template <bool odd> vdouble hyperbolic_both_stages(vdouble x, vmask &sure)
{
    const vdouble y = hyperbolic_first_stage<odd>(x, sure);
    if (all_of(sure))
        return y;
    vmask second_sure;
    const vdouble stand_in = select(sure, broadcast(odd ? 0x1p-20 : 0.0), x);
    const vdouble z = odd ? fast_sinh(stand_in, second_sure) : fast_cosh(stand_in, second_sure);
    const vmask first_sure = sure;
    sure = first_sure | second_sure;
    return select(first_sure, y, z);
}

// The share of vectors a first stage is not sure of.
template <class First> double second_share(const std::vector<double> &inputs, First first)
{
    long long vectors = 0, second = 0;
    for (size_t i = 0; i + lanes <= inputs.size(); i += lanes) {
        vmask sure;
        first(load(inputs.data() + i), sure);
        ++vectors;
        second += all_of(sure) ? 0 : 1;
    }
    return static_cast<double>(second) / static_cast<double>(vectors);
}

void report(const char *what, const std::vector<double> &inputs)
{
    std::printf("%-40s exp %.3g   sinh %.3g   cosh %.3g   expm1 %.3g\n", what,
                unsure_share(inputs, fast_exp), unsure_share(inputs, hyperbolic_both_stages<true>),
                unsure_share(inputs, hyperbolic_both_stages<false>),
                unsure_share(inputs, fast_expm1));
    std::printf("%-40s second stage (vectors) sinh %.3g   cosh %.3g\n", "",
                second_share(inputs, hyperbolic_first_stage<true>),
                second_share(inputs, hyperbolic_first_stage<false>));
}

void report_exp2(const char *what, const std::vector<double> &inputs)
{
    std::printf("%-40s exp2 second stage (vectors) %.3g   accurate (lanes) %.3g\n", what,
                second_share(inputs, exp2_first_stage),
                unsure_share(inputs, [](vdouble x, vmask &sure) {
                    const vdouble first = exp2_first_stage(x, sure);
                    return all_of(sure) ? first : exp2_after_first_stage(x, first, sure);
                }));
}

} // namespace

int main()
{
    const size_t count = 10000000;
    std::mt19937_64 random(20240611);
    std::vector<double> inputs(count);
    const auto fill = [&](const std::function<double()> &next) {
        for (double &x : inputs)
            x = next();
    };

    std::uniform_real_distribution<double> benchmark_range(-10.0, 10.0);
    fill([&] { return benchmark_range(random); });
    report("uniform in (-10, 10)", inputs);

    std::uniform_real_distribution<double> whole(-745.0, 709.0);
    fill([&] { return whole(random); });
    report("uniform in (-745, 709)", inputs);

    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    fill([&] { return unit(random); });
    report("uniform in (-1, 1)", inputs);

    std::uniform_real_distribution<double> significand(1.0, 2.0);
    std::uniform_int_distribution<int> binade(-30, 9);
    std::bernoulli_distribution negative(0.5);
    fill([&] {
        const double x = std::ldexp(significand(random), binade(random));
        return negative(random) ? -x : x;
    });
    report("|x| in 2^-30 .. 2^10 (uniform exponent)", inputs);
    report_exp2("|x| in 2^-30 .. 2^10 (uniform exponent)", inputs);

    std::uniform_real_distribution<double> small(-0.25, 0.25);
    fill([&] { return small(random); });
    report("uniform in (-1/4, 1/4)", inputs);

    fill([&] { return benchmark_range(random); });
    report_exp2("uniform in (-10, 10)", inputs);
    std::uniform_real_distribution<double> exp2_whole(-1075.0, 1024.0);
    fill([&] { return exp2_whole(random); });
    report_exp2("uniform in (-1075, 1024)", inputs);
    fill([&] { return unit(random); });
    report_exp2("uniform in (-1, 1)", inputs);

    const auto report_tanh = [&](const char *what) {
        const auto first = [](vdouble x, vmask &sure) { return tanh_first_stage(x, sure); };
        std::printf("%-40s tanh accurate %.3g   second stage %.3g of lanes, %.3g of vectors\n",
                    what, unsure_share(inputs, tanh_both_stages), unsure_share(inputs, first),
                    second_share(inputs, first));
    };
    fill([&] { return benchmark_range(random); });
    report_tanh("uniform in (-10, 10)");
    fill([&] { return unit(random); });
    report_tanh("uniform in (-1, 1)");
    std::uniform_real_distribution<double> eighth(-0.125, 0.125);
    fill([&] { return eighth(random); });
    report_tanh("uniform in (-1/8, 1/8)");
    std::uniform_int_distribution<int> tanh_binade(-30, 4);
    fill([&] {
        const double x = std::ldexp(significand(random), tanh_binade(random));
        return negative(random) ? -x : x;
    });
    report_tanh("|x| in 2^-30 .. 2^5 (uniform exponent)");
    return 0;
}
