// The standard functions of the C API (vecmath_exp ... vecmath_atanh): random
// inputs over every binade against MPFR, C99 Annex F's special values and the
// NaN rule by bits, in place, n = 0 with null pointers, and the parts that
// arrays longer than a kernel's int32_t count are cut into.
#include "function_checks.h"
#include "mpfr_reference.h"

#include "standard.h"
#include "support/bits.h"

#include <vecmath/vecmath.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace elementary_test;
using testbits::bits_of;
using testbits::from_bits;
using testbits::identical_bits;

using standard_function = void (*)(size_t n, const double *x, double *y);

// sincos's two results, each as a function of its own.
void sines(size_t n, const double *x, double *y)
{
    // Scratch for the half of the result that is not wanted; it must hold n elements because
    // vecmath_sincos writes both outputs. The local name hides the function cosines below.
    std::vector<double> cosines(n);
    vecmath_sincos(n, x, y, cosines.data());
}

void cosines(size_t n, const double *x, double *y)
{
    // The mirror of the wrapper above: here the sines are thrown away and y receives the cosines.
    std::vector<double> sines(n);
    vecmath_sincos(n, x, sines.data(), y);
}

// One function of one argument with all that the tests below need to drive it: the entry point,
// its reference, the range of its random inputs and its file of hard cases.
struct unary_case {
    const char *name;
    // Also serves as the key: the special rows are matched to a case by this pointer, and the
    // in-place test recognises sines and cosines by it.
    standard_function f;
    mpfr_function reference;
    // The binades of the random inputs: beyond them every result is the
    // same infinity, zero or one.
    int min_exponent, max_exponent;
    // The share of negative inputs. It is low where a negative argument only gives NaN, as for
    // log, so that few of the draws are spent on that one result.
    double negative_share;
    const char *hard_cases; // hard_cases/<name>.txt
};

// An exponent e covers magnitudes from 2^e up to 2^(e+1). So 10 takes exp to 2048, well past its
// overflow near 709.8 and its underflow near -745; 5 takes tanh to 64, where it has long rounded
// to 1; -1 keeps asin, acos and atanh below 1; and 0 starts acosh at 1. The two sincos wrappers
// use the hard cases of sin and cos, as no file bears their own names.
const unary_case unary_cases[] = {
    {"exp", vecmath_exp, mpfr_exp, -1074, 10, 0.5, "exp"},
    {"log", vecmath_log, mpfr_log, -1074, 1023, 0.1, "log"},
    {"log10", vecmath_log10, mpfr_log10, -1074, 1023, 0.1, "log10"},
    {"sin", vecmath_sin, mpfr_sin, -1074, 1023, 0.5, "sin"},
    {"cos", vecmath_cos, mpfr_cos, -1074, 1023, 0.5, "cos"},
    {"sinh", vecmath_sinh, mpfr_sinh, -1074, 10, 0.5, "sinh"},
    {"cosh", vecmath_cosh, mpfr_cosh, -1074, 10, 0.5, "cosh"},
    {"sincos, sines", sines, mpfr_sin, -1074, 1023, 0.5, "sin"},
    {"sincos, cosines", cosines, mpfr_cos, -1074, 1023, 0.5, "cos"},
    {"log2", vecmath_log2, mpfr_log2, -1074, 1023, 0.1, "log2"},
    {"log1p", vecmath_log1p, mpfr_log1p, -1074, 1023, 0.3, "log1p"},
    {"expm1", vecmath_expm1, mpfr_expm1, -1074, 10, 0.5, "expm1"},
    {"atan", vecmath_atan, mpfr_atan, -1074, 1023, 0.5, "atan"},
    {"exp2", vecmath_exp2, mpfr_exp2, -1074, 10, 0.5, "exp2"},
    {"tanh", vecmath_tanh, mpfr_tanh, -1074, 5, 0.5, "tanh"},
    {"cbrt", vecmath_cbrt, mpfr_cbrt, -1074, 1023, 0.5, "cbrt"},
    {"asin", vecmath_asin, mpfr_asin, -1074, -1, 0.5, "asin"},
    {"acos", vecmath_acos, mpfr_acos, -1074, -1, 0.5, "acos"},
    {"tan", vecmath_tan, mpfr_tan, -1074, 1023, 0.5, "tan"},
    {"acosh", vecmath_acosh, mpfr_acosh, 0, 1023, 0.1, "acosh"},
    {"atanh", vecmath_atanh, mpfr_atanh, -1074, -1, 0.5, "atanh"},
    {"asinh", vecmath_asinh, mpfr_asinh, -1074, 1023, 0.5, "asinh"},
};

// A tenth of the random inputs of the functions' own tests, which draw the
// full count through the same kernels.
size_t count_per_function() { return random_count() / 10; }

// Runs f once over the whole of x into a separate output of the same length, so the array length
// decides which vector and tail paths run.
std::vector<double> results_of(standard_function f, const std::vector<double> &x)
{
    std::vector<double> y(x.size());
    f(x.size(), x.data(), y.data());
    return y;
}

using standard_function2 = void (*)(size_t n, const double *a, const double *b, double *out);

// The functions of two arguments: atan2(y, x) and hypot(x, y).
const struct binary_case {
    // Unlike unary_case there is no separate field for the file, so renaming a case here also
    // changes the file that is read.
    const char *name; // and of hard_cases/<name>.txt
    standard_function2 f;
    mpfr_function2 reference;
} binary_cases[] = {
    {"atan2", vecmath_atan2, mpfr_atan2},
    {"hypot", vecmath_hypot, mpfr_hypot},
};

// The length comes from p.a alone, so p.b must be at least as long. p.a is passed first, which
// makes it y for atan2 and x for hypot.
std::vector<double> apply(standard_function2 f, const input_pairs &p)
{
    std::vector<double> out(p.a.size());
    f(out.size(), p.a.data(), p.b.data(), out.data());
    return out;
}

