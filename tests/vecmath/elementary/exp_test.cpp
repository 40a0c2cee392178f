// exp against MPFR: special values, hard cases, random inputs, short vectors.
#include "function_checks.h"

#include <bit>
#include <cmath>

namespace {

using namespace elementary_test;

const checked_function exp_function = {"exp", mpfr_exp, vecmath_detail::accurate_exp,
                                       &vecmath_detail::kernel_table::exp};

constexpr uint64_t b(double x) { return std::bit_cast<uint64_t>(x); }

TEST(Exp, SpecialValues)
{
    check_special_cases(
        exp_function,
        {
            {b(0.0), b(1.0), "exact"},
            {b(-0.0), b(1.0), "exact"},
            {b(INFINITY), b(INFINITY), "+inf"},
            {b(-INFINITY), b(0.0), "-inf gives +0"},
            {0x7ff8000000000123, 0x7ff8000000000123, "a quiet NaN keeps its payload"},
            {0x7ff0000000000123, 0x7ff8000000000123, "a signalling NaN is quieted, payload kept"},
            {0xfff8000000000001, 0xfff8000000000001, "a negative NaN keeps its sign"},
            {b(1.0), b(0x1.5bf0a8b145769p+1), "e"},
            {b(0x1p-53), b(0x1.0000000000001p+0), "1 + 2^-53 + 2^-107 rounds up"},
            {b(-0x1p-53), b(0x1.fffffffffffffp-1), "just below 1"},
            {b(0x1p-54), b(1.0), "below the midpoint above 1"},
            {b(-0x1p-54), b(1.0), "above the midpoint below 1"},
            {b(0x1p-1074), b(1.0), "least subnormal input"},
            {b(-0x1p-1074), b(1.0), "least subnormal input, negative"},
            {b(0x1.62e42fefa39efp+9), b(0x1.fffffffffff2ap+1023),
             "largest input with a finite result"},
            {b(0x1.62e42fefa39fp+9), b(INFINITY), "the next double overflows"},
            {b(1000.0), b(INFINITY), "far past overflow"},
            {b(-0x1.6232bdd7abcd2p+9), b(0x1.000000000007cp-1022), "least normal result"},
            {b(-708.0), b(0x1.7c8ab2288c9abp-1022), "edge of the fast path"},
            {b(-0x1.74385446d71c3p+9), b(0x1p-1074), "least subnormal result, deep"},
            {b(-0x1.74910d52d3051p+9), b(0x1p-1074), "just above half the least subnormal"},
            {b(-0x1.74910d52d3052p+9), b(0.0), "just below half the least subnormal: 0"},
            {b(-1000.0), b(0.0), "far past underflow"},
        });
}

TEST(Exp, HardCases) { check_hard_cases(exp_function); }

TEST(Exp, RandomInputs)
{
    check_random_inputs(
        exp_function,
        {
            {"every binade of |x| < 1024", 0.3,
             [](uint64_t seed, size_t n) { return random_in_binades(seed, n, -1074, 9, 0.5); }},
            {"the whole finite range", 0.3,
             [](uint64_t seed, size_t n) { return random_uniform(seed, n, -746.0, 710.0); }},
            {"|x| < 1", 0.2,
             [](uint64_t seed, size_t n) { return random_uniform(seed, n, -1.0, 1.0); }},
            {"subnormal results", 0.1,
             [](uint64_t seed, size_t n) { return random_uniform(seed, n, -745.2, -708.0); }},
            {"near overflow", 0.1,
             [](uint64_t seed, size_t n) { return random_uniform(seed, n, 709.0, 709.8); }},
        });
}

TEST(Exp, ShortLengths)
{
    check_short_lengths(exp_function, {0.5, -1.25, 709.78, -745.1, NAN, 3.0, -0.0, 1e-300, INFINITY,
                                       -20.0, 0x1.62e42fefa39fp+9, 88.7, -708.5});
}

} // namespace
