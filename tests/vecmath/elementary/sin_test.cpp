// sin against MPFR: special values, hard cases (the hardest reductions among
// them), random inputs over every binade and the common range, short vectors.
#include "function_checks.h"

#include <bit>
#include <cmath>

namespace {

using namespace elementary_test;

// The last member is a pointer to a data member: it names the sin entry of a kernel_table without
// choosing a table, so a check can apply it to any table it holds.
const checked_function sin_function = {"sin", mpfr_sin, vecmath_detail::accurate_sin,
                                       &vecmath_detail::kernel_table::sin};

// Expected results are compared as bits because == on doubles takes -0.0 for 0.0 and never matches
// a NaN; here b(0.0) is 0 and b(-0.0) is 0x8000000000000000.
constexpr uint64_t b(double x) { return std::bit_cast<uint64_t>(x); }

TEST(Sin, SpecialValues)
{
    // Each row is input bits, wanted bits and the reason. NaNs are written as integers, so no
    // conversion can quiet them first. At 2^-26 the series' second term, x^3/6, is about 2^-80.6,
    // less than half the spacing of 2^-79 below x, so x itself is the rounded result.
    check_special_cases(
        sin_function,
        {
            {b(0.0), b(0.0), "exact"},
            {b(-0.0), b(-0.0), "exact, sign kept"},
            {0x7ff8000000000123, 0x7ff8000000000123, "a quiet NaN keeps its payload"},
            {0x7ff0000000000123, 0x7ff8000000000123, "a signalling NaN is quieted, payload kept"},
            {0xfff8000000000001, 0xfff8000000000001, "a negative NaN keeps its sign"},
            {b(0x1p-1074), b(0x1p-1074), "least subnormal: itself"},
            {b(-0x1p-1022), b(-0x1p-1022), "least normal: itself"},
            {b(0x1.fffffffffffffp-27), b(0x1.fffffffffffffp-27), "below 2^-26: itself"},
            {b(0x1p-26), b(0x1p-26), "2^-26: still rounds to itself"},
            {b(1.0), b(0x1.aed548f090ceep-1), "sin 1"},
            {b(-1.0), b(-0x1.aed548f090ceep-1), "odd"},
            {b(0x1.921fb54442d18p+0), b(1.0), "the double nearest pi/2"},
            {b(0x1.921fb54442d18p+1), b(0x1.1a62633145c07p-53), "the double nearest pi"},
            {b(0x1p20), b(0x1.526ccb2fc8656p-2), "edge of the fast reduction"},
            {b(0x1.0000000000001p20), b(0x1.526ccb338edb1p-2), "just past it"},
            {b(1e22), b(-0x1.b453ab76bf397p-1), "10^22"},
            {b(0x1.6ac5b262ca1ffp+849), b(1.0), "the closest double to a multiple of pi/2"},
            {b(0x1.fffffffffffffp+1023), b(0x1.452fc98b34e97p-8), "largest double"},
        });
}

TEST(Sin, HardCases) { check_hard_cases(sin_function); }

TEST(Sin, RandomInputs)
{
    // The numbers are shares of the random count and add up to 1. Uniform draws hardly ever give a
    // small input (half of those below 2^20 lie above 2^19), hence the draws by binade beside
    // them.
    check_random_inputs(
        sin_function,
        {
            {"every binade", 0.2,
             [](uint64_t seed, size_t n) { return random_in_binades(seed, n, -1074, 1023, 0.5); }},
            {"every binade from 2^-30 to 2^30", 0.3,
             [](uint64_t seed, size_t n) { return random_in_binades(seed, n, -30, 30, 0.5); }},
            {"|x| < 10", 0.3,
             [](uint64_t seed, size_t n) { return random_uniform(seed, n, -10.0, 10.0); }},
            {"|x| < 2^20", 0.2,
             [](uint64_t seed, size_t n) { return random_uniform(seed, n, -0x1p20, 0x1p20); }},
        });
}

TEST(Sin, ShortLengths)
{
    // Thirteen values, with NaN, an infinity and huge or tiny inputs set between ordinary ones, so
    // that special and ordinary lanes meet in one vector.
    check_short_lengths(sin_function, {0.5, -1.25, 1e300, -0.1, NAN, 3.0, -0.0, 1e-300, -INFINITY,
                                       -20.0, 0x1.921fb54442d18p+1, 0x1p-26, 2e6});
}

} // namespace