// Random inputs alone: the hard cases go through the same kernels against
// MPFR in the functions' own tests, at every level, and here below as the
// in-place test's inputs.
TEST(StandardFunctions, AgainstMpfrInEveryBinade)
{
    // The fixed seed gives the same inputs in every run, while the second comes from run_seed(). A
    // build that looks its references up in a recorded file needs the recording run to have used
    // the same seeds, counts and ranges: a changed input has no recorded value and fails the test.
    const uint64_t seeds[] = {0x57a4da2d0fe1e3e4u, run_seed()};
    for (const unary_case &c : unary_cases) {
        for (uint64_t seed : seeds) {
            // Each of the two seeds gets half of the count, so a function sees
            // count_per_function() inputs in all, or one fewer if that is odd.
            const std::vector<double> x = random_in_binades(
                seed, count_per_function() / 2, c.min_exponent, c.max_exponent, c.negative_share);
            // The seed is printed because, with the table row, it is enough to draw the failing
            // inputs again.
            EXPECT_TRUE(matches_mpfr(c.reference, x, results_of(c.f, x)))
                << c.name << ", seed 0x" << std::hex << seed;
        }
    }
    for (const binary_case &c : binary_cases)
        for (uint64_t seed : seeds) {
            // Counts pairs, not single numbers: both arrays of a pair set have this length.
            const size_t n = count_per_function() / 2;
            // The second array needs a seed of its own. With the same seed and ranges both arrays
            // would hold the same numbers, and every pair would have a == b: atan2 would then give
            // only pi/4 and -3pi/4, and hypot only |a| times the square root of 2.
            const input_pairs p = {
                random_in_binades(seed, n, -1074, 1023, 0.5),
                random_in_binades(seed ^ 0x9e3779b97f4a7c15u, n, -1074, 1023, 0.5)};
            // The reference and the function get the same p, so the order of arguments has to
            // agree between c.reference and c.f: y before x for atan2.
            EXPECT_TRUE(matches_mpfr(c.reference, p, apply(c.f, p)))
                << c.name << ", seed 0x" << std::hex << seed;
        }
}

// The sign bit alone. ORed in, it makes a value negative: one | negative is 0xbff0000000000000,
// which is -1. XORed in, it flips the sign whichever it was.
constexpr uint64_t negative = uint64_t{1} << 63;
// The exponent field is biased by 1023 = 0x3ff, so one is that field over a zero fraction; inf has
// all eleven exponent bits set and a zero fraction. Any other fraction there would make it a NaN.
constexpr uint64_t zero = 0, one = 0x3ff0000000000000, inf = 0x7ff0000000000000;
// The lowest fraction bit under a zero exponent field: the smallest subnormal.
constexpr uint64_t least = 1; // 2^-1074
// The NaN wanted where a function is given a number outside its domain: quiet, positive, with no
// payload. The sign matters because the comparison is by bits and the platforms differ: an invalid
// operation gives a negative NaN on x86 and a positive one on ARM.
constexpr uint64_t generated_nan = 0x7ff8000000000000;
// The two differ only in bit 51, the quiet bit; the payload 0x456 must survive the quieting.
constexpr uint64_t signalling_nan = 0x7ff0000000000456, quieted_nan = 0x7ff8000000000456;
// Quiet already and with its sign set, so it must come back unchanged, even from functions that
// reject negative numbers.
constexpr uint64_t negative_nan = 0xfff8000000000123;
// pi, pi/2 and pi/4 share one fraction and differ only in the exponent field (0x400, 0x3ff,
// 0x3fe), since halving is exact. 3pi/4 is rounded separately and has its own fraction.
constexpr uint64_t pi = 0x400921fb54442d18, half_pi = 0x3ff921fb54442d18,
                   quarter_pi = 0x3fe921fb54442d18, three_quarters_pi = 0x4002d97c7f3321d2;

// Input and wanted result are kept as bits, so the table can hold signed zeros and signalling NaNs
// exactly.
struct special_row {
    const char *name;
    standard_function f;
    uint64_t x, want;
    const char *why;
};

