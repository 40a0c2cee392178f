// What the hard-case searches of log2, log1p, acosh and atanh share: the
// distance of a function's exact value from the nearest rounding midpoint,
// random inputs by region, and the search that keeps the closest of many
// (MPFR at 256 bits). Included by those tools alone.
#ifndef TOOLS_ELEMENTARY_CLOSEST_SEARCH_H
#define TOOLS_ELEMENTARY_CLOSEST_SEARCH_H

#include <mpfr.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <random>
#include <thread>
#include <utility>
#include <vector>

using mpfr_function = int (*)(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t);

// The distance of f(x) from the nearest midpoint between doubles, in ulps
// (0 is a midpoint, 1/2 a double); 1 for results that are not normal or not
// finite. y (256 bits) and s (53) are the caller's.
inline double midpoint_distance(mpfr_function f, double x, mpfr_t y, mpfr_t s)
{
    mpfr_set_d(s, x, MPFR_RNDN);
    f(y, s, MPFR_RNDN);
    if (!mpfr_number_p(y) || mpfr_zero_p(y))
        return 1;
    const long e = mpfr_get_exp(y); // |y| in [2^(e-1), 2^e)
    if (e < -1021)
        return 1;
    mpfr_abs(y, y, MPFR_RNDN);
    mpfr_mul_2si(y, y, 53 - e, MPFR_RNDN); // in [2^52, 2^53): the ulp is 1
    mpfr_frac(y, y, MPFR_RNDN);
    mpfr_sub_d(y, y, 0.5, MPFR_RNDN); // exact: before the rounding to a double
    return std::fabs(mpfr_get_d(y, MPFR_RNDN));
}

struct region {
    const char *what;
    std::function<double(std::mt19937_64 &)> draw;
};

// A double with a uniform exponent in [low, high] and a uniform significand.
inline double in_binades(std::mt19937_64 &g, int low, int high)
{
    const int e = std::uniform_int_distribution<int>(low, high)(g);
    const uint64_t m = g() >> 12;
    return std::ldexp(1.0 + std::ldexp(static_cast<double>(m), -52), e);
}

// The `keep` inputs closest to a midpoint of f, with their distances, of the
// `samples` inputs draw gives (draw(g, i) for the i-th), over four threads,
// thread w with the generator seeded seed + w: the same on every run.
inline std::vector<std::pair<double, double>>
closest(mpfr_function f, const std::function<double(std::mt19937_64 &, long)> &draw, long samples,
        size_t keep, uint64_t seed)
{
    const unsigned threads = 4;
    std::vector<std::vector<std::pair<double, double>>> best(threads);
    std::vector<std::thread> workers;
    for (unsigned w = 0; w < threads; ++w)
        workers.emplace_back([&, w] {
            std::mt19937_64 g(seed + w);
            mpfr_t y, s;
            mpfr_init2(y, 256);
            mpfr_init2(s, 53);
            auto &mine = best[w];
            auto farther = [](const auto &a, const auto &b) { return a.first < b.first; };
            for (long i = static_cast<long>(w); i < samples; i += threads) {
                const double x = draw(g, i);
                const double d = midpoint_distance(f, x, y, s);
                if (mine.size() < keep || d < mine.front().first) {
                    mine.emplace_back(d, x);
                    std::push_heap(mine.begin(), mine.end(), farther);
                    if (mine.size() > keep) {
                        std::pop_heap(mine.begin(), mine.end(), farther);
                        mine.pop_back();
                    }
                }
            }
            mpfr_clears(y, s, static_cast<mpfr_ptr>(nullptr));
        });
    for (auto &t : workers)
        t.join();
    std::vector<std::pair<double, double>> merged;
    for (const auto &b : best)
        merged.insert(merged.end(), b.begin(), b.end());
    std::sort(merged.begin(), merged.end());
    merged.erase(std::unique(merged.begin(), merged.end()), merged.end());
    if (merged.size() > keep)
        merged.resize(keep);
    return merged;
}

#endif // TOOLS_ELEMENTARY_CLOSEST_SEARCH_H
