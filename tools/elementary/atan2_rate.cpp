// How often atan2's vector kernels (arctangent_kernels.cpp, compiled into
// this program for the level its flags give) run their second stage for a
// lane, and how often they hand a lane to the scalar accurate form, on
// random pairs. Not part of the library or the tests; run by
// tools/elementary/accurate-rate.
#define VECMATH_KERNEL_NAMESPACE level_probe
#include "../../vecmath/elementary/arctangent_kernels.cpp"

#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

namespace vecmath_detail {
// Not run here: the lanes the vector stages are unsure of are counted.
double accurate_atan2(double, double) { return 0; }
} // namespace vecmath_detail

namespace {

using namespace vecmath_detail;
using namespace vecmath_detail::level_probe;

void report(const char *what, const std::vector<double> &y, const std::vector<double> &x)
{
    long long second_stage = 0, scalar = 0;
    for (size_t i = 0; i + lanes <= y.size(); i += lanes) {
        vmask sure, second;
        fast_atan2(load(y.data() + i), load(x.data() + i), sure, second);
        for (int j = 0; j < lanes; ++j) {
            second_stage += second[j] != 0 ? 1 : 0;
            scalar += sure[j] == 0 ? 1 : 0;
        }
    }
    const double n = static_cast<double>(y.size());
    std::printf("%-44s second stage %.3g   scalar %.3g\n", what,
                static_cast<double>(second_stage) / n, static_cast<double>(scalar) / n);
}

} // namespace

int main()
{
    const size_t count = 10000000;
    std::mt19937_64 random(20261220);
    std::uniform_real_distribution<double> significand(1.0, 2.0);
    std::bernoulli_distribution negative(0.5);
    std::vector<double> y(count), x(count);
    auto signed_value = [&](double v) { return negative(random) ? -v : v; };

    std::uniform_int_distribution<int> any_binade(-1074, 1023);
    for (size_t i = 0; i < count; ++i) {
        y[i] = signed_value(std::ldexp(significand(random), any_binade(random)));
        x[i] = signed_value(std::ldexp(significand(random), any_binade(random)));
    }
    report("y, x over every binade, every quadrant", y, x);

    std::uniform_int_distribution<int> moderate(-30, 30), near(-12, 12);
    for (size_t i = 0; i < count; ++i) {
        const int e = moderate(random);
        y[i] = signed_value(std::ldexp(significand(random), e + near(random)));
        x[i] = signed_value(std::ldexp(significand(random), e));
    }
    report("ratios within 2^+-12, every quadrant", y, x);

    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    for (size_t i = 0; i < count; ++i) {
        y[i] = unit(random);
        x[i] = unit(random);
    }
    report("y, x uniform in (-1, 1)", y, x);
    return 0;
}
