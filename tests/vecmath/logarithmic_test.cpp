// Decibels, common and natural logarithms: the results, the zero substitute,
// and the range-error report (one line, null result, out-values set).
#include "reference/compare.h"
#include "support/child.h"
#include "support/error_capture.h"
#include "support/inputs.h"
#include "support/op_case.h"

#include <vecmath/vecmath.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

using testops::op_case;

namespace {

using testinputs::half_pi;
using testinputs::inf;
using testinputs::nan;
using testinputs::pi;
using testinputs::tiny;

const double log10_substitute = -38.531839419103626; // -log10(FLT_MAX)
const double ln_substitute = -88.72283905206835;     // -ln(FLT_MAX)
// The logarithms are correctly rounded: the expected values below are
// MPFR's (log10 of the least subnormal, log10(2.9e-39), ln(1e-300), ln 5).
const double log10_tiny = -0x1.434e6420f4374p+8;

class LogarithmCase : public testops::settings_guard,
                      public ::testing::WithParamInterface<op_case> {};

TEST_P(LogarithmCase, GivesTheTableResult) { testops::check_case(GetParam()); }

// clang-format off
const op_case decibel_cases[] = {
    {"real 100 is 40 dB", vec_decibel, VT_REAL, {100.0}, VT_REAL, {40.0}},
    {"complex 3+4i is 20 log10 5", vec_decibel, VT_COMPLEX, {3, 4}, VT_REAL, {13.979400086720377}},
    {"real specials that pass", vec_decibel, VT_REAL, {inf, tiny, 1.0}, VT_REAL,
     {inf, 20.0 * log10_tiny, 0.0}},
    {"complex modulus ignores signs", vec_decibel, VT_COMPLEX, {-3, -4, -0.0, -1}, VT_REAL,
     {13.979400086720377, 0.0}},
    {"squared modulus overflows to inf", vec_decibel, VT_COMPLEX, {1e200, 0, 0, -inf}, VT_REAL, {inf, inf}},
    {"code 0 is read as real", vec_decibel, 0, {100.0, 10.0}, VT_REAL, {40.0, 20.0}},
};

const op_case log10_cases[] = {
    {"zeros of both signs take the substitute", vec_log10, VT_REAL, {0.0, -0.0}, VT_REAL,
     {log10_substitute, log10_substitute}},
    {"the substitute is no lower bound", vec_log10, VT_REAL, {1e-300, 2.9e-39, tiny}, VT_REAL,
     {-300.0, -0x1.344d02474a4e1p+5, log10_tiny}},
    {"real plain values and +inf", vec_log10, VT_REAL, {1000.0, 1.0, inf}, VT_REAL, {3.0, 0.0, inf}},
    {"complex zero takes the substitute", vec_log10, VT_COMPLEX, {0, 0}, VT_COMPLEX, {log10_substitute, 0.0}},
    {"underflowing squares give the substitute", vec_log10, VT_COMPLEX, {1e-200, 0}, VT_COMPLEX,
     {log10_substitute, 0.0}},
    {"imaginary part is the phase in radians", vec_log10, VT_COMPLEX, {-1, 0, -1, -0.0, 0, 10}, VT_COMPLEX,
     {0.0, pi, 0.0, -pi, 1.0, half_pi}},
    {"imaginary part is the phase in degree mode too", vec_log10, VT_COMPLEX, {-1, 0}, VT_COMPLEX,
     {0.0, pi}, true},
    {"complex overflow and infinity", vec_log10, VT_COMPLEX, {1e200, 0, -inf, 0}, VT_COMPLEX,
     {inf, 0.0, inf, pi}},
    {"code 3 is read as real", vec_log10, 3, {1000.0, 0.0}, VT_REAL, {3.0, log10_substitute}},
};

const op_case ln_cases[] = {
    {"zero takes the substitute", vec_ln, VT_REAL, {0.0, -0.0}, VT_REAL, {ln_substitute, ln_substitute}},
    {"real values", vec_ln, VT_REAL, {1.0, 1e-300, inf}, VT_REAL, {0.0, -0x1.5963447f87fb5p+9, inf}},
    {"signed complex zero gives substitute + 0i", vec_ln, VT_COMPLEX, {-0.0, -0.0, 0.0, -0.0}, VT_COMPLEX,
     {ln_substitute, 0.0, ln_substitute, 0.0}},
    {"j gives pi/2 i", vec_ln, VT_COMPLEX, {0, 1}, VT_COMPLEX, {0.0, half_pi}},
    {"3-4i", vec_ln, VT_COMPLEX, {3, -4}, VT_COMPLEX, {0x1.9c041f7ed8d33p+0, -0x1.dac670561bb4fp-1}}, // atan2(-4, 3) rounded
    {"code -1 is read as real", vec_ln, -1, {1.0}, VT_REAL, {0.0}},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Decibel, LogarithmCase, ::testing::ValuesIn(decibel_cases));
INSTANTIATE_TEST_SUITE_P(Log10, LogarithmCase, ::testing::ValuesIn(log10_cases));
INSTANTIATE_TEST_SUITE_P(Ln, LogarithmCase, ::testing::ValuesIn(ln_cases));

// MPFR's log10 and ln of FLT_MAX, correctly rounded, negated.
TEST(ZeroSubstitute, IsTheNegatedLogarithmOfTheLargestFloat)
{
    EXPECT_TRUE(testbits::same_bits(-0x1.344135067e309p+5, log10_substitute));
    EXPECT_TRUE(testbits::same_bits(-0x1.62e42feba39efp+6, ln_substitute));
}

// A call that meets an element outside the domain.
struct range_case {
    const char *what;
    vector_op *op;
    int16_t type;
    std::vector<double> input;
    int16_t want_type; // out-type as for a success
    const char *line;
};

inline std::ostream &operator<<(std::ostream &os, const range_case &c) { return os << c.what; }

class RangeError : public testops::settings_guard,
                   public ::testing::WithParamInterface<range_case> {};

TEST_P(RangeError, WritesOneLineAndReturnsNull)
{
    const range_case &c = GetParam();
    testsupport::error_capture capture;
    const long mark = capture.start();
    const int32_t length = static_cast<int32_t>(
        c.input.size() / static_cast<size_t>(testops::element_doubles(c.type)));
    const std::vector<double> before = c.input;
    int32_t out_length = -1;
    int16_t out_type = -1;
    // The leak checkers of the sanitizer build see whether the partial block is released.
    EXPECT_EQ(c.op(c.input.data(), c.type, length, &out_length, &out_type), nullptr);
    EXPECT_EQ(out_length, length);
    EXPECT_EQ(out_type, c.want_type);
    EXPECT_EQ(std::memcmp(before.data(), c.input.data(), before.size() * sizeof(double)), 0);
    EXPECT_EQ(capture.since(mark), c.line);

    // The caller-provided form reports the same line and says so (it takes
    // no other codes than VT_REAL and VT_COMPLEX); in place, where the
    // elements keep their size, it leaves the input as it was.
    const reference::pairing *op = reference::pairing_of(c.op);
    ASSERT_NE(op, nullptr);
    const bool known_code = c.type == VT_REAL || c.type == VT_COMPLEX;
    std::vector<double> out(c.input.size() * 2);
    const long again = capture.start();
    EXPECT_EQ(op->into(c.input.data(), c.type, length, out.data(), c.want_type),
              known_code ? VEC_INTO_RANGE_ERROR : VEC_INTO_WRONG_TYPE);
    EXPECT_EQ(capture.since(again), known_code ? c.line : "");
    if (!known_code || c.want_type != c.type)
        return;
    std::vector<double> in_place = c.input;
    const long third = capture.start();
    EXPECT_EQ(op->into(in_place.data(), c.type, length, in_place.data(), c.type),
              VEC_INTO_RANGE_ERROR);
    EXPECT_EQ(capture.since(third), c.line);
    EXPECT_EQ(std::memcmp(before.data(), in_place.data(), before.size() * sizeof(double)), 0)
        << "a failed call in place changed the input";
}

// `bad` (one element's doubles) after 600 elements inside every domain:
// past the first blocks of every loop.
std::vector<double> after_good_elements(std::vector<double> bad)
{
    std::vector<double> input(600 * bad.size(), 2.0);
    input.insert(input.end(), bad.begin(), bad.end());
    return input;
}

const char db_line[] = "Error: argument out of range for db\n";
const char log_line[] = "Error: argument out of range for log\n";
const char ln_line[] = "Error: argument out of range for ln\n";

// clang-format off
const range_case range_cases[] = {
    {"db of real +0", vec_decibel, VT_REAL, {0.0}, VT_REAL, db_line},
    {"db of real -0", vec_decibel, VT_REAL, {-0.0}, VT_REAL, db_line},
    {"db of real -1 (no absolute value)", vec_decibel, VT_REAL, {-1.0}, VT_REAL, db_line},
    {"db of real NaN", vec_decibel, VT_REAL, {nan}, VT_REAL, db_line},
    {"db of -inf", vec_decibel, VT_REAL, {-inf}, VT_REAL, db_line},
    {"db of complex 0", vec_decibel, VT_COMPLEX, {0, 0}, VT_REAL, db_line},
    {"db of complex with underflowing squares", vec_decibel, VT_COMPLEX, {1e-200, 0}, VT_REAL, db_line},
    {"db of NaN in re", vec_decibel, VT_COMPLEX, {nan, 1}, VT_REAL, db_line},
    {"db of NaN in im beside inf", vec_decibel, VT_COMPLEX, {inf, nan}, VT_REAL, db_line},
    {"db, code 0 read as real", vec_decibel, 0, {-4.0}, VT_REAL, db_line},
    {"log of -1", vec_log10, VT_REAL, {-1.0}, VT_REAL, log_line},
    {"log, one line for many bad elements", vec_log10, VT_REAL, {2.0, -1.0, -2.0}, VT_REAL, log_line},
    {"log, bad element after good ones", vec_log10, VT_REAL, {1, 2, 3, 4, 5, -tiny, nan, -3}, VT_REAL, log_line},
    {"log of NaN", vec_log10, VT_REAL, {nan}, VT_REAL, log_line},
    {"log of complex NaN in re", vec_log10, VT_COMPLEX, {nan, 0}, VT_COMPLEX, log_line},
    {"log of complex NaN in im", vec_log10, VT_COMPLEX, {1, 1, 0, nan, nan, nan}, VT_COMPLEX, log_line},
    {"log, code 7 read as real", vec_log10, 7, {-1.0, 2.0}, VT_REAL, log_line},
    {"ln of -1", vec_ln, VT_REAL, {-1.0}, VT_REAL, ln_line},
    {"ln of -inf", vec_ln, VT_REAL, {0.0, -inf}, VT_REAL, ln_line},
    {"ln of complex NaN in either part", vec_ln, VT_COMPLEX, {-inf, nan, nan, 1}, VT_COMPLEX, ln_line},
    {"db of 0 after good elements", vec_decibel, VT_REAL, after_good_elements({0.0}), VT_REAL, db_line},
    {"db of complex 0 after good elements", vec_decibel, VT_COMPLEX, after_good_elements({0, 0}), VT_REAL, db_line},
    {"log of -1 after good elements", vec_log10, VT_REAL, after_good_elements({-1.0}), VT_REAL, log_line},
    {"log of complex NaN after good elements", vec_log10, VT_COMPLEX, after_good_elements({1, nan}), VT_COMPLEX, log_line},
    {"ln of NaN after good elements", vec_ln, VT_REAL, after_good_elements({nan}), VT_REAL, ln_line},
    {"ln of complex NaN after good elements", vec_ln, VT_COMPLEX, after_good_elements({nan, 0}), VT_COMPLEX, ln_line},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Logarithms, RangeError, ::testing::ValuesIn(range_cases));

// Before a client sets error_stream, the line goes to standard error.
TEST(RangeErrorWithoutStream, GoesToStandardError)
{
    const testchild::outcome end = testchild::run([] {
        error_stream = nullptr;
        const double minus_one[] = {-1.0, -2.0};
        int32_t n;
        int16_t t;
        if (vec_ln(minus_one, VT_REAL, 2, &n, &t) != nullptr || n != 2 || t != VT_REAL)
            std::_Exit(3);
    });
    EXPECT_TRUE(end.exited);
    EXPECT_EQ(end.status, 0);
    EXPECT_EQ(end.err, ln_line);
    EXPECT_EQ(end.out, "");
}

// The three operations agree where they share a rule: the same phase in
// both logarithms and in vec_phase, and decibels twenty times the common
// logarithm's real part, bit for bit; ln and log10 differ by the factor ln 10.
TEST(ComplexLogarithms, AgreeWithEachOther)
{
    const std::vector<double> z = testops::random_doubles(2 * 4000, 1e3, 20240611);
    const std::vector<double> common = testops::results_of(vec_log10, VT_COMPLEX, z);
    const std::vector<double> natural = testops::results_of(vec_ln, VT_COMPLEX, z);
    const std::vector<double> db = testops::results_of(vec_decibel, VT_COMPLEX, z);
    const std::vector<double> phase = testops::results_of(vec_phase, VT_COMPLEX, z);
    for (size_t i = 0; i < phase.size(); ++i) {
        SCOPED_TRACE(::testing::Message() << "element " << i);
        EXPECT_TRUE(testbits::same_bits(common[2 * i + 1], phase[i]));
        EXPECT_TRUE(testbits::same_bits(natural[2 * i + 1], phase[i]));
        EXPECT_TRUE(testbits::same_bits(db[i], 20.0 * common[2 * i]));
        const double scale = std::abs(natural[2 * i]) + 1.0;
        EXPECT_NEAR(common[2 * i] * std::log(10.0), natural[2 * i], 4e-16 * scale);
    }
}

// exp(ln z) returns z to within a few ulps of |z|, times the size of ln |z|:
// the rounding of ln |z| is relative to its size, and exp turns it into a
// relative error of the result.
TEST(ComplexLogarithms, ExpOfLnReturnsTheInput)
{
    const std::vector<double> z = testops::random_doubles(2 * 4000, 1e6, 7);
    const std::vector<double> back =
        testops::results_of(vec_exp, VT_COMPLEX, testops::results_of(vec_ln, VT_COMPLEX, z));
    for (size_t i = 0; i < z.size(); i += 2) {
        const double modulus = std::hypot(z[i], z[i + 1]);
        const double tolerance = 4e-16 * (2.0 + std::abs(std::log(modulus))) * modulus;
        EXPECT_NEAR(back[i], z[i], tolerance) << "element " << i / 2;
        EXPECT_NEAR(back[i + 1], z[i + 1], tolerance) << "element " << i / 2;
    }
}

} // namespace
