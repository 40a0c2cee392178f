// atanh against MPFR: special values, hard cases, random inputs, short
// vectors; tiny inputs (x itself or its neighbour away from zero) bit for
// bit.
#include "function_checks.h"

#include <bit>
#include <cmath>

namespace {

using namespace elementary_test;

const checked_function atanh_function = {"atanh", mpfr_atanh, vecmath_detail::accurate_atanh,
                                         &vecmath_detail::kernel_table::atanh};

constexpr uint64_t b(double x) { return std::bit_cast<uint64_t>(x); }

constexpr uint64_t generated = 0x7ff8000000000000;

TEST(Atanh, SpecialValues)
{
    check_special_cases(
        atanh_function,
        {
            {b(0.0), b(0.0), "+0: +0"},
            {b(-0.0), b(-0.0), "-0: -0"},
            {b(1.0), b(INFINITY), "1: +inf"},
            {b(-1.0), b(-INFINITY), "-1: -inf"},
            {b(0x1.0000000000001p+0), generated, "the double above 1: the generated NaN"},
            {b(-0x1.0000000000001p+0), generated, "the double below -1: the generated NaN"},
            {b(2.0), generated, "2: the generated NaN"},
            {b(INFINITY), generated, "+inf: the generated NaN"},
            {b(-INFINITY), generated, "-inf: the generated NaN"},
            {0x7ff8000000000123, 0x7ff8000000000123, "a quiet NaN keeps its payload"},
            {0x7ff0000000000123, 0x7ff8000000000123, "a signalling NaN is quieted, payload kept"},
            {0xfff8000000000001, 0xfff8000000000001, "a negative NaN keeps its sign"},
            {b(0x1p-1074), b(0x1p-1074), "the least subnormal: itself"},
            {b(-0x1p-1074), b(-0x1p-1074), "and its negative"},
            {b(0x1.8p-1030), b(0x1.8p-1030), "a subnormal: itself"},
            {b(0x1p-1022), b(0x1p-1022), "the least normal: itself"},
            {b(1e-300), b(1e-300), "tiny: itself"},
            {b(0x1p-53), b(0x1p-53), "2^-53: itself"},
            {b(0x1.fffffffffffffp-28), b(0x1.fffffffffffffp-28), "below 2^-27: itself"},
            {b(0x1p-27), b(0x1p-27), "2^-27: itself"},
            {b(0x1.fffffffffffffp-27), b(0x1p-26), "below 2^-26: the neighbour above"},
            {b(-0x1.fffffffffffffp-27), b(-0x1p-26), "and its negative: the neighbour below"},
            {b(0x1p-8), b(0x1.000055558888bp-8), "2^-8"},
            {b(0.1), b(0x1.9af93cd234412p-4), "0.1"},
            {b(0.25), b(0x1.058aefa811452p-2), "1/4"},
            {b(0.5), b(0x1.193ea7aad030bp-1), "1/2: ln 3 / 2"},
            {b(-0.5), b(-0x1.193ea7aad030bp-1), "-1/2"},
            {b(0.75), b(0x1.f2272ae325a57p-1), "3/4: ln 7 / 2"},
            {b(0x1.fffffffffffffp-1), b(0x1.2b708872320e2p+4), "the double below 1"},
            {b(-0x1.fffffffffffffp-1), b(-0x1.2b708872320e2p+4), "the double above -1"},
        });
}

TEST(Atanh, HardCases) { check_hard_cases(atanh_function); }

TEST(Atanh, RandomInputs)
{
    check_random_inputs(
        atanh_function,
        {
            {"every binade of |x| < 1, subnormals included, both signs", 0.35,
             [](uint64_t seed, size_t n) { return random_in_binades(seed, n, -1074, -1, 0.5); }},
            {"|x| from 2^-30 to 2^-7 (the series' range and 1 + q beside 1)", 0.2,
             [](uint64_t seed, size_t n) { return random_in_binades(seed, n, -30, -8, 0.5); }},
            {"(-1, 1)", 0.2,
             [](uint64_t seed, size_t n) { return random_uniform(seed, n, -1.0, 1.0); }},
            {"+-(1 - d), d small (1 - |x| exact, q large)", 0.15,
             [](uint64_t seed, size_t n) {
                 std::vector<double> x = random_in_binades(seed, n, -53, -2, 0.0);
                 for (size_t i = 0; i < x.size(); ++i)
                     x[i] = i % 2 == 0 ? 1.0 - x[i] : x[i] - 1.0;
                 return x;
             }},
            {"|x| > 1: the generated NaN", 0.1,
             [](uint64_t seed, size_t n) { return random_in_binades(seed, n, 0, 1023, 0.5); }},
        });
}

TEST(Atanh, ShortLengths)
{
    check_short_lengths(atanh_function, {0.5, -0.75, 0x1p-53, NAN, -1.0, -0.0, 1e-310, INFINITY,
                                         -2.0, 0x1p-1074, 0.999, 0.1, -0x1p-9, 1.0});
}

} // namespace
