// cosh against MPFR: special values, hard cases, random inputs, short vectors.
#include "function_checks.h"

#include <bit>
#include <cmath>

namespace {

using namespace elementary_test;

const checked_function cosh_function = {"cosh", mpfr_cosh, vecmath_detail::accurate_cosh,
                                        &vecmath_detail::kernel_table::cosh};

constexpr uint64_t b(double x) { return std::bit_cast<uint64_t>(x); }

TEST(Cosh, SpecialValues)
{
    check_special_cases(
        cosh_function,
        {
            {b(0.0), b(1.0), "exact"},
            {b(-0.0), b(1.0), "exact"},
            {b(INFINITY), b(INFINITY), "+inf"},
            {b(-INFINITY), b(INFINITY), "-inf gives +inf"},
            {0x7ff8000000000123, 0x7ff8000000000123, "a quiet NaN keeps its payload"},
            {0x7ff0000000000123, 0x7ff8000000000123, "a signalling NaN is quieted, payload kept"},
            {0xfff8000000000001, 0xfff8000000000001, "a negative NaN keeps its sign"},
            {b(0x1p-1074), b(1.0), "least subnormal"},
            {b(0x1.fffffffffffffp-27), b(1.0), "below 2^-26: 1"},
            {b(0x1p-26), b(0x1.0000000000001p+0), "1 + 2^-53 + 2^-107 rounds up"},
            {b(-0x1p-26), b(0x1.0000000000001p+0), "even"},
            {b(0.125), b(0x1.0200aac16db6fp+0), "cosh 1/8"},
            {b(1.0), b(0x1.8b07551d9f55p+0), "cosh 1"},
            {b(0x1.59p+9), b(0x1.6009282aba144p+994), "e^-690 below 2^-995"},
            {b(708.0), b(0x1.586f6bf260cf1p+1020), "last input of the first stage"},
            {b(0x1.6200000000001p+9), b(0x1.586f6bf260fa2p+1020), "the next goes on"},
            {b(-0x1.6200000000001p+9), b(0x1.586f6bf260fa2p+1020), "and its negative"},
            {b(0x1.62d999999999ap+9), b(0x1.d75ae7a50ee14p+1022), "edge of the fast path"},
            {b(0x1.633ce8fb9f87dp+9), b(0x1.ffffffffffd3bp+1023),
             "largest input with a finite result"},
            {b(0x1.633ce8fb9f87ep+9), b(INFINITY), "the next double overflows"},
            {b(-0x1.633ce8fb9f87ep+9), b(INFINITY), "and its negative"},
        });
}

TEST(Cosh, HardCases) { check_hard_cases(cosh_function); }

TEST(Cosh, RandomInputs)
{
    check_random_inputs(
        cosh_function,
        {
            {"every binade of |x| < 1024", 0.3,
             [](uint64_t seed, size_t n) { return random_in_binades(seed, n, -1074, 9, 0.5); }},
            {"the whole finite range", 0.3,
             [](uint64_t seed, size_t n) { return random_uniform(seed, n, -711.0, 711.0); }},
            {"|x| < 1", 0.3,
             [](uint64_t seed, size_t n) { return random_uniform(seed, n, -1.0, 1.0); }},
            {"the first stage's top end", 0.1,
             [](uint64_t seed, size_t n) { return random_uniform(seed, n, 680.0, 709.0); }},
            {"near overflow", 0.1,
             [](uint64_t seed, size_t n) { return random_uniform(seed, n, 709.0, 710.6); }},
        });
}

TEST(Cosh, ShortLengths)
{
    check_short_lengths(cosh_function, {0.5, -1.25, 710.47, -0.1, NAN, 3.0, -0.0, 1e-300, -INFINITY,
                                        -20.0, 0x1.633ce8fb9f87ep+9, 38.5, -37.9});
}

} // namespace
