// sinh against MPFR: special values, hard cases, random inputs, short vectors.
#include "function_checks.h"

#include <bit>
#include <cmath>

namespace {

using namespace elementary_test;

// One descriptor serves all four tests below, so the name, the MPFR reference, the accurate form
// and the kernel entry must all belong to the same function.
const checked_function sinh_function = {"sinh", mpfr_sinh, vecmath_detail::accurate_sinh,
                                        &vecmath_detail::kernel_table::sinh};

// Keeps the sign of zero and the last bit of each expected value in the comparison.
constexpr uint64_t b(double x) { return std::bit_cast<uint64_t>(x); }

TEST(Sinh, SpecialValues)
{
    // The rows come in neighbouring pairs at the edges: 0x1.62p+9 is 708 and 0x1.6200000000001p+9
    // the double after it. e^x overflows just above 709.78, but sinh halves it, so finite results
    // reach ln 2 further, to about 710.4758; the last three rows stand on the two sides of that
    // limit.
    check_special_cases(
        sinh_function,
        {
            {b(0.0), b(0.0), "exact"},
            {b(-0.0), b(-0.0), "exact, sign kept"},
            {b(INFINITY), b(INFINITY), "+inf"},
            {b(-INFINITY), b(-INFINITY), "-inf"},
            {0x7ff8000000000123, 0x7ff8000000000123, "a quiet NaN keeps its payload"},
            {0x7ff0000000000123, 0x7ff8000000000123, "a signalling NaN is quieted, payload kept"},
            {0xfff8000000000001, 0xfff8000000000001, "a negative NaN keeps its sign"},
            {b(0x1p-1074), b(0x1p-1074), "least subnormal: itself"},
            {b(-0x1p-1022), b(-0x1p-1022), "least normal: itself"},
            {b(0x1.fffffffffffffp-27), b(0x1.fffffffffffffp-27), "below 2^-26: itself"},
            {b(0x1p-26), b(0x1p-26), "2^-26: still itself"},
            {b(0.125), b(0x1.00aaccd00d2f1p-3), "where the series gives way to exponentials"},
            {b(1.0), b(0x1.2cd9fc44eb982p+0), "sinh 1"},
            {b(-1.0), b(-0x1.2cd9fc44eb982p+0), "odd"},
            {b(0x1.59p+9), b(0x1.6009282aba144p+994), "e^-690 below 2^-995"},
            {b(708.0), b(0x1.586f6bf260cf1p+1020), "last input of the first stage"},
            {b(0x1.6200000000001p+9), b(0x1.586f6bf260fa2p+1020), "the next goes on"},
            {b(-0x1.6200000000001p+9), b(-0x1.586f6bf260fa2p+1020), "and its negative"},
            {b(0x1.62d999999999ap+9), b(0x1.d75ae7a50ee14p+1022), "edge of the fast path"},
            {b(0x1.633ce8fb9f87dp+9), b(0x1.ffffffffffd3bp+1023),
             "largest input with a finite result"},
            {b(0x1.633ce8fb9f87ep+9), b(INFINITY), "the next double overflows"},
            {b(-0x1.633ce8fb9f87ep+9), b(-INFINITY), "and its negative"},
        });
}

TEST(Sinh, HardCases) { check_hard_cases(sinh_function); }

TEST(Sinh, RandomInputs)
{
    // Top exponent 9 means inputs up to, not including, 2^10 = 1024, so this draw also gives
    // overflowing inputs. The ranges ending at 711 and 710.6 likewise run a little past the limit
    // near 710.4758, which puts finite and infinite results into the same arrays.
    check_random_inputs(
        sinh_function,
        {
            {"every binade of |x| < 1024", 0.3,
             [](uint64_t seed, size_t n) { return random_in_binades(seed, n, -1074, 9, 0.5); }},
            {"the whole finite range", 0.2,
             [](uint64_t seed, size_t n) { return random_uniform(seed, n, -711.0, 711.0); }},
            {"|x| < 1", 0.2,
             [](uint64_t seed, size_t n) { return random_uniform(seed, n, -1.0, 1.0); }},
            {"around the series' edge", 0.2,
             [](uint64_t seed, size_t n) { return random_uniform(seed, n, -0.25, 0.25); }},
            {"the first stage's top end", 0.1,
             [](uint64_t seed, size_t n) { return random_uniform(seed, n, 680.0, 709.0); }},
            {"near overflow", 0.1,
             [](uint64_t seed, size_t n) { return random_uniform(seed, n, 709.0, 710.6); }},
        });
}

TEST(Sinh, ShortLengths)
{
    // 710.47 is still finite while 0x1.633ce8fb9f87ep+9 overflows, and 0.124 lies just below the
    // 0.125 edge of the special cases; mixed with NaN, -inf and plain values they make
    // neighbouring lanes need different treatment.
    check_short_lengths(sinh_function, {0.5, -1.25, 710.47, -0.1, NAN, 3.0, -0.0, 1e-300, -INFINITY,
                                        -20.0, 0x1.633ce8fb9f87ep+9, 0.124, -40.0});
}

} // namespace
