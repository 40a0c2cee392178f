// Component operations: magnitude, phase, times j, real and imaginary part,
// positive test. Every value is compared by bit pattern.
#include "support/inputs.h"
#include "support/op_case.h"

#include <vecmath/vecmath.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using testops::op_case;

namespace {

using testinputs::half_pi;
using testinputs::inf;
using testinputs::nan;
using testinputs::pi;
using testinputs::tiny;

const int16_t other_codes[] = {0, 3, -1, 256};

class ComponentCase : public testops::settings_guard,
                      public ::testing::WithParamInterface<op_case> {};

TEST_P(ComponentCase, GivesTheTableResult) { testops::check_case(GetParam()); }

// clang-format off
const op_case magnitude_cases[] = {
    {"complex j is exactly 1", vec_magnitude, VT_COMPLEX, {0, 1}, VT_REAL, {1.0}},
    {"complex 3+4i is 5", vec_magnitude, VT_COMPLEX, {3, 4}, VT_REAL, {5.0}},
    {"complex 1e200 overflows to inf", vec_magnitude, VT_COMPLEX, {1e200, 0}, VT_REAL, {inf}},
    {"complex 1e-200 underflows to 0", vec_magnitude, VT_COMPLEX, {1e-200, 0}, VT_REAL, {0.0}},
    {"complex signed zeros give +0", vec_magnitude, VT_COMPLEX, {-0.0, -0.0}, VT_REAL, {0.0}},
    {"complex inf and nan parts", vec_magnitude, VT_COMPLEX, {-inf, 1, nan, 1, 1, nan}, VT_REAL, {inf, nan, nan}},
    {"real flips only what is below zero", vec_magnitude, VT_REAL, {-2.5, -0.0, nan, -inf, 7.0, inf, -tiny},
     VT_REAL, {2.5, -0.0, nan, inf, 7.0, inf, tiny}},
    {"code 0 is read as complex", vec_magnitude, 0, {3, 4}, VT_REAL, {5.0}, false, 2},
    {"code 7 is read as complex", vec_magnitude, 7, {-0.0, -2}, VT_REAL, {2.0}, false, 2},
};

const op_case phase_cases[] = {
    {"j in radians", vec_phase, VT_COMPLEX, {0, 1}, VT_REAL, {half_pi}},
    {"-1 in radians is pi", vec_phase, VT_COMPLEX, {-1, 0}, VT_REAL, {pi}},
    {"-1-0i in radians is -pi", vec_phase, VT_COMPLEX, {-1, -0.0}, VT_REAL, {-pi}},
    {"signed zeros follow atan2", vec_phase, VT_COMPLEX, {0.0, -0.0, -0.0, 0.0}, VT_REAL, {-0.0, pi}},
    {"correctly rounded where one ulp off is common", vec_phase, VT_COMPLEX, {0x1.9498p+7, 0x1.69p+5}, VT_REAL,
     {0x1.c1799fbac74e5p-3}},
    {"nan part gives nan", vec_phase, VT_COMPLEX, {nan, 1, 1, nan}, VT_REAL, {nan, nan}},
    {"j in degrees is 90", vec_phase, VT_COMPLEX, {0, 1}, VT_REAL, {90.0}, true},
    {"1+i in degrees is 45", vec_phase, VT_COMPLEX, {1, 1}, VT_REAL, {45.0}, true},
    {"-1 in degrees is 180", vec_phase, VT_COMPLEX, {-1, 0}, VT_REAL, {180.0}, true},
    {"-1+3i in degrees divides by pi first", vec_phase, VT_COMPLEX, {-1, 3}, VT_REAL, {108.43494882292201}, true},
    {"real input is all zeros", vec_phase, VT_REAL, {-1.0, 2.0, nan, -0.0}, VT_REAL, {0.0, 0.0, 0.0, 0.0}},
    {"real input in degrees too", vec_phase, VT_REAL, {-1.0, 2.0}, VT_REAL, {0.0, 0.0}, true},
    {"code 0 is taken as real", vec_phase, 0, {-1.0, 3.0}, VT_REAL, {0.0, 0.0}},
};

const op_case times_j_cases[] = {
    {"j times j is -1+0i", vec_times_j, VT_COMPLEX, {0, 1}, VT_COMPLEX, {-1.0, 0.0}},
    {"1 times j is -0+1i", vec_times_j, VT_COMPLEX, {1, 0}, VT_COMPLEX, {-0.0, 1.0}},
    {"signs and specials move", vec_times_j, VT_COMPLEX, {-0.0, -0.0, inf, nan}, VT_COMPLEX, {0.0, -0.0, nan, inf}},
    {"real 3 gives 0+3i", vec_times_j, VT_REAL, {3.0}, VT_COMPLEX, {0.0, 3.0}},
    {"real keeps -0 and nan in im", vec_times_j, VT_REAL, {-0.0, nan}, VT_COMPLEX, {0.0, -0.0, 0.0, nan}},
    {"code -1 is taken as real", vec_times_j, -1, {3.0, 4.0}, VT_COMPLEX, {0.0, 3.0, 0.0, 4.0}},
};

const op_case part_cases[] = {
    {"real part of 2+5i", vec_real_part, VT_COMPLEX, {2, 5, -0.0, 1}, VT_REAL, {2.0, -0.0}},
    {"real part of real 7", vec_real_part, VT_REAL, {7.0, -0.0, nan}, VT_REAL, {7.0, -0.0, nan}},
    {"real part, code 3 taken as real", vec_real_part, 3, {2, 5}, VT_REAL, {2.0, 5.0}},
    {"imag part of 2+5i", vec_imag_part, VT_COMPLEX, {2, 5, 1, -0.0}, VT_REAL, {5.0, -0.0}},
    {"imag part of real is 0", vec_imag_part, VT_REAL, {7.0, -1.0}, VT_REAL, {0.0, 0.0}},
    {"imag part, code 3 taken as real", vec_imag_part, 3, {2, 5}, VT_REAL, {0.0, 0.0}},
};

const op_case positive_cases[] = {
    {"real test is strict and ordered", vec_positive, VT_REAL, {0.0, -0.0, tiny, nan, -1.0, inf, -inf},
     VT_REAL, {0.0, 0.0, 1.0, 0.0, 0.0, 1.0, 0.0}},
    {"complex looks at re only", vec_positive, VT_COMPLEX, {-1, 5, 2, -5, 0, 1, nan, 1}, VT_REAL, {0.0, 1.0, 0.0, 0.0}},
    {"code 0 is taken as real", vec_positive, 0, {-1, 5}, VT_REAL, {0.0, 1.0}},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Magnitude, ComponentCase, ::testing::ValuesIn(magnitude_cases));
INSTANTIATE_TEST_SUITE_P(Phase, ComponentCase, ::testing::ValuesIn(phase_cases));
INSTANTIATE_TEST_SUITE_P(TimesJ, ComponentCase, ::testing::ValuesIn(times_j_cases));
INSTANTIATE_TEST_SUITE_P(Parts, ComponentCase, ::testing::ValuesIn(part_cases));
INSTANTIATE_TEST_SUITE_P(Positive, ComponentCase, ::testing::ValuesIn(positive_cases));

using PhaseSetting = testops::settings_guard;

// Any non-zero byte means degrees.
TEST_F(PhaseSetting, AnyNonZeroByteMeansDegrees)
{
    const complex_value j[] = {{0, 1}};
    for (int value : {1, 2, 128, 255}) {
        angles_in_degrees = static_cast<uint8_t>(value);
        int32_t n;
        int16_t t;
        double *r = static_cast<double *>(vec_phase(j, VT_COMPLEX, 1, &n, &t));
        EXPECT_TRUE(testbits::same_bits(r[0], 90.0)) << "setting " << value;
        mem_free(r);
    }
}

// Codes other than 1 and 2 take the branch of the failed test, for every code.
TEST(ComponentOtherCodes, TakeTheBranchOfTheFailedTest)
{
    const double data[] = {3.0, -4.0};
    for (int16_t code : other_codes) {
        int32_t n;
        int16_t t;
        double *m = static_cast<double *>(vec_magnitude(data, code, 1, &n, &t));
        EXPECT_TRUE(testbits::same_bits(m[0], 5.0)) << "magnitude, code " << code;
        mem_free(m);
        double *p = static_cast<double *>(vec_positive(data, code, 2, &n, &t));
        EXPECT_TRUE(testbits::same_bits(p[0], 1.0)) << "positive, code " << code;
        EXPECT_TRUE(testbits::same_bits(p[1], 0.0)) << "positive, code " << code;
        mem_free(p);
    }
}

} // namespace