// A row belongs to the unary case with the same f; the name only goes into messages. Arguments
// decode as usual: 0x4086300000000000 has exponent 0x408 - 0x3ff = 9 and fraction 0x63/256, so it
// is 1.38671875 * 512 = 710. exp2(-1075) is exactly halfway between 0 and the least subnormal, and
// the tie goes to the even one, 0. The cube root of the least subnormal is exact because 1074 = 3
// * 358.
const special_row special_rows[] = {
    {"exp", vecmath_exp, zero, one, "exp(+0) = 1"},
    {"exp", vecmath_exp, zero | negative, one, "exp(-0) = 1"},
    {"exp", vecmath_exp, inf, inf, "exp(+inf) = +inf"},
    {"exp", vecmath_exp, inf | negative, zero, "exp(-inf) = +0"},
    {"exp", vecmath_exp, 0x4086300000000000, inf, "exp(710) overflows to +inf"},
    {"exp", vecmath_exp, 0xc088000000000000, zero, "exp(-768) underflows to +0"},
    {"exp", vecmath_exp, signalling_nan, quieted_nan, "a signalling NaN is quieted"},
    {"exp", vecmath_exp, negative_nan, negative_nan, "a NaN keeps its sign and payload"},
    {"log", vecmath_log, zero, inf | negative, "log(+0) = -inf"},
    {"log", vecmath_log, zero | negative, inf | negative, "log(-0) = -inf"},
    {"log", vecmath_log, one, zero, "log(1) = +0"},
    {"log", vecmath_log, one | negative, generated_nan, "log(x < 0) = NaN"},
    {"log", vecmath_log, least | negative, generated_nan, "log(-least) = NaN"},
    {"log", vecmath_log, inf | negative, generated_nan, "log(-inf) = NaN"},
    {"log", vecmath_log, inf, inf, "log(+inf) = +inf"},
    {"log", vecmath_log, signalling_nan, quieted_nan, "a signalling NaN is quieted"},
    {"log", vecmath_log, negative_nan, negative_nan, "a negative NaN is no negative"},
    {"log10", vecmath_log10, zero, inf | negative, "log10(+0) = -inf"},
    {"log10", vecmath_log10, zero | negative, inf | negative, "log10(-0) = -inf"},
    {"log10", vecmath_log10, one, zero, "log10(1) = +0"},
    {"log10", vecmath_log10, one | negative, generated_nan, "log10(x < 0) = NaN"},
    {"log10", vecmath_log10, inf | negative, generated_nan, "log10(-inf) = NaN"},
    {"log10", vecmath_log10, inf, inf, "log10(+inf) = +inf"},
    {"log10", vecmath_log10, signalling_nan, quieted_nan, "a signalling NaN is quieted"},
    {"sin", vecmath_sin, zero, zero, "sin(+0) = +0"},
    {"sin", vecmath_sin, zero | negative, zero | negative, "sin(-0) = -0"},
    {"sin", vecmath_sin, least | negative, least | negative, "sin(-least) = -least"},
    {"sin", vecmath_sin, inf, generated_nan, "sin(+inf) = NaN"},
    {"sin", vecmath_sin, inf | negative, generated_nan, "sin(-inf) = NaN"},
    {"sin", vecmath_sin, signalling_nan, quieted_nan, "a signalling NaN is quieted"},
    {"sin", vecmath_sin, negative_nan, negative_nan, "a NaN keeps its sign and payload"},
    {"cos", vecmath_cos, zero, one, "cos(+0) = 1"},
    {"cos", vecmath_cos, zero | negative, one, "cos(-0) = 1"},
    {"cos", vecmath_cos, inf, generated_nan, "cos(+inf) = NaN"},
    {"cos", vecmath_cos, inf | negative, generated_nan, "cos(-inf) = NaN"},
    {"cos", vecmath_cos, signalling_nan, quieted_nan, "a signalling NaN is quieted"},
    {"sinh", vecmath_sinh, zero, zero, "sinh(+0) = +0"},
    {"sinh", vecmath_sinh, zero | negative, zero | negative, "sinh(-0) = -0"},
    {"sinh", vecmath_sinh, inf, inf, "sinh(+inf) = +inf"},
    {"sinh", vecmath_sinh, inf | negative, inf | negative, "sinh(-inf) = -inf"},
    {"sinh", vecmath_sinh, 0x4086380000000000, inf, "sinh(711) overflows to +inf"},
    {"sinh", vecmath_sinh, 0xc086380000000000, inf | negative, "sinh(-711) overflows to -inf"},
    {"sinh", vecmath_sinh, signalling_nan, quieted_nan, "a signalling NaN is quieted"},
    {"cosh", vecmath_cosh, zero, one, "cosh(+0) = 1"},
    {"cosh", vecmath_cosh, zero | negative, one, "cosh(-0) = 1"},
    {"cosh", vecmath_cosh, inf, inf, "cosh(+inf) = +inf"},
    {"cosh", vecmath_cosh, inf | negative, inf, "cosh(-inf) = +inf"},
    {"cosh", vecmath_cosh, 0xc086380000000000, inf, "cosh(-711) overflows to +inf"},
    {"cosh", vecmath_cosh, signalling_nan, quieted_nan, "a signalling NaN is quieted"},
    {"sincos, sines", sines, zero | negative, zero | negative, "sin(-0) = -0"},
    {"sincos, sines", sines, inf, generated_nan, "sin(+inf) = NaN"},
    {"sincos, sines", sines, signalling_nan, quieted_nan, "a signalling NaN is quieted"},
    {"sincos, cosines", cosines, zero | negative, one, "cos(-0) = 1"},
    {"sincos, cosines", cosines, inf | negative, generated_nan, "cos(-inf) = NaN"},
    {"sincos, cosines", cosines, signalling_nan, quieted_nan, "a signalling NaN is quieted"},
    {"log2", vecmath_log2, zero, inf | negative, "log2(+0) = -inf"},
    {"log2", vecmath_log2, zero | negative, inf | negative, "log2(-0) = -inf"},
    {"log2", vecmath_log2, one, zero, "log2(1) = +0"},
    {"log2", vecmath_log2, least, 0xc090c80000000000, "log2(2^-1074) = -1074"},
    {"log2", vecmath_log2, one | negative, generated_nan, "log2(x < 0) = NaN"},
    {"log2", vecmath_log2, inf | negative, generated_nan, "log2(-inf) = NaN"},
    {"log2", vecmath_log2, inf, inf, "log2(+inf) = +inf"},
    {"log2", vecmath_log2, signalling_nan, quieted_nan, "a signalling NaN is quieted"},
    {"log1p", vecmath_log1p, zero, zero, "log1p(+0) = +0"},
    {"log1p", vecmath_log1p, zero | negative, zero | negative, "log1p(-0) = -0"},
    {"log1p", vecmath_log1p, least | negative, least | negative, "log1p(-least) = -least"},
    {"log1p", vecmath_log1p, one | negative, inf | negative, "log1p(-1) = -inf"},
    {"log1p", vecmath_log1p, 0xc000000000000000, generated_nan, "log1p(x < -1) = NaN"},
    {"log1p", vecmath_log1p, inf | negative, generated_nan, "log1p(-inf) = NaN"},
    {"log1p", vecmath_log1p, inf, inf, "log1p(+inf) = +inf"},
    {"log1p", vecmath_log1p, signalling_nan, quieted_nan, "a signalling NaN is quieted"},
    {"expm1", vecmath_expm1, zero, zero, "expm1(+0) = +0"},
    {"expm1", vecmath_expm1, zero | negative, zero | negative, "expm1(-0) = -0"},
    {"expm1", vecmath_expm1, least | negative, least | negative, "expm1(-least) = -least"},
    {"expm1", vecmath_expm1, inf, inf, "expm1(+inf) = +inf"},
    {"expm1", vecmath_expm1, inf | negative, one | negative, "expm1(-inf) = -1"},
    {"expm1", vecmath_expm1, 0x4086380000000000, inf, "expm1(711) overflows to +inf"},
    {"expm1", vecmath_expm1, 0xc086380000000000, one | negative, "expm1(-711) = -1"},
    {"expm1", vecmath_expm1, signalling_nan, quieted_nan, "a signalling NaN is quieted"},
    {"expm1", vecmath_expm1, negative_nan, negative_nan, "a NaN keeps its sign and payload"},
    {"atan", vecmath_atan, zero, zero, "atan(+0) = +0"},
    {"atan", vecmath_atan, zero | negative, zero | negative, "atan(-0) = -0"},
    {"atan", vecmath_atan, least | negative, least | negative, "atan(-least) = -least"},
    {"atan", vecmath_atan, inf, half_pi, "atan(+inf) = pi/2"},
    {"atan", vecmath_atan, inf | negative, half_pi | negative, "atan(-inf) = -pi/2"},
    {"atan", vecmath_atan, one, quarter_pi, "atan(1) = pi/4"},
    {"atan", vecmath_atan, signalling_nan, quieted_nan, "a signalling NaN is quieted"},
    {"atan", vecmath_atan, negative_nan, negative_nan, "a NaN keeps its sign and payload"},
    {"exp2", vecmath_exp2, zero, one, "exp2(+0) = 1"},
    {"exp2", vecmath_exp2, zero | negative, one, "exp2(-0) = 1"},
    {"exp2", vecmath_exp2, inf, inf, "exp2(+inf) = +inf"},
    {"exp2", vecmath_exp2, inf | negative, zero, "exp2(-inf) = +0"},
    {"exp2", vecmath_exp2, 0x4090000000000000, inf, "exp2(1024) overflows to +inf"},
    {"exp2", vecmath_exp2, 0xc090cc0000000000, zero, "exp2(-1075) underflows to +0"},
    {"exp2", vecmath_exp2, 0xc090c80000000000, least, "exp2(-1074) = the least subnormal"},
    {"exp2", vecmath_exp2, 0xc08ff80000000000, 0x0008000000000000, "exp2(-1023) exact"},
    {"exp2", vecmath_exp2, signalling_nan, quieted_nan, "a signalling NaN is quieted"},
    {"exp2", vecmath_exp2, negative_nan, negative_nan, "a NaN keeps its sign and payload"},
    {"tanh", vecmath_tanh, zero, zero, "tanh(+0) = +0"},
    {"tanh", vecmath_tanh, zero | negative, zero | negative, "tanh(-0) = -0"},
    {"tanh", vecmath_tanh, least | negative, least | negative, "tanh(-least) = -least"},
    {"tanh", vecmath_tanh, inf, one, "tanh(+inf) = 1"},
    {"tanh", vecmath_tanh, inf | negative, one | negative, "tanh(-inf) = -1"},
    {"tanh", vecmath_tanh, signalling_nan, quieted_nan, "a signalling NaN is quieted"},
    {"cbrt", vecmath_cbrt, zero, zero, "cbrt(+0) = +0"},
    {"cbrt", vecmath_cbrt, zero | negative, zero | negative, "cbrt(-0) = -0"},
    {"cbrt", vecmath_cbrt, least | negative, 0xa990000000000000, "cbrt(-least) = -2^-358"},
    {"cbrt", vecmath_cbrt, inf, inf, "cbrt(+inf) = +inf"},
    {"cbrt", vecmath_cbrt, inf | negative, inf | negative, "cbrt(-inf) = -inf"},
    {"cbrt", vecmath_cbrt, 0xc03b000000000000, 0xc008000000000000, "cbrt(-27) = -3"},
    {"cbrt", vecmath_cbrt, signalling_nan, quieted_nan, "a signalling NaN is quieted"},
    {"cbrt", vecmath_cbrt, negative_nan, negative_nan, "a NaN keeps its sign and payload"},
    {"asin", vecmath_asin, zero, zero, "asin(+0) = +0"},
    {"asin", vecmath_asin, zero | negative, zero | negative, "asin(-0) = -0"},
    {"asin", vecmath_asin, least | negative, least | negative, "asin(-least) = -least"},
    {"asin", vecmath_asin, one, half_pi, "asin(1) = pi/2"},
    {"asin", vecmath_asin, one | negative, half_pi | negative, "asin(-1) = -pi/2"},
    {"asin", vecmath_asin, 0x3ff0000000000001, generated_nan, "asin(1 + ulp) = NaN"},
    {"asin", vecmath_asin, inf | negative, generated_nan, "asin(-inf) = NaN"},
    {"asin", vecmath_asin, signalling_nan, quieted_nan, "a signalling NaN is quieted"},
    {"asin", vecmath_asin, negative_nan, negative_nan, "a NaN keeps its sign and payload"},
    {"acos", vecmath_acos, one, zero, "acos(1) = +0"},
    {"acos", vecmath_acos, one | negative, pi, "acos(-1) = pi"},
    {"acos", vecmath_acos, zero, half_pi, "acos(+0) = pi/2"},
    {"acos", vecmath_acos, zero | negative, half_pi, "acos(-0) = pi/2"},
    {"acos", vecmath_acos, 0xbff0000000000001, generated_nan, "acos(-1 - ulp) = NaN"},
    {"acos", vecmath_acos, inf, generated_nan, "acos(+inf) = NaN"},
    {"acos", vecmath_acos, signalling_nan, quieted_nan, "a signalling NaN is quieted"},
    {"acos", vecmath_acos, negative_nan, negative_nan, "a NaN keeps its sign and payload"},
    {"tan", vecmath_tan, zero, zero, "tan(+0) = +0"},
    {"tan", vecmath_tan, zero | negative, zero | negative, "tan(-0) = -0"},
    {"tan", vecmath_tan, least | negative, least | negative, "tan(-least) = -least"},
    {"tan", vecmath_tan, inf, generated_nan, "tan(+inf) = NaN"},
    {"tan", vecmath_tan, inf | negative, generated_nan, "tan(-inf) = NaN"},
    {"tan", vecmath_tan, half_pi, 0x434d02967c31cdb5, "tan of the double nearest pi/2, finite"},
    {"tan", vecmath_tan, signalling_nan, quieted_nan, "a signalling NaN is quieted"},
    {"tan", vecmath_tan, negative_nan, negative_nan, "a NaN keeps its sign and payload"},
    {"acosh", vecmath_acosh, one, zero, "acosh(1) = +0"},
    {"acosh", vecmath_acosh, inf, inf, "acosh(+inf) = +inf"},
    {"acosh", vecmath_acosh, inf | negative, generated_nan, "acosh(-inf) = NaN"},
    {"acosh", vecmath_acosh, zero, generated_nan, "acosh(+0) = NaN"},
    {"acosh", vecmath_acosh, zero | negative, generated_nan, "acosh(-0) = NaN"},
    {"acosh", vecmath_acosh, 0x3fefffffffffffff, generated_nan, "acosh(1 - ulp) = NaN"},
    {"acosh", vecmath_acosh, 0x3ff0000000000001, 0x3e56a09e667f3bcc, "acosh(1 + ulp)"},
    {"acosh", vecmath_acosh, signalling_nan, quieted_nan, "a signalling NaN is quieted"},
    {"acosh", vecmath_acosh, negative_nan, negative_nan, "a NaN keeps its sign and payload"},
    {"atanh", vecmath_atanh, zero, zero, "atanh(+0) = +0"},
    {"atanh", vecmath_atanh, zero | negative, zero | negative, "atanh(-0) = -0"},
    {"atanh", vecmath_atanh, least | negative, least | negative, "atanh(-least) = -least"},
    {"atanh", vecmath_atanh, one, inf, "atanh(1) = +inf"},
    {"atanh", vecmath_atanh, one | negative, inf | negative, "atanh(-1) = -inf"},
    {"atanh", vecmath_atanh, 0x3ff0000000000001, generated_nan, "atanh(1 + ulp) = NaN"},
    {"atanh", vecmath_atanh, inf | negative, generated_nan, "atanh(-inf) = NaN"},
    {"atanh", vecmath_atanh, signalling_nan, quieted_nan, "a signalling NaN is quieted"},
    {"atanh", vecmath_atanh, negative_nan, negative_nan, "a NaN keeps its sign and payload"},
    {"asinh", vecmath_asinh, zero, zero, "asinh(+0) = +0"},
    {"asinh", vecmath_asinh, zero | negative, zero | negative, "asinh(-0) = -0"},
    {"asinh", vecmath_asinh, least | negative, least | negative, "asinh(-least) = -least"},
    {"asinh", vecmath_asinh, inf, inf, "asinh(+inf) = +inf"},
    {"asinh", vecmath_asinh, inf | negative, inf | negative, "asinh(-inf) = -inf"},
    {"asinh", vecmath_asinh, 0x7fefffffffffffff, 0x408633ce8fb9f87e, "asinh(DBL_MAX), finite"},
    {"asinh", vecmath_asinh, signalling_nan, quieted_nan, "a signalling NaN is quieted"},
    {"asinh", vecmath_asinh, negative_nan, negative_nan, "a NaN keeps its sign and payload"},
};

