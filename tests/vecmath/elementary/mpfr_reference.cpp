#include "mpfr_reference.h"

#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <stdexcept>

namespace elementary_test {

std::vector<double> hard_cases(const std::string &function)
{
    const std::string path = std::string(HARD_CASES_DIR) + "/" + function + ".txt";
    std::ifstream file(path);
    if (!file)
        throw std::runtime_error("cannot read " + path);
    std::vector<double> inputs;
    std::string line;
    while (std::getline(file, line))
        if (!line.empty())
            inputs.push_back(std::strtod(line.c_str(), nullptr));
    return inputs;
}

std::vector<double> random_in_binades(uint64_t seed, size_t count, int min_exponent,
                                      int max_exponent, double negative_share)
{
    std::mt19937_64 random(seed);
    std::uniform_int_distribution<int> exponent(min_exponent, max_exponent);
    std::uniform_real_distribution<double> significand(1.0, 2.0);
    std::bernoulli_distribution negative(negative_share);
    std::vector<double> inputs(count);
    for (double &x : inputs) {
        // One draw a statement: the order of a call's arguments differs
        // between compilers' targets, and the inputs must not.
        const int e = exponent(random);
        x = std::ldexp(significand(random), e);
        if (negative(random))
            x = -x;
    }
    return inputs;
}

std::vector<double> random_uniform(uint64_t seed, size_t count, double low, double high)
{
    std::mt19937_64 random(seed);
    std::uniform_real_distribution<double> value(low, high);
    std::vector<double> inputs(count);
    for (double &x : inputs)
        x = value(random);
    return inputs;
}

uint64_t run_seed()
{
    static const uint64_t seed = [] {
        const char *given = std::getenv("VECMATH_TEST_SEED");
        const uint64_t s = given != nullptr
                               ? std::strtoull(given, nullptr, 0)
                               : (uint64_t{std::random_device{}()} << 32) | std::random_device{}();
        std::printf("random inputs of this run: VECMATH_TEST_SEED=0x%016" PRIx64 "\n", s);
        return s;
    }();
    return seed;
}

namespace {

uint64_t bits_of(double x)
{
    uint64_t b;
    std::memcpy(&b, &x, sizeof b);
    return b;
}

} // namespace

::testing::AssertionResult matches_mpfr(mpfr_function f, const std::vector<double> &inputs,
                                        const std::vector<double> &results)
{
    size_t mismatches = 0;
    std::string first;
    for (size_t i = 0; i < inputs.size(); ++i) {
        const double want = correctly_rounded(f, inputs[i]);
        const double got = results[i];
        if (std::isnan(want) ? std::isnan(got) : bits_of(want) == bits_of(got))
            continue;
        if (++mismatches <= 5) {
            char line[160];
            std::snprintf(line, sizeof line, "\n  x = %a (%.17g): got %a, want %a", inputs[i],
                          inputs[i], got, want);
            first += line;
        }
    }
    if (mismatches == 0)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << mismatches << " of " << inputs.size() << " results differ from MPFR:" << first;
}

input_pairs hard_case_pairs(const std::string &function)
{
    const std::string path = std::string(HARD_CASES_DIR) + "/" + function + ".txt";
    std::ifstream file(path);
    if (!file)
        throw std::runtime_error("cannot read " + path);
    input_pairs inputs;
    std::string line;
    while (std::getline(file, line)) {
        if (line.empty())
            continue;
        char *end = nullptr;
        inputs.a.push_back(std::strtod(line.c_str(), &end));
        inputs.b.push_back(std::strtod(end, nullptr));
    }
    return inputs;
}

::testing::AssertionResult matches_mpfr(mpfr_function2 f, const input_pairs &inputs,
                                        const std::vector<double> &results)
{
    size_t mismatches = 0;
    std::string first;
    for (size_t i = 0; i < inputs.a.size(); ++i) {
        const double want = correctly_rounded(f, inputs.a[i], inputs.b[i]);
        const double got = results[i];
        if (std::isnan(want) ? std::isnan(got) : bits_of(want) == bits_of(got))
            continue;
        if (++mismatches <= 5) {
            char line[200];
            std::snprintf(line, sizeof line, "\n  (%a, %a): got %a, want %a", inputs.a[i],
                          inputs.b[i], got, want);
            first += line;
        }
    }
    if (mismatches == 0)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << mismatches << " of " << inputs.a.size() << " results differ from MPFR:" << first;
}

} // namespace elementary_test
