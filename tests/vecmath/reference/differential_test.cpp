// The library against the reference, bit for bit (NaN included: which NaN
// is part of the rules; +0.0 and -0.0 differ), on the special values, every binade, random inputs,
// every type-code reading, both angle units, and every short length at every
// start offset, so that any blocked or vector path and its tail is reached.
//
// Environment:
//   VECMATH_DIFF_RANDOM  random inputs per operation and type (default 200000)
//   VECMATH_DIFF_SEED    the extra seed of this run (default: a fresh one, printed)
#include "compare.h"
#include "support/bits.h"
#include "support/inputs.h"

#include <vecmath/vecmath.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

using reference::pairing;

// Codes that are neither VT_REAL nor VT_COMPLEX.
const int16_t other_codes[] = {0, 3, -1, 32767, -32768};

long environment_count(const char *name, long fallback)
{
    const char *text = std::getenv(name);
    return text != nullptr ? std::strtol(text, nullptr, 10) : fallback;
}

// Inputs compared and mismatches, per operation, for the summary at exit.
struct tally {
    long long compared = 0;
    long long mismatches = 0;
    int failures_reported = 0; // in the running test
};
std::map<std::string, tally> tallies;

// One call compared; the first few faulty calls are test failures, the
// count says the rest. Returns the element found out of domain, or -1.
int32_t compare_call(const pairing &op, int16_t type, const double *data, int32_t length,
                     bool degrees, tally &counts)
{
    const reference::comparison c = reference::compare_call(op, type, data, length, degrees);
    counts.compared += c.compared;
    if (c.mismatches > 0) {
        if (counts.failures_reported++ < 5)
            ADD_FAILURE() << reference::describe_call(op, type, length, degrees) << ": " << c.first
                          << " (" << c.mismatches << " mismatches in this call)";
        counts.mismatches += c.mismatches;
    }
    return c.failed_at;
}

// Compares a long input in calls of up to 65,536 elements. After a range
// error the next call starts just past the element that failed, so every
// element still gets compared; it starts short and doubles while calls
// succeed, so inputs full of bad elements do not pay for long blocks.
void compare_all(const pairing &op, int16_t type, const std::vector<double> &values, bool degrees,
                 tally &counts)
{
    const size_t width = reference::reads_complex(op, type) ? 2 : 1;
    const int32_t total = static_cast<int32_t>(values.size() / width);
    const int32_t longest = 1 << 16;
    int32_t length_limit = longest;
    int32_t at = 0;
    while (at < total) {
        const int32_t length = std::min(total - at, length_limit);
        const int32_t failed_at = compare_call(
            op, type, values.data() + static_cast<size_t>(at) * width, length, degrees, counts);
        at += failed_at >= 0 ? failed_at + 1 : length;
        length_limit = failed_at >= 0 ? 16 : std::min(2 * length_limit, longest);
    }
}

// Every binade: both signs, all 2,048 exponent fields (subnormals, infinities
// and NaN included), a few mantissas each.
std::vector<double> binade_values()
{
    const uint64_t mantissas[] = {0, 1, 0x8000000000000, 0x5555555555555, 0xFFFFFFFFFFFFF};
    std::vector<double> values;
    for (uint64_t sign = 0; sign < 2; ++sign)
        for (uint64_t exponent = 0; exponent < 2048; ++exponent)
            for (uint64_t mantissa : mantissas)
                values.push_back(testbits::from_bits(sign << 63 | exponent << 52 | mantissa));
    return values;
}

// A mix of raw bit patterns, small and moderate numbers, angles in degrees
// and special values nudged by an ulp or two.
class input_generator {
public:
    explicit input_generator(uint64_t seed) : engine_(seed), specials_(testinputs::special_values())
    {
    }

    double next()
    {
        const uint64_t choice = engine_() % 20;
        if (choice < 5)
            return testbits::from_bits(engine_());
        if (choice < 10)
            return uniform(-4.0, 4.0);
        if (choice < 15) {
            // One draw a statement: the order of a call's arguments differs
            // between compilers' targets, and the inputs must not.
            const int e = static_cast<int>(engine_() % 121) - 60;
            const double m = std::ldexp(uniform(1.0, 2.0), e);
            return engine_() & 1 ? -m : m;
        }
        if (choice < 18)
            return uniform(-1000.0, 1000.0);
        const double v = specials_[engine_() % specials_.size()];
        if (std::isnan(v) || std::isinf(v))
            return v;
        const int64_t nudge = static_cast<int64_t>(engine_() % 5) - 2;
        return testbits::from_bits(testbits::bits_of(v) + static_cast<uint64_t>(nudge));
    }

    std::vector<double> doubles(size_t count)
    {
        std::vector<double> values(count);
        for (double &v : values)
            v = next();
        return values;
    }

private:
    double uniform(double low, double high)
    {
        const double u = static_cast<double>(engine_() >> 11) * 0x1p-53;
        return low + (high - low) * u;
    }

    std::mt19937_64 engine_;
    std::vector<double> specials_;
};

class Differential : public ::testing::TestWithParam<pairing> {
protected:
    tally &counts() { return tallies[GetParam().name]; }

    void SetUp() override
    {
        counts().failures_reported = 0;
        mismatches_before_ = counts().mismatches;
    }
    void TearDown() override
    {
        EXPECT_EQ(counts().mismatches - mismatches_before_, 0) << "mismatches in this test";
    }