// Each row alone and all rows of a function in one call (other lanes, the
// vector path's tail): the same bits, NaN payloads included.
TEST(StandardFunctions, AnnexFSpecialValues)
{
    // First pass: arrays of one element, where no neighbour can influence the result.
    for (const special_row &row : special_rows) {
        // No row wants -7, so an output that was never written fails the comparison.
        double y = -7.0;
        const double x = from_bits(row.x);
        row.f(1, &x, &y);
        EXPECT_TRUE(identical_bits(y, from_bits(row.want))) << row.name << ": " << row.why;
    }
    // Second pass: the same rows again, gathered so that each function gets all its special inputs
    // in a single array.
    for (const unary_case &c : unary_cases) {
        std::vector<double> x;
        // Kept in step with x: element i of the result is judged by rows[i]. Pointers suffice
        // because special_rows is a static array.
        std::vector<const special_row *> rows;
        // Matching by pointer keeps the sincos wrappers apart from vecmath_sin and vecmath_cos. A
        // function without rows would pass here with an empty array, so a new unary case needs
        // rows of its own.
        for (const special_row &row : special_rows)
            if (row.f == c.f) {
                x.push_back(from_bits(row.x));
                rows.push_back(&row);
            }
        // The length is the number of rows the function has, three for each sincos wrapper and
        // more for the others, so adding or removing a row also shifts which lane or tail slot the
        // later ones fall into.
        const std::vector<double> y = results_of(c.f, x);
        for (size_t i = 0; i < y.size(); ++i)
            EXPECT_TRUE(identical_bits(y[i], from_bits(rows[i]->want)))
                << c.name << ", " << x.size() << " at once: " << rows[i]->why;
    }
}

