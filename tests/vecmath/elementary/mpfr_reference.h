// What every elementary function's test measures against: MPFR's correctly
// rounded value, the hard-to-round inputs, and random inputs over binades.
#ifndef TESTS_ELEMENTARY_MPFR_REFERENCE_H
#define TESTS_ELEMENTARY_MPFR_REFERENCE_H

#include <mpfr.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace elementary_test {

using mpfr_function = int (*)(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t);

// f(x) rounded once to the nearest double, subnormal results included (MPFR
// at 53 bits with the exponent range of doubles, then subnormalised).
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
using mpfr_function2 = int (*)(mpfr_ptr, mpfr_srcptr, mpfr_srcptr, mpfr_rnd_t);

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
