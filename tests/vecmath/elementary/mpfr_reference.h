// What every elementary function's test measures against: MPFR's correctly
// rounded value, the hard-to-round inputs, and random inputs over binades.
#ifndef TESTS_ELEMENTARY_MPFR_REFERENCE_H
#define TESTS_ELEMENTARY_MPFR_REFERENCE_H

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#if defined(VECMATH_RECORDED_REFERENCE)
// A target without MPFR: the functions are named by these constants, and
// their correctly rounded values are read from a file that MPFR wrote on a
// machine that has it (recorded_values.cpp; VECMATH_RECORD_REFERENCE below).
enum recorded_function {
    mpfr_exp,
    mpfr_log,
    mpfr_log10,
    mpfr_sinh,
    mpfr_cosh,
    mpfr_sin,
    mpfr_cos,
    mpfr_log2,
    mpfr_log1p,
    mpfr_expm1,
    mpfr_atan,
    mpfr_exp2,
    mpfr_tanh,
    mpfr_cbrt,
    mpfr_asin,
    mpfr_acos,
    mpfr_tan,
    mpfr_acosh,
    mpfr_atanh,
    mpfr_asinh
};
enum recorded_function2 { mpfr_atan2, mpfr_hypot };
#else
#include <mpfr.h>
#endif

namespace elementary_test {

#if defined(VECMATH_RECORDED_REFERENCE)
using mpfr_function = recorded_function;
using mpfr_function2 = recorded_function2;
#else
using mpfr_function = int (*)(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t);
using mpfr_function2 = int (*)(mpfr_ptr, mpfr_srcptr, mpfr_srcptr, mpfr_rnd_t);
#endif

// f(x) rounded once to the nearest double, subnormal results included (MPFR
// at 53 bits with the exponent range of doubles, then subnormalised). With
// VECMATH_RECORD_REFERENCE naming a file, each value is also appended to it
// as a line "name a-bits b-bits value-bits" (hexadecimal, fixed width, b 0
// for one argument); a build without MPFR reads those lines, sorted
// (LC_ALL=C sort -u), from VECMATH_RECORDED_REFERENCE_FILE.

double correctly_rounded(mpfr_function f, double x);

// The inputs of hard_cases/<function>.txt, one a line.
std::vector<double> hard_cases(const std::string &function);

// `count` doubles whose exponents are uniform in [min_exponent, max_exponent]
// (unbiased, as frexp would give minus one) and whose significands are
// uniform, negated with probability `negative_share`.
std::vector<double> random_in_binades(uint64_t seed, size_t count, int min_exponent,
                                      int max_exponent, double negative_share);

// `count` doubles uniform in [low, high).
std::vector<double> random_uniform(uint64_t seed, size_t count, double low, double high);

// The seed of this run's extra random inputs: VECMATH_TEST_SEED when set,
// else fresh each run; printed so that a failing run can be repeated.
uint64_t run_seed();

// Each result against f's correctly rounded value, bit for bit; a NaN
// matches any NaN. The message names the first few mismatches.
::testing::AssertionResult matches_mpfr(mpfr_function f, const std::vector<double> &inputs,
                                        const std::vector<double> &results);

// The same for functions of two doubles (atan2(y, x): a = y, b = x).

struct input_pairs {
    std::vector<double> a, b;
};

double correctly_rounded(mpfr_function2 f, double a, double b);

// The pairs of hard_cases/<function>.txt, "a b" a line.
input_pairs hard_case_pairs(const std::string &function);

::testing::AssertionResult matches_mpfr(mpfr_function2 f, const input_pairs &inputs,
                                        const std::vector<double> &results);

} // namespace elementary_test

#endif // TESTS_ELEMENTARY_MPFR_REFERENCE_H