// The members stand in atan2's own order, y before x, so a row reads like the call in its text.
struct atan2_row {
    uint64_t y, x, want;
    const char *why;
};

// Each of these rows again with y negated, which negates the result: atan2
// is odd in y.
const atan2_row atan2_rows[] = {
    {zero, zero | negative, pi, "atan2(+0, -0) = +pi"},
    {zero, zero, zero, "atan2(+0, +0) = +0"},
    {zero, one | negative, pi, "atan2(+0, x < 0) = +pi"},
    {zero, least, zero, "atan2(+0, x > 0) = +0"},
    {zero, inf | negative, pi, "atan2(+0, -inf) = +pi"},
    {one, zero, half_pi, "atan2(y > 0, +0) = pi/2"},
    {least, zero | negative, half_pi, "atan2(y > 0, -0) = pi/2"},
    {one, inf | negative, pi, "atan2(finite y > 0, -inf) = pi"},
    {one, inf, zero, "atan2(finite y > 0, +inf) = +0"},
    {inf, one | negative, half_pi, "atan2(+inf, finite x) = pi/2"},
    {inf, zero | negative, half_pi, "atan2(+inf, -0) = pi/2"},
    {inf, inf | negative, three_quarters_pi, "atan2(+inf, -inf) = 3pi/4"},
    {inf, inf, quarter_pi, "atan2(+inf, +inf) = pi/4"},
};

// These as they are.
const atan2_row atan2_nan_rows[] = {
    {signalling_nan, one, quieted_nan, "a NaN y, quieted"},
    {one | negative, negative_nan, negative_nan, "a NaN x, as it is"},
    {inf, signalling_nan, quieted_nan, "a NaN x beside an infinite y"},
    {negative_nan, signalling_nan, negative_nan, "two NaNs: y's"},
    {signalling_nan, negative_nan, quieted_nan, "two NaNs: y's, quieted"},
};

