// acosh against MPFR: special values, hard cases, random inputs near 1, over
// every binade above 1 and outside the domain, short vectors.
#include "function_checks.h"

#include <bit>
#include <cmath>

namespace {

using namespace elementary_test;

const checked_function acosh_function = {"acosh", mpfr_acosh, vecmath_detail::accurate_acosh,
                                         &vecmath_detail::kernel_table::acosh};

constexpr uint64_t b(double x) { return std::bit_cast<uint64_t>(x); }

constexpr uint64_t generated = 0x7ff8000000000000;

TEST(Acosh, SpecialValues)
{
    check_special_cases(
        acosh_function,
        {
            {b(1.0), b(0.0), "1: +0"},
            {b(INFINITY), b(INFINITY), "+inf"},
            {b(-INFINITY), generated, "-inf: the generated NaN"},
            {b(0.0), generated, "+0: the generated NaN"},
            {b(-0.0), generated, "-0: the generated NaN"},
            {b(0x1.fffffffffffffp-1), generated, "the double below 1: the generated NaN"},
            {b(-1.0), generated, "-1: the generated NaN"},
            {b(0x1p-1074), generated, "a subnormal: the generated NaN"},
            {0x7ff8000000000123, 0x7ff8000000000123, "a quiet NaN keeps its payload"},
            {0x7ff0000000000123, 0x7ff8000000000123, "a signalling NaN is quieted, payload kept"},
            {0xfff8000000000001, 0xfff8000000000001, "a negative NaN keeps its sign"},
            {b(0x1.0000000000001p0), b(0x1.6a09e667f3bccp-26), "the double above 1: sqrt(2^-51)"},
            {b(0x1.0000000000002p0), b(0x1p-25), "1 + 2^-51"},
            {b(0x1.6a09e667f3bcdp0), b(0x1.c34366179d428p-1), "sqrt 2 rounded: x^2 - 1 beside 1"},
            {b(0x1.0000fffffffffp0), b(0x1.6a09c83c71584p-8),
             "below 1 + 2^-16: the full reduction"},
            {b(0x1.0001p0), b(0x1.6a09c83c7ca89p-8), "1 + 2^-16: the plain vectors' first"},
            {b(1.5), b(0x1.ecc2caec5160ap-1), "1.5"},
            {b(0x1.fffffffffffffp0), b(0x1.5124271980434p+0), "the double below 2"},
            {b(2.0), b(0x1.5124271980435p+0), "2"},
            {b(10.0), b(0x1.7f21ed1ce05d4p+1), "10"},
            {b(0x1.fffffffffffffp27), b(0x1.419ecb712c481p+4), "below 2^28: through the root"},
            {b(0x1p28), b(0x1.419ecb712c481p+4), "2^28: log x + ln 2 - 1/4x^2"},
            {b(0x1p31), b(0x1.62e42fefa39efp+4), "2^31"},
            {b(0x1p62), b(0x1.5d589f2fe5107p+5), "2^62"},
            {b(0x1p200), b(0x1.16a529a32777dp+7), "2^200"},
            {b(0x1.fffffffffffffp+1023), b(0x1.633ce8fb9f87ep+9), "the largest double"},
        });
}

TEST(Acosh, HardCases) { check_hard_cases(acosh_function); }

TEST(Acosh, RandomInputs)
{
    check_random_inputs(
        acosh_function,
        {
            {"every binade above 1", 0.3,
             [](uint64_t seed, size_t n) { return random_in_binades(seed, n, 0, 1023, 0.0); }},
            {"1 + d, d from 2^-52 to 2^-1 (the result about sqrt(2d))", 0.25,
             [](uint64_t seed, size_t n) {
                 std::vector<double> x = random_in_binades(seed, n, -52, -1, 0.0);
                 for (double &v : x)
                     v += 1.0;
                 return x;
             }},
            {"[1, 4): the root and the table together", 0.2,
             [](uint64_t seed, size_t n) { return random_uniform(seed, n, 1.0, 4.0); }},
            {"2^20 to 2^40: either side of the switch to log x + ln 2", 0.15,
             [](uint64_t seed, size_t n) { return random_in_binades(seed, n, 20, 40, 0.0); }},
            {"below 1, both signs: the generated NaN", 0.1,
             [](uint64_t seed, size_t n) { return random_in_binades(seed, n, -1074, -1, 0.5); }},
        });
}

TEST(Acosh, ShortLengths)
{
    check_short_lengths(acosh_function, {1.5, 1.0, 0x1.0000000000001p0, NAN, 0.5, -0.0, INFINITY,
                                         -2.0, 1e300, 0x1p28, 3.0, 1.0001, 0x1.fffffffffffffp27});
}

} // namespace
