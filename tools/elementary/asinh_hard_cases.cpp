// A search for hard-to-round inputs of asinh: in each region the kernels
// treat apart, the inputs whose asinh lies closest to a rounding midpoint,
// by MPFR at 256 bits. Small x are found by following the drift of asinh x
// against x's grid (x - asinh x ~ x^3/6), and by random inputs in each
// binade where w = x + sqrt(x^2 + 1) lies beside 1; w near the edges of the
// logarithm's table intervals; the binades of the root's range, around its
// end at 2^28, and the large form's range. Either sign. Prints one input a
// line as a C hexadecimal float; run by tools/elementary/asinh-hard-cases.
//   asinh_hard_cases [samples-per-region]
#include <mpfr.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

namespace {

struct candidate {
    double x;
    double distance; // from the nearest midpoint, in units in the last place
};

// |asinh x - nearest midpoint| / ulp(asinh x).
double midpoint_distance(double x)
{
    mpfr_t y, scaled;
    mpfr_inits2(256, y, scaled, static_cast<mpfr_ptr>(nullptr));
    mpfr_set_d(y, x, MPFR_RNDN);
    mpfr_asinh(y, y, MPFR_RNDN);
    mpfr_abs(y, y, MPFR_RNDN);
    const long e = mpfr_get_exp(y); // y in [2^(e-1), 2^e)
    const long last = std::max(e - 53, -1074L);
    mpfr_mul_2si(scaled, y, -last, MPFR_RNDN);
    mpfr_frac(scaled, scaled, MPFR_RNDN);
    mpfr_sub_d(scaled, scaled, 0.5, MPFR_RNDN);
    const double d = std::fabs(mpfr_get_d(scaled, MPFR_RNDN));
    mpfr_clears(y, scaled, static_cast<mpfr_ptr>(nullptr));
    return d;
}

std::vector<candidate> closest(const std::vector<double> &inputs, size_t keep)
{
    std::vector<candidate> found;
    for (double x : inputs)
        if (std::isfinite(x) && x != 0)
            found.push_back({x, midpoint_distance(x)});
    std::sort(found.begin(), found.end(),
              [](const candidate &a, const candidate &b) { return a.distance < b.distance; });
    found.resize(std::min(keep, found.size()));
    return found;
}

// As x steps along its grid, x - asinh x ~ x^3/6 drifts against it by
// about x^2/2 ulp a step, so the doubles nearest the solutions of
// x - asinh x = (k + 1/2) ulp(x) (Newton's method) put asinh x within
// about x^2 ulp of a midpoint: binades 2^-26 to 2^-17, random k.
std::vector<double> drift_midpoints(std::mt19937_64 &random, size_t count)
{
    std::vector<double> inputs;
    mpfr_t x, g, t, target;
    mpfr_inits2(256, x, g, t, target, static_cast<mpfr_ptr>(nullptr));
    const size_t per_binade = count / 10 + 1;
    for (int e = -26; e <= -17; ++e) {
        const double ulp = std::ldexp(1.0, e - 52);
        const double low = std::ldexp(1.0, 3 * e) / 6 / ulp, high = 8 * low;
        std::uniform_real_distribution<double> k(std::floor(low), std::ceil(high));
        for (size_t i = 0; i < per_binade; ++i) {
            mpfr_set_d(target, std::floor(k(random)) + 0.5, MPFR_RNDN);
            mpfr_mul_d(target, target, ulp, MPFR_RNDN);
            // x0 = (6 target)^(1/3), then x -= (x - asinh x - target) / (1 - 1/sqrt(1 + x^2)).
            mpfr_mul_ui(x, target, 6, MPFR_RNDN);
            mpfr_cbrt(x, x, MPFR_RNDN);
            for (int step = 0; step < 8; ++step) {
                mpfr_asinh(t, x, MPFR_RNDN);
                mpfr_sub(g, x, t, MPFR_RNDN);
                mpfr_sub(g, g, target, MPFR_RNDN);
                mpfr_sqr(t, x, MPFR_RNDN);
                mpfr_add_ui(t, t, 1, MPFR_RNDN);
                mpfr_rec_sqrt(t, t, MPFR_RNDN);
                mpfr_ui_sub(t, 1, t, MPFR_RNDN);
                mpfr_div(g, g, t, MPFR_RNDN);
                mpfr_sub(x, x, g, MPFR_RNDN);
            }
            const double nearest = mpfr_get_d(x, MPFR_RNDN);
            if (std::ilogb(nearest) != e)
                continue;
            for (double v :
                 {nearest, std::nextafter(nearest, INFINITY), std::nextafter(nearest, -INFINITY)})
                inputs.push_back((i & 1) != 0 ? -v : v);
        }
    }
    mpfr_clears(x, g, t, target, static_cast<mpfr_ptr>(nullptr));
    return inputs;
}

// Exponents uniform in [low, high], significands uniform, either sign.
std::vector<double> binades(std::mt19937_64 &random, size_t count, int low, int high)
{
    std::uniform_int_distribution<int> exponent(low, high);
    std::uniform_real_distribution<double> significand(1.0, 2.0);
    std::vector<double> inputs(count);
    for (size_t i = 0; i < count; ++i)
        inputs[i] =
            std::ldexp((i & 1) != 0 ? -significand(random) : significand(random), exponent(random));
    return inputs;
}

// x = (w - 1/w)/2 for w within 2^-30 relative of an edge of the
// logarithm's table intervals (bits(w) - 0x3fe6a00000000000 a multiple of
// 2^44), w in [1, 2^30): the reduction's |t| at its largest.
std::vector<double> near_interval_edges(std::mt19937_64 &random, size_t count)
{
    std::uniform_int_distribution<uint64_t> row(0, 255);
    std::uniform_int_distribution<int> k(0, 30);
    std::uniform_real_distribution<double> offset(-0x1p-30, 0x1p-30);
    std::vector<double> inputs;
    for (size_t i = 0; i < count; ++i) {
        const uint64_t bits = 0x3fe6a00000000000u + (row(random) << 44);
        double z;
        std::memcpy(&z, &bits, sizeof z);
        const double w = std::ldexp(z, k(random)) * (1 + offset(random));
        if (w <= 1)
            continue;
        const double x = (w - 1 / w) / 2;
        inputs.push_back((i & 1) != 0 ? -x : x);
    }
    return inputs;
}

struct region {
    std::vector<double> inputs;
    size_t keep;
};

} // namespace

int main(int argc, char **argv)
{
    const size_t samples = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 200000;
    std::mt19937_64 random(20261221);
    const std::vector<region> regions = {
        {drift_midpoints(random, samples / 20), 300}, {binades(random, samples, -26, -8), 200},
        {near_interval_edges(random, samples), 150},  {binades(random, samples, -8, 2), 150},
        {binades(random, samples, 2, 26), 150},       {binades(random, samples, 26, 31), 150},
        {binades(random, samples, 31, 1023), 150},
    };
    for (const region &r : regions)
        for (const candidate &c : closest(r.inputs, r.keep))
            std::printf("%a\n", c.x);
    return 0;
}