TEST(StandardFunctions, Atan2AnnexFSpecialValues)
{
    // Both tables are joined into one list so that a single call covers them: 13 rows, their 13
    // mirrors and 5 NaN rows make 31 elements.
    std::vector<atan2_row> rows;
    for (const atan2_row &row : atan2_rows) {
        rows.push_back(row);
        // The sign is set, not flipped, which negates only because every y and want in atan2_rows
        // is positive or +0; a row with a negative y would merely be repeated. As an example, {+0,
        // -0, pi} gives the mirror atan2(-0, -0) = -pi. The reason text is not changed, which is
        // why the message below prints y and x too.
        rows.push_back({row.y | negative, row.x, row.want | negative, row.why});
    }
    // Added after the mirroring because the odd symmetry does not hold for them: a NaN taken from
    // x keeps x's sign, whatever the sign of y.
    rows.insert(rows.end(), std::begin(atan2_nan_rows), std::end(atan2_nan_rows));
    const size_t n = rows.size();
    // The outputs start at -7, which is no wanted value, so a skipped element is noticed.
    std::vector<double> y(n), x(n), out(n, -7.0);
    // The rows are split into two separate arrays, as the function takes them; index i still leads
    // back to rows[i].
    for (size_t i = 0; i < n; ++i) {
        y[i] = from_bits(rows[i].y);
        x[i] = from_bits(rows[i].x);
    }
    // y goes first. Exchanging the two would still compile, as both are plain pointers to double.
    vecmath_atan2(n, y.data(), x.data(), out.data());
    // Compared by bits, since +0 against -0 is the whole point of several rows.
    for (size_t i = 0; i < n; ++i)
        EXPECT_TRUE(identical_bits(out[i], from_bits(rows[i].want)))
            << rows[i].why << " (y " << testbits::describe(y[i]) << ", x "
            << testbits::describe(x[i]) << ")";
}

// hypot's, each row also with x and y swapped and with each sign flipped
// (a NaN's too): hypot is symmetric and even in both.
const struct hypot_row {
    // Only one order and one sign pattern is written down for each case; the test derives the
    // others.
    uint64_t x, y, want;
    const char *why;
} hypot_rows[] = {
    {inf, negative_nan, inf, "hypot(+inf, NaN) = +inf"},
    {inf, one, inf, "hypot(inf, y) = +inf"},
    {inf, inf, inf, "hypot(inf, inf) = +inf"},
    {one, zero, one, "hypot(x, 0) = |x|"},
    {least, zero, least, "hypot(least, 0) = least"},
    {zero, zero, zero, "hypot(0, 0) = +0"},
    {0x7fefffffffffffff, 0x7fefffffffffffff, inf, "overflow of the largest"},
    {0x4008000000000000, 0x4010000000000000, 0x4014000000000000, "hypot(3, 4) = 5"},
};

TEST(StandardFunctions, HypotAnnexFSpecialValues)
{
    // Holds doubles ready for the call, and owns its text: the swapped variants build a new
    // string, to which a plain pointer would be left dangling.
    struct row {
        double x, y, want;
        std::string why;
    };
    // Filled with 8 * 4 * 2 = 64 rows from the table (eight rows, four sign patterns, two orders)
    // and four NaN rows, 68 in all.
    std::vector<row> rows;
    for (const hypot_row &r : hypot_rows)
        for (uint64_t sx : {uint64_t{0}, negative})
            for (uint64_t sy : {uint64_t{0}, negative}) {
                // Flipped with XOR and not set with OR, because negative_nan already has its sign:
                // OR would leave it negative in every variant, whereas XOR also tries the positive
                // NaN.
                const double x = from_bits(r.x ^ sx), y = from_bits(r.y ^ sy);
                // The wanted value never gets sx or sy: hypot is not negative, and beside an
                // infinity even a NaN gives +inf whatever its sign.
                rows.push_back({x, y, from_bits(r.want), r.why});
                // The inputs change places and the wanted result stays, so hypot(+0, 1) is checked
                // to be 1 just as hypot(1, +0) is.
                rows.push_back({y, x, from_bits(r.want), std::string(r.why) + ", swapped"});
            }
    // The NaN rule: x's when both are NaN, each quieted with sign and payload.
    rows.push_back({from_bits(signalling_nan), one, from_bits(quieted_nan), "a NaN x, quieted"});
    // These rows stay out of the loops above because the result carries the NaN's own sign, so a
    // flipped input would need a flipped result.
    rows.push_back({from_bits(zero), from_bits(negative_nan), from_bits(negative_nan),
                    "a NaN y beside 0, as it is"});
    // With two NaNs the order counts too: this row and the next exchange the operands, and the
    // result has to follow x each time.
    rows.push_back({from_bits(negative_nan), from_bits(signalling_nan), from_bits(negative_nan),
                    "two NaNs: x's"});
    // Here the chosen NaN is the signalling one, so the result must be both x's and quieted.
    rows.push_back({from_bits(signalling_nan), from_bits(negative_nan), from_bits(quieted_nan),
                    "two NaNs: x's, quieted"});
    // Taken only now, after the last row has been added; the arrays and loops below all rely on
    // it.
    const size_t n = rows.size();
    std::vector<double> x(n), y(n), out(n, -7.0);
    for (size_t i = 0; i < n; ++i) {
        x[i] = rows[i].x;
        y[i] = rows[i].y;
    }
    // All variants go through one call, so infinities, NaNs, zeros and ordinary numbers share
    // vectors.
    vecmath_hypot(n, x.data(), y.data(), out.data());
    for (size_t i = 0; i < n; ++i)
        EXPECT_TRUE(identical_bits(out[i], rows[i].want))
            << rows[i].why << " (x " << testbits::describe(x[i]) << ", y "
            << testbits::describe(y[i]) << ")";
}

