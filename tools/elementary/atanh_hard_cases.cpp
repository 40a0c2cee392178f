// Searches inputs of atanh whose exact value lies closest to a rounding
// midpoint (MPFR at 256 bits). In each region the kernels treat apart (the
// binades of |x| < 1, 1 + q at the ends of the log reduction's intervals,
// q = 2|x| / (1 - |x|), and x near +-1) many random inputs are scored by
// |fraction of the ulp - 1/2| and the closest are kept. Small x are also
// found by following the drift of atanh x against x's grid: atanh x - x is
// about x^3/3 and grows by about x^2 ulp a step, so the doubles nearest the
// solutions of atanh x - x = (j + 1/2) ulp(x) (Newton's method) put atanh x
// within about x^2 ulp of a midpoint. Prints one C hexadecimal float a
// line, sorted; run by tools/elementary/generate-atanh-hard-cases.
//   atanh_hard_cases [samples-per-region [keep]]
#include "closest_search.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <random>
#include <thread>
#include <utility>
#include <vector>

namespace {

double double_of_bits(uint64_t b)
{
    double x;
    std::memcpy(&x, &b, sizeof x);
    return x;
}

double sign(std::mt19937_64 &g, double x) { return (g() & 1) != 0 ? -x : x; }

// x with 1 + q = (1 + x) / (1 - x) near an end of one of the vector
// reduction's 256 intervals (times 2^k, k in [0, 54]): x = (w - 1) / (w + 1).
double interval_end(std::mt19937_64 &g)
{
    const uint64_t offset = 0x3fe6a00000000000u;
    const uint64_t i = g() % 257;
    const uint64_t step = g() % (uint64_t{1} << 36);
    uint64_t bits = offset + (i << 44);
    bits = (g() & 1) != 0 ? bits + step : bits - step - 1;
    const double w = std::ldexp(double_of_bits(bits), std::uniform_int_distribution<int>(0, 54)(g));
    return w <= 1 ? 0.0 : (w - 1) / (w + 1);
}

std::vector<region> regions()
{
    return {
        {"every binade of |x| in [2^-27, 1)",
         [](std::mt19937_64 &g) { return sign(g, in_binades(g, -27, -1)); }},
        {"|x| in [2^-27, 2^-7] (the series' range, 1 + q beside 1)",
         [](std::mt19937_64 &g) { return sign(g, in_binades(g, -27, -8)); }},
        {"(-1, 1)",
         [](std::mt19937_64 &g) { return std::uniform_real_distribution<double>(-1, 1)(g); }},
        {"+-(1 - d), d small",
         [](std::mt19937_64 &g) { return sign(g, 1 - in_binades(g, -53, -2)); }},
        {"1 + q at the ends of the reduction's intervals",
         [](std::mt19937_64 &g) { return sign(g, interval_end(g)); }},
    };
}

// The doubles nearest the solutions of atanh x - x = (j + 1/2) 2^(e-52)
// with x in [2^e, 2^(e+1)), e from -26 to -12, and their neighbours.
std::vector<double> drift_midpoints(size_t count)
{
    std::mt19937_64 g(0x6174616eu);
    std::vector<double> inputs;
    mpfr_t x, f, d, target;
    mpfr_inits2(256, x, f, d, target, static_cast<mpfr_ptr>(nullptr));
    const size_t per_binade = count / 15 + 1;
    for (int e = -26; e <= -12; ++e) {
        // j + 1/2 from 2^(2e+52)/3 to 2^(2e+55)/3.
        const double low = std::ldexp(1.0, 2 * e + 52) / 3, high = std::ldexp(1.0, 2 * e + 55) / 3;
        const uint64_t first = static_cast<uint64_t>(std::max(0.0, std::floor(low - 0.5)));
        const uint64_t last = static_cast<uint64_t>(std::ceil(high));
        for (size_t i = 0; i < per_binade; ++i) {
            const uint64_t j = last - first + 1 <= per_binade
                                   ? first + i
                                   : std::uniform_int_distribution<uint64_t>(first, last)(g);
            if (j > last)
                break;
            // target = (j + 1/2) 2^(e-52); x from cbrt(3 target), then Newton
            // on atanh x - x - target, whose derivative is x^2 / (1 - x^2).
            mpfr_set_d(target, static_cast<double>(j) + 0.5, MPFR_RNDN);
            mpfr_mul_2si(target, target, e - 52, MPFR_RNDN);
            mpfr_mul_ui(x, target, 3, MPFR_RNDN);
            mpfr_cbrt(x, x, MPFR_RNDN);
            for (int step = 0; step < 8; ++step) {
                mpfr_atanh(f, x, MPFR_RNDN);
                mpfr_sub(f, f, x, MPFR_RNDN);
                mpfr_sub(f, f, target, MPFR_RNDN);
                mpfr_sqr(d, x, MPFR_RNDN);
                mpfr_ui_sub(d, 1, d, MPFR_RNDN);
                mpfr_ui_div(d, 1, d, MPFR_RNDN);
                mpfr_sub_ui(d, d, 1, MPFR_RNDN); // x^2 / (1 - x^2)
                mpfr_div(f, f, d, MPFR_RNDN);
                mpfr_sub(x, x, f, MPFR_RNDN);
            }
            const double v = mpfr_get_d(x, MPFR_RNDN);
            if (v < std::ldexp(1.0, e) || v >= std::ldexp(1.0, e + 1))
                continue;
            for (double c : {v, std::nextafter(v, 0.0), std::nextafter(v, 1.0)})
                inputs.push_back((g() & 1) != 0 ? -c : c);
        }
    }
    mpfr_clears(x, f, d, target, static_cast<mpfr_ptr>(nullptr));
    return inputs;
}

} // namespace

int main(int argc, char **argv)
{
    const long samples = argc > 1 ? std::atol(argv[1]) : 4000000;
    const size_t keep = argc > 2 ? static_cast<size_t>(std::atol(argv[2])) : 200;
    std::vector<double> all;
    auto report = [&](const char *what, const std::vector<std::pair<double, double>> &kept) {
        std::fprintf(stderr, "%s: %zu kept, the closest 2^%.1f ulp from a midpoint\n", what,
                     kept.size(), std::log2(kept.front().first));
        for (const auto &k : kept)
            all.push_back(k.second);
    };
    const std::vector<region> rs = regions();
    for (size_t r = 0; r < rs.size(); ++r)
        report(rs[r].what, closest(
                               mpfr_atanh, [&](std::mt19937_64 &g, long) { return rs[r].draw(g); },
                               samples, keep, 0x6174616e68u + 1000 * r));
    const std::vector<double> drift = drift_midpoints(static_cast<size_t>(samples / 100));
    report("small x drifting across midpoints",
           closest(
               mpfr_atanh, [&](std::mt19937_64 &, long i) { return drift[static_cast<size_t>(i)]; },
               static_cast<long>(drift.size()), keep, 0));
    std::sort(all.begin(), all.end());
    all.erase(std::unique(all.begin(), all.end()), all.end());
    for (double x : all)
        std::printf("%a\n", x);
    return 0;
}
