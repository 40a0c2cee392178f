// Searches inputs of log2 or log1p whose exact value lies closest to a
// rounding midpoint (MPFR at 256 bits): in each region where a reduction
// of logarithm_*.cpp is weakest, many random inputs are scored by
// |fraction of the ulp - 1/2| and the closest are kept. Writes them, one
// C hexadecimal float a line, sorted, for tests/vecmath/elementary/hard_cases/.
// Run by tools/elementary/generate-log-hard-cases.
#include "closest_search.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <random>
#include <string>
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

// z near an end of one of the vector reduction's 256 intervals (where |t|
// is largest), times 2^k.
double interval_end(std::mt19937_64 &g, int low_k, int high_k)
{
    const uint64_t offset = 0x3fe6a00000000000u;
    const uint64_t i = g() % 257;
    const uint64_t step = g() % (uint64_t{1} << 30);
    uint64_t bits = offset + (i << 44);
    bits = (g() & 1) != 0 ? bits + step : bits - step - 1;
    const int k = std::uniform_int_distribution<int>(low_k, high_k)(g);
    return std::ldexp(double_of_bits(bits), k);
}

std::vector<region> regions_of(bool log1p)
{
    if (!log1p)
        return {
            {"every binade", [](std::mt19937_64 &g) { return in_binades(g, -1074, 1023); }},
            {"subnormals", [](std::mt19937_64 &g) { return double_of_bits((g() >> 12) | 1); }},
            {"1 + d, d small",
             [](std::mt19937_64 &g) { return 1.0 + sign(g, in_binades(g, -53, -7)); }},
            {"2^k (1 + j 2^-52), j small",
             [](std::mt19937_64 &g) {
                 const double j = static_cast<double>(1 + g() % (1u << 20));
                 const int k = std::uniform_int_distribution<int>(-1022, 1023)(g);
                 return std::ldexp(
                     (g() & 1) != 0 ? 1.0 + std::ldexp(j, -52) : 1.0 - std::ldexp(j, -53), k);
             }},
            {"ends of the reduction's intervals",
             [](std::mt19937_64 &g) { return interval_end(g, -1022, 1023); }},
        };
    return {
        {"every binade above 2^-54", [](std::mt19937_64 &g) { return in_binades(g, -54, 1023); }},
        {"(-1, 0)", [](std::mt19937_64 &g) { return -in_binades(g, -54, -1); }},
        {"tiny x of few bits",
         [](std::mt19937_64 &g) {
             const double m = static_cast<double>(1 + 2 * (g() % (1u << 14)));
             return sign(g, std::ldexp(m, std::uniform_int_distribution<int>(-75, -40)(g)));
         }},
        {"|x| < 2^-8", [](std::mt19937_64 &g) { return sign(g, in_binades(g, -54, -9)); }},
        {"-1 + d", [](std::mt19937_64 &g) { return -1.0 + in_binades(g, -53, -2); }},
        {"1 + x not exact, x in [2^-8, 2^53)",
         [](std::mt19937_64 &g) { return in_binades(g, -8, 52); }},
        {"1 + x at the ends of the reduction's intervals",
         [](std::mt19937_64 &g) { return interval_end(g, -1, 60) - 1.0; }},
    };
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 2 || (std::strcmp(argv[1], "log2") != 0 && std::strcmp(argv[1], "log1p") != 0)) {
        std::fprintf(stderr, "usage: log_hard_cases log2|log1p [samples-per-region [keep]]\n");
        return 2;
    }
    const bool log1p = std::strcmp(argv[1], "log1p") == 0;
    const long samples = argc > 2 ? std::atol(argv[2]) : 4000000;
    const size_t keep = argc > 3 ? static_cast<size_t>(std::atol(argv[3])) : 200;
    const std::vector<region> regions = regions_of(log1p);
    std::vector<double> all;
    for (size_t r = 0; r < regions.size(); ++r) {
        const std::vector<std::pair<double, double>> kept = closest(
            log1p ? mpfr_log1p : mpfr_log2,
            [&](std::mt19937_64 &g, long) { return regions[r].draw(g); }, samples, keep,
            0x6c6f6732u + 1000 * r);
        std::fprintf(stderr, "%s: %zu kept, the closest 2^%.1f ulp from a midpoint\n",
                     regions[r].what, kept.size(), std::log2(kept.front().first));
        for (const auto &k : kept)
            all.push_back(k.second);
    }
    std::sort(all.begin(), all.end());
    all.erase(std::unique(all.begin(), all.end()), all.end());
    for (double x : all)
        std::printf("%a\n", x);
    return 0;
}