// Inputs that send many lanes to the accurate forms (hard cases, NaNs,
// infinities), whose kernels read the input again after storing a vector:
// in place must still give the bits of a separate output.
std::vector<double> mixed_inputs(const std::vector<double> &hard, size_t n)
{
    // A copy, because the special values are added to it while the caller uses the same hard cases
    // again for the next length.
    std::vector<double> pool = hard;
    const double specials[] = {0.0,
                               -0.0,
                               from_bits(inf),
                               from_bits(inf | negative),
                               from_bits(signalling_nan),
                               from_bits(negative_nan),
                               1.0,
                               -2.5};
    // This also keeps the pool from being empty, so the remainder below never divides by zero,
    // even without any hard cases.
    pool.insert(pool.end(), std::begin(specials), std::end(specials));
    std::vector<double> x(n);
    // Steps of 7 spread neighbours in the pool over different vectors and wrap round at its end. A
    // pool of 10 is read as 0, 7, 4, 1, 8, 5, 2, 9, 6, 3: every entry is reached once n is at
    // least the pool's size, provided that size is no multiple of 7.
    for (size_t i = 0; i < n; ++i)
        x[i] = pool[(i * 7) % pool.size()];
    return x;
}

// Lengths of every tail of a vector, and about the 256 elements of the
// in-place buffer.
const size_t lengths[] = {0,  1,  2,  3,  4,  5,   6,   7,   8,   9,   10,  11,   12,  13, 14,
                          15, 16, 17, 18, 19, 20,  21,  22,  23,  24,  25,  26,   27,  28, 29,
                          30, 31, 32, 33, 97, 255, 256, 257, 511, 512, 513, 1000, 2049};

::testing::AssertionResult same_array(const std::vector<double> &got,
                                      const std::vector<double> &want)
{
    // The length is that of want, so got must be at least as long. The callers pass arrays with
    // one guard element after the data, and thus writes just past the end are compared as well.
    // Only the first difference is reported.
    for (size_t i = 0; i < want.size(); ++i)
        if (bits_of(got[i]) != bits_of(want[i]))
            return ::testing::AssertionFailure() << "element " << i << " of " << want.size() << ": "
                                                 << identical_bits(got[i], want[i]).message();
    // Also the answer for an empty want.
    return ::testing::AssertionSuccess();
}

TEST(StandardFunctions, InPlaceGivesTheBitsOfASeparateOutput)
{
    for (const unary_case &c : unary_cases) {
        // The wrappers write one half into scratch of their own, so they cannot show what happens
        // when one output lies over x while the other is a separate array the caller sees.
        if (c.f == sines || c.f == cosines)
            continue; // sincos below
        // Read once for each function, outside the loop over the lengths.
        const std::vector<double> hard = hard_cases(c.hard_cases);
        for (size_t n : lengths) {
            // Not const: this very array becomes the output of the second call.
            std::vector<double> x = mixed_inputs(hard, n);
            // One element more than f may write; it must still be -7 afterwards.
            std::vector<double> want(n + 1, -7.0);
            // The separate output has to come first, since the call in place destroys the inputs.
            c.f(n, x.data(), want.data());
            // It matches the extra element of want, so the comparison covers n + 1 elements.
            // Appending may move the array, which is why x.data() is taken afresh for the next
            // call.
            x.push_back(-7.0); // a guard past the end
            // Input and output are the same array from its first element on; partial overlap is
            // not tried.
            c.f(n, x.data(), x.data());
            EXPECT_TRUE(same_array(x, want)) << c.name << " in place, n = " << n;
        }
    }
    const std::vector<double> hard_sines = hard_cases("sin");
    for (size_t n : lengths) {
        const std::vector<double> x = mixed_inputs(hard_sines, n);
        // The reference results for both outputs, from a call in which nothing overlaps; each has
        // its guard element.
        std::vector<double> s(n + 1, -7.0), c(n + 1, -7.0);
        vecmath_sincos(n, x.data(), s.data(), c.data());
        // Either output may be the one that lies over x, and the two cases can fail separately: a
        // kernel might store the sines before it has finished reading the input for the cosines.
        for (bool sines_over_x : {true, false}) {
            // A fresh copy each time round, as the previous turn overwrote its inputs.
            std::vector<double> inout = x, other(n + 1, -7.0);
            inout.push_back(-7.0);
            if (sines_over_x)
                vecmath_sincos(n, inout.data(), inout.data(), other.data());
            else
                vecmath_sincos(n, inout.data(), other.data(), inout.data());
            // The output that replaced x, guard included.
            EXPECT_TRUE(same_array(inout, sines_over_x ? s : c))
                << "sincos over x, n = " << n << (sines_over_x ? ", sines" : ", cosines");
            // The output beside x must be right as well: it is computed from inputs that the other
            // output is overwriting.
            EXPECT_TRUE(same_array(other, sines_over_x ? c : s))
                << "sincos beside x, n = " << n << (sines_over_x ? ", cosines" : ", sines");
        }
    }
    for (const binary_case &c : binary_cases) {
        // Unlike the pool of mixed_inputs, nothing is added to these pairs, so the file must
        // supply at least one: the indices below are remainders by its size.
        const input_pairs hard = hard_case_pairs(c.name);
        for (size_t n : lengths) {
            std::vector<double> first(n), second(n);
            // Both arrays are read at the same stride, so as long as hard.a and hard.b are equally
            // long each hard pair stays together; different strides would mix halves of different
            // pairs and lose what makes them hard.
            for (size_t i = 0; i < n; ++i) {
                first[i] = hard.a[(i * 5) % hard.a.size()];
                second[i] = hard.b[(i * 5) % hard.b.size()];
            }
            // Computed from first and second, which stay untouched for both turns of the loop
            // below.
            std::vector<double> want(n + 1, -7.0);
            c.f(n, first.data(), second.data(), want.data());
            for (bool over_first : {true, false}) {
                // New copies for each turn, because one of the two is overwritten.
                std::vector<double> a = first, b = second;
                // A reference and not a copy: the guard has to be added to, and the result read
                // from, the very vector that is passed as an input.
                std::vector<double> &inout = over_first ? a : b;
                inout.push_back(-7.0);
                // The data pointers are taken after the guard was appended, since appending may
                // have moved the array.
                c.f(n, a.data(), b.data(), inout.data());
                EXPECT_TRUE(same_array(inout, want))
                    << c.name << " over its " << (over_first ? "first" : "second")
                    << " input, n = " << n;
            }
        }
    }
}

