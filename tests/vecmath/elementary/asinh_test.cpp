// asinh against MPFR: special values, hard cases, random inputs, short
// vectors; tiny inputs (x itself or the neighbour toward zero) bit for bit.
#include "function_checks.h"

#include <bit>
#include <cmath>

namespace {

using namespace elementary_test;

const checked_function asinh_function = {"asinh", mpfr_asinh, vecmath_detail::accurate_asinh,
                                         &vecmath_detail::kernel_table::asinh};

constexpr uint64_t b(double x) { return std::bit_cast<uint64_t>(x); }

TEST(Asinh, SpecialValues)
{
    check_special_cases(
        asinh_function,
        {
            {b(0.0), b(0.0), "+0: +0"},
            {b(-0.0), b(-0.0), "-0: -0"},
            {b(INFINITY), b(INFINITY), "+inf: +inf"},
            {b(-INFINITY), b(-INFINITY), "-inf: -inf"},
            {0x7ff8000000000123, 0x7ff8000000000123, "a quiet NaN keeps its payload"},
            {0x7ff0000000000123, 0x7ff8000000000123, "a signalling NaN is quieted, payload kept"},
            {0xfff8000000000001, 0xfff8000000000001, "a negative NaN keeps its sign"},
            {b(0x1p-1074), b(0x1p-1074), "the least subnormal: itself"},
            {b(-0x1p-1074), b(-0x1p-1074), "and its negative"},
            {b(0x1.8p-1030), b(0x1.8p-1030), "a subnormal: itself"},
            {b(0x1p-1022), b(0x1p-1022), "the least normal: itself"},
            {b(1e-300), b(1e-300), "tiny: itself"},
            {b(0x1.6a09e667f3bcdp-26), b(0x1.6a09e667f3bcdp-26), "below 2^-26 x^3/6 < ulp/4"},
            {b(0x1p-25), b(0x1.fffffffffffffp-26), "2^-25: the neighbour toward zero"},
            {b(-0x1p-25), b(-0x1.fffffffffffffp-26), "-2^-25: the neighbour toward zero"},
            {b(0x1.0000000000001p-25), b(0x1p-25), "above 2^-25: the neighbour toward zero"},
            {b(0x1.8p-25), b(0x1.7fffffffffffep-25), "two ulps toward zero"},
            {b(0x1p-9), b(0x1.ffffeaaaad111p-10), "2^-9: w beside 1"},
            {b(0x1p-8), b(0x1.ffffaaaad111p-9), "2^-8"},
            {b(0.75), b(0x1.62e42fefa39efp-1), "3/4: w = 2, ln 2"},
            {b(1.0), b(0x1.c34366179d427p-1), "1: log(1 + sqrt 2)"},
            {b(-1.0), b(-0x1.c34366179d427p-1), "-1: odd"},
            {b(3.0), b(0x1.d185b507edc0ep+0), "3"},
            {b(0x1p28), b(0x1.419ecb712c481p+4), "2^28: the last of the root's range"},
            {b(0x1.0000000000001p28), b(0x1.419ecb712c481p+4), "above 2^28: log 2x"},
            {b(0x1p31), b(0x1.62e42fefa39efp+4), "2^31: 22 ln 2 exactly rounded"},
            {b(0x1p511), b(0x1.62e42fefa39efp+8), "2^511: x^2 near overflow"},
            {b(0x1p600), b(0x1.a094da44cb901p+8), "2^600: x^2 overflows"},
            {b(0x1.fffffffffffffp+1023), b(0x1.633ce8fb9f87ep+9), "the largest double"},
            {b(-0x1.fffffffffffffp+1023), b(-0x1.633ce8fb9f87ep+9), "and its negative"},
        });
}

TEST(Asinh, HardCases) { check_hard_cases(asinh_function); }

TEST(Asinh, RandomInputs)
{
    check_random_inputs(
        asinh_function,
        {
            {"every binade, subnormals included, both signs", 0.4,
             [](uint64_t seed, size_t n) { return random_in_binades(seed, n, -1074, 1023, 0.5); }},
            {"|x| from 2^-30 to 2^-7 (w beside 1)", 0.2,
             [](uint64_t seed, size_t n) { return random_in_binades(seed, n, -30, -8, 0.5); }},
            {"(-4, 4)", 0.2,
             [](uint64_t seed, size_t n) { return random_uniform(seed, n, -4.0, 4.0); }},
            {"|x| from 2^20 to 2^40 (around the large form's 2^28)", 0.2,
             [](uint64_t seed, size_t n) { return random_in_binades(seed, n, 20, 40, 0.5); }},
        });
}

TEST(Asinh, ShortLengths)
{
    check_short_lengths(asinh_function, {0.5, -0.75, 0x1p-25, NAN, -1.0, -0.0, 1e-310, INFINITY,
                                         -INFINITY, 0x1p-1074, 1e300, 0.1, -0x1p-9, 3e9});
}

} // namespace