    // Every reading of `values` (real, complex, the other codes) in both units.
    void compare_every_reading(const std::vector<double> &values)
    {
        std::vector<int16_t> codes = {VT_REAL, VT_COMPLEX};
        codes.insert(codes.end(), std::begin(other_codes), std::end(other_codes));
        for (int16_t code : codes)
            for (bool degrees : {false, true})
                compare_all(GetParam(), code, values, degrees, counts());
    }

    void compare_random(uint64_t seed)
    {
        const long count = environment_count("VECMATH_DIFF_RANDOM", 200000);
        input_generator generator(seed);
        for (bool degrees : {false, true}) {
            std::vector<double> reals = generator.doubles(static_cast<size_t>(count));
            compare_all(GetParam(), VT_REAL, reals, degrees, counts());
            // The same without signs: long runs inside the logarithms' domain.
            for (double &x : reals)
                x = std::fabs(x);
            compare_all(GetParam(), VT_REAL, reals, degrees, counts());
            compare_all(GetParam(), VT_COMPLEX, generator.doubles(2 * static_cast<size_t>(count)),
                        degrees, counts());
            // Fewer for the other codes: they take the real or the complex reading.
            for (int16_t code : other_codes)
                compare_all(GetParam(), code,
                            generator.doubles(2 * static_cast<size_t>(count / 20)), degrees,
                            counts());
        }
    }

private:
    long long mismatches_before_ = 0;
};

TEST_P(Differential, SpecialValues) { compare_every_reading(testinputs::special_values()); }

TEST_P(Differential, CrossProductOfSpecialValuesAsComplexElements)
{
    const std::vector<double> specials = testinputs::special_values();
    std::vector<double> pairs = testinputs::every_pair(specials);
    for (bool degrees : {false, true})
        compare_all(GetParam(), VT_COMPLEX, pairs, degrees, counts());
}

TEST_P(Differential, EveryBinade)
{
    // The real and the complex reading: the other codes take one of the two,
    // and the special values and the random inputs already try them.
    const std::vector<double> binades = binade_values();
    for (int16_t code : {VT_REAL, VT_COMPLEX})
        for (bool degrees : {false, true})
            compare_all(GetParam(), code, binades, degrees, counts());

    // As complex elements: each binade value beside each special value in turn,
    // as the real part and as the imaginary part.
    const std::vector<double> specials = testinputs::special_values();
    std::vector<double> pairs;
    for (size_t i = 0; i < binades.size(); ++i) {
        const double other = specials[i % specials.size()];
        pairs.insert(pairs.end(), {binades[i], other, other, binades[i]});
    }
    for (bool degrees : {false, true})
        compare_all(GetParam(), VT_COMPLEX, pairs, degrees, counts());
}

TEST_P(Differential, RandomInputsFixedSeed) { compare_random(20260101); }

TEST_P(Differential, RandomInputsExtraSeed)
{
    const char *given = std::getenv("VECMATH_DIFF_SEED");
    const uint64_t seed =
        given != nullptr
            ? std::strtoull(given, nullptr, 10)
            : (static_cast<uint64_t>(std::random_device{}()) << 32 | std::random_device{}());
    std::printf("%s: extra seed %" PRIu64 " (VECMATH_DIFF_SEED=%" PRIu64 " repeats it)\n",
                GetParam().name, seed, seed);
    RecordProperty("extra_seed", std::to_string(seed));
    SCOPED_TRACE(::testing::Message() << "extra seed " << seed);
    compare_random(seed);
}

// Lengths 0 to 64 at start offsets of 0 to 7 doubles, once with values of
// every kind (the logarithms stop at their first bad element) and once with
// values inside every domain (every operation runs the whole length).
// VECMATH_DIFF_LENGTHS=N stops at length N: 17 still gives every tail of the
// widest vector (8 lanes) twice over, for the runs under valgrind.
TEST_P(Differential, EveryLengthAtEveryOffset)
{
    const int32_t max_length =
        static_cast<int32_t>(std::min(environment_count("VECMATH_DIFF_LENGTHS", 64), 64L));
    input_generator generator(7);
    std::vector<double> mixed = generator.doubles(2 * 64 + 8);
    std::vector<double> in_domain = mixed;
    for (double &v : in_domain)
        v = std::isnan(v) ? 1.0 : std::fabs(v);
    for (const std::vector<double> *values : {&mixed, &in_domain})
        for (int16_t code : {VT_REAL, VT_COMPLEX, int16_t{3}})
            for (bool degrees : {false, true})
                for (int32_t offset = 0; offset < 8; ++offset)
                    for (int32_t length = 0; length <= max_length; ++length)
                        compare_call(GetParam(), code, values->data() + offset, length, degrees,
                                     counts());
}

INSTANTIATE_TEST_SUITE_P(AllOperations, Differential,
                         ::testing::ValuesIn(reference::pairings,
                                             reference::pairings + reference::pairing_count),
                         [](const ::testing::TestParamInfo<pairing> &info) {
                             return std::string(info.param.name);
                         });

// Prints the figures of the run: inputs compared and mismatches per operation.
class summary : public ::testing::Environment {
public:
    void TearDown() override
    {
        long long compared = 0, mismatches = 0;
        for (const auto &[name, counts] : tallies) {
            std::printf("differential: %-14s %12lld inputs compared, %lld mismatches\n",
                        name.c_str(), counts.compared, counts.mismatches);
            compared += counts.compared;
            mismatches += counts.mismatches;
        }
        std::printf("differential: %-14s %12lld inputs compared, %lld mismatches\n", "total",
                    compared, mismatches);
    }
};

const auto *const registered_summary = ::testing::AddGlobalTestEnvironment(new summary);

} // namespace