TEST(StandardFunctions, NothingForLengthZero)
{
    // The table includes the two sincos wrappers, whose scratch vectors are empty here. Any read
    // or write through a null pointer would end the test program.
    for (const unary_case &c : unary_cases)
        c.f(0, nullptr, nullptr);
    vecmath_sincos(0, nullptr, nullptr, nullptr);
    vecmath_atan2(0, nullptr, nullptr, nullptr);
    vecmath_hypot(0, nullptr, nullptr, nullptr);
    // Null pointers show a stray access by crashing; with valid pointers a stray write would go
    // unnoticed, so the outputs are marked and checked afterwards.
    const double x = 1.0;
    double y = -7.0, s = -7.0;
    vecmath_exp(0, &x, &y);
    // The cosine goes to y, so that y is offered as an output to all four calls and s only to this
    // one.
    vecmath_sincos(0, &x, &s, &y);
    vecmath_atan2(0, &x, &x, &y);
    vecmath_hypot(0, &x, &x, &y);
    // One check stands for four calls: it shows that some call wrote to y, but not which.
    EXPECT_TRUE(identical_bits(y, -7.0));
    EXPECT_TRUE(identical_bits(s, -7.0));
}

// The parts of a long array, with a short part in place of the 2^30 the
// public functions use: a kernel that records its calls and writes each
// element's index, so a part that is lost, repeated or too long shows.
std::vector<std::pair<const double *, int32_t>> calls;
// The first element of the whole input. The kernel subtracts it from the pointer it is given to
// learn where its part begins, so it has to be set before each array is processed and the parts
// have to lie in that array.
const double *call_base = nullptr;

// The input values are never read; only the pointer counts. A part that starts at element 256
// writes 256, 257, 258 and so on, so a result copied to the wrong place shows as a wrong index.
void recording_kernel(const double *in, double *out, int32_t n)
{
    calls.emplace_back(in, n);
    for (int32_t i = 0; i < n; ++i)
        out[i] = static_cast<double>(in - call_base + i);
}

// Both outputs get the same indices by running the simple kernel twice. Each run records a call,
// so the second record is dropped to leave one for each part.
void recording_sincos(const double *in, double *s, double *c, int32_t n)
{
    recording_kernel(in, s, n);
    recording_kernel(in, c, n);
    calls.pop_back();
}

// Only y's pointer is recorded; the second input is ignored, so nothing here shows where its parts
// begin.
void recording_atan2(const double *y, const double *, double *out, int32_t n)
{
    recording_kernel(y, out, n);
}

TEST(StandardFunctions, LongArraysGoInPartsOfAtMostThePartLength)
{
    // A kernel takes its count as int32_t, so the part length the public functions use must fit
    // one.
    static_assert(vecmath_detail::standard_part <= INT32_MAX);
    // The part length is a parameter of apply_standard, which lets arrays of a few elements be cut
    // just as arrays of billions would be.
    struct {
        size_t n, part;
        bool in_place;
        // The lengths of the calls in order. In place the smaller of the part and the 256-element
        // buffer decides: 600 gives 256 + 256 + 88 with a part of 1000, but six times 100 with a
        // part of 100.
        std::vector<int32_t> counts;
    } const cases[] = {
        {10, 4, false, {4, 4, 2}},
        {12, 4, false, {4, 4, 4}},
        {3, 4, false, {3}},
        {1, 1, false, {1}},
        {600, 1000, true, {256, 256, 88}}, // in place: the buffer's length
        {600, 100, true, {100, 100, 100, 100, 100, 100}},
    };
    for (const auto &c : cases) {
        // Each array has a guard of -7 after its n elements.
        std::vector<double> x(c.n + 1, -7.0), s(c.n + 1, -7.0), other(c.n + 1, -7.0);
        // Element i should hold i, and the last element stays at -7 to match the guards.
        std::vector<double> want(c.n + 1, -7.0);
        for (size_t i = 0; i < c.n; ++i)
            want[i] = static_cast<double>(i);
        // None of these vectors grows after this point, so the pointer holds for all three forms.
        call_base = x.data();
        // In place, the first input of each form is also the output that is checked.
        double *out = c.in_place ? x.data() : s.data();
        // The three overloads in turn: one input and one output, one input and two outputs, two
        // inputs and one output.
        for (int form = 0; form < 3; ++form) {
            // The record is shared by all kernels and would otherwise still hold the calls of the
            // previous form.
            calls.clear();
            // The previous form left correct indices behind, which could hide a part that this
            // form never writes. The end is one short so that the guards keep their -7.
            std::fill(x.begin(), x.end() - 1, 0.0);
            std::fill(s.begin(), s.end() - 1, 0.0);
            if (form == 0)
                vecmath_detail::apply_standard(recording_kernel, c.n, x.data(), out, c.part);
            else if (form == 1)
                vecmath_detail::apply_standard(recording_sincos, c.n, x.data(), out, other.data(),
                                               c.part);
            else
                vecmath_detail::apply_standard(recording_atan2, c.n, x.data(), other.data(), out,
                                               c.part);
            std::vector<int32_t> counts;
            // Where the next part has to begin: each call must start exactly at the end of the one
            // before, which rules out gaps, repeats and a changed order.
            const double *next = x.data();
            for (const auto &[first, count] : calls) {
                EXPECT_EQ(first, next) << "form " << form << ", n = " << c.n;
                next = first + count;
                counts.push_back(count);
            }
            // With the starts checked above, equal counts also prove that the parts add up to n
            // and that none is longer than allowed.
            EXPECT_EQ(counts, c.counts) << "form " << form << ", n = " << c.n;
            // The calls may be right and the results still lost on their way from the buffer, so
            // the contents of the output are checked too, along with its guard.
            EXPECT_TRUE(same_array(c.in_place ? x : s, want)) << "form " << form << ", n = " << c.n;
        }
    }
}

} // namespace
