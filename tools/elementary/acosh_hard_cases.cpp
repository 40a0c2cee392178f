// Searches inputs of acosh whose exact value lies closest to a rounding
// midpoint (MPFR at 256 bits): in each region where the kernel's
// reductions are weakest (near 1, where the result is about sqrt(2(x - 1)),
// around the switch to log x + ln 2, and where x + sqrt(x^2 - 1) ends one
// of log's reduction intervals), many random inputs are scored by
// |fraction of the ulp - 1/2| and the closest are kept. Writes them, one C
// hexadecimal float a line, sorted, for tests/vecmath/elementary/hard_cases/.
// Run by tools/elementary/generate-acosh-hard-cases.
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

// x = (w + 1/w)/2 for a w near an end of one of log's reduction intervals,
// times 2^k (w = x + sqrt(x^2 - 1), the argument the kernel reduces).
double argument_at_interval_end(std::mt19937_64 &g)
{
    const double w = interval_end(g, 0, 27);
    return w < 1 ? 1 + 1 / w : 0.5 * (w + 1 / w);
}

std::vector<region> regions()
{
    return {
        {"1 + d, d in [2^-52, 2^-8): the result about sqrt(2d)",
         [](std::mt19937_64 &g) { return 1.0 + in_binades(g, -52, -9); }},
        {"1 + j 2^-52, j small",
         [](std::mt19937_64 &g) {
             return 1.0 + std::ldexp(static_cast<double>(1 + g() % (1u << 24)), -52);
         }},
        {"1 + n^2 2^-51: sqrt(2(x - 1)) = n 2^-25 exactly, acosh x just below it",
         [](std::mt19937_64 &g) {
             const double n = static_cast<double>(1 + g() % (1u << 24));
             return 1.0 + std::ldexp(n * n, -51);
         }},
        {"[1, 2)", [](std::mt19937_64 &g) { return in_binades(g, 0, 0); }},
        {"every binade above 1", [](std::mt19937_64 &g) { return in_binades(g, 0, 1023); }},
        {"2^20 to 2^40, either side of 2^28 and 2^31",
         [](std::mt19937_64 &g) { return in_binades(g, 20, 40); }},
        {"x + sqrt(x^2 - 1) at the ends of the reduction's intervals", argument_at_interval_end},
    };
}

} // namespace

int main(int argc, char **argv)
{
    const long samples = argc > 1 ? std::atol(argv[1]) : 2000000;
    const size_t keep = argc > 2 ? static_cast<size_t>(std::atol(argv[2])) : 200;
    const std::vector<region> all_regions = regions();
    std::vector<double> all;
    for (size_t r = 0; r < all_regions.size(); ++r) {
        const std::vector<std::pair<double, double>> kept = closest(
            mpfr_acosh, [&](std::mt19937_64 &g, long) { return all_regions[r].draw(g); }, samples,
            keep, 0x61636f73u + 1000 * r);
        std::fprintf(stderr, "%s: %zu kept, the closest 2^%.1f ulp from a midpoint\n",
                     all_regions[r].what, kept.size(), std::log2(kept.front().first));
        for (const auto &k : kept)
            all.push_back(k.second);
    }
    std::sort(all.begin(), all.end());
    all.erase(std::unique(all.begin(), all.end()), all.end());
    for (double x : all)
        std::printf("%a\n", x);
    return 0;
}
