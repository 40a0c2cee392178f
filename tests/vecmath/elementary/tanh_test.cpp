// tanh against MPFR: special values, hard cases, random inputs, short vectors.
#include "function_checks.h"

#include <bit>
#include <cmath>

namespace {

using namespace elementary_test;

const checked_function tanh_function = {"tanh", mpfr_tanh, vecmath_detail::accurate_tanh,
                                        &vecmath_detail::kernel_table::tanh};

constexpr uint64_t b(double x) { return std::bit_cast<uint64_t>(x); }

TEST(Tanh, SpecialValues)
{
    check_special_cases(
        tanh_function,
        {
            {b(0.0), b(0.0), "exact"},
            {b(-0.0), b(-0.0), "exact, sign kept"},
            {b(INFINITY), b(1.0), "+inf gives 1"},
            {b(-INFINITY), b(-1.0), "-inf gives -1"},
            {0x7ff8000000000123, 0x7ff8000000000123, "a quiet NaN keeps its payload"},
            {0x7ff0000000000123, 0x7ff8000000000123, "a signalling NaN is quieted, payload kept"},
            {0xfff8000000000001, 0xfff8000000000001, "a negative NaN keeps its sign"},
            {b(0x1p-1074), b(0x1p-1074), "least subnormal: itself"},
            {b(-0x1p-1022), b(-0x1p-1022), "least normal: itself"},
            {b(0x1.fffffffffffffp-28), b(0x1.fffffffffffffp-28), "below 2^-27: itself"},
            {b(0x1p-27), b(0x1p-27), "2^-27: still itself"},
            {b(0x1.d3bf54532a91p-27), b(0x1.d3bf54532a90fp-27), "near 2^-26: the neighbour below"},
            {b(0x1p-26), b(0x1.fffffffffffffp-27), "2^-26: the neighbour below"},
            {b(-0x1p-26), b(-0x1.fffffffffffffp-27), "and its negative"},
            {b(0x1.0000000000001p-26), b(0x1.0000000000001p-26), "just above 2^-26: itself"},
            {b(0x1.fffffffffffffp-4), b(0x1.fd5992bc4b834p-4), "last input of the series"},
            {b(0.125), b(0x1.fd5992bc4b835p-4), "first input of the exponential form"},
            {b(1.0), b(0x1.85efab514f394p-1), "tanh 1"},
            {b(-1.0), b(-0x1.85efab514f394p-1), "odd"},
            {b(0x1.30fc1931f09c9p+4), b(0x1.fffffffffffffp-1), "largest input below 1"},
            {b(0x1.30fc1931f09cap+4), b(1.0), "the least input rounding to 1"},
            {b(-0x1.30fc1931f09cap+4), b(-1.0), "and its negative"},
            {b(20.0), b(1.0), "where the fast path saturates"},
            {b(0x1.4000000000001p+4), b(1.0), "just past it: clamped to 20"},
            {b(1e300), b(1.0), "huge"},
        });
}

TEST(Tanh, HardCases) { check_hard_cases(tanh_function); }

TEST(Tanh, RandomInputs)
{
    check_random_inputs(
        tanh_function,
        {
            {"every binade of |x| < 32", 0.3,
             [](uint64_t seed, size_t n) { return random_in_binades(seed, n, -1074, 4, 0.5); }},
            {"the range before saturation", 0.2,
             [](uint64_t seed, size_t n) { return random_uniform(seed, n, -19.1, 19.1); }},
            {"|x| < 1", 0.2,
             [](uint64_t seed, size_t n) { return random_uniform(seed, n, -1.0, 1.0); }},
            {"around the series' edge", 0.2,
             [](uint64_t seed, size_t n) { return random_uniform(seed, n, -0.25, 0.25); }},
            {"near saturation", 0.1,
             [](uint64_t seed, size_t n) { return random_uniform(seed, n, 17.0, 21.0); }},
        });
}

TEST(Tanh, ShortLengths)
{
    check_short_lengths(tanh_function, {0.5, -1.25, 19.07, -0.1, NAN, 3.0, -0.0, 1e-300, -INFINITY,
                                        -20.0, 0x1p-26, 0.124, -40.0});
}

} // namespace
