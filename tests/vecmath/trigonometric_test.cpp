// Sine and cosine: radians and degrees, both parts of a complex element
// converted, the products of the circular and hyperbolic parts.
#include "support/inputs.h"
#include "support/op_case.h"

#include <vecmath/vecmath.h>

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <limits>
#include <vector>

using testops::op_case;

namespace {

using testinputs::inf;
using testinputs::nan;
using testinputs::pi;

// sinh and cosh correctly rounded (MPFR's values): what the library gives.
const double sinh_1 = 0x1.2cd9fc44eb982p+0;
const double cosh_1 = 0x1.8b07551d9f55p+0;
const double sinh_2 = 0x1.d03cf63b6e19fp+1; // the platform's is one ulp above
const double cosh_2 = 0x1.e18fa0df2d9bcp+1;
const double sinh_half_pi = 0x1.2690f661dd82p+1; // of the double nearest pi/2
const double cosh_half_pi = 0x1.412cc2a8d4e9ep+1;
const double sinh_radians_of_19 = 0x1.59d4445468cd1p-2;
const double cosh_radians_of_19 = 0x1.0e3489970bb82p+0;
// sin and cos correctly rounded too.
const double sin_1 = 0x1.aed548f090ceep-1;
const double cos_1 = 0x1.14a280fb5068cp-1;
const double sin_radians_of_19 = 0x1.4d61bd000cddbp-2;
const double cos_radians_of_19 = 0x1.e41b02bfeb4cbp-1;
const double cos_half_pi = 6.123233995736766e-17; // cosine of the double nearest pi/2
const double sin_pi = 1.2246467991473532e-16;     // sine of the double nearest pi
const double radians_of_19 = 0.3316125578789226;  // (19 * pi) / 180, product first

class TrigCase : public testops::settings_guard, public ::testing::WithParamInterface<op_case> {};

TEST_P(TrigCase, GivesTheTableResult) { testops::check_case(GetParam()); }

// clang-format off
const op_case radian_cases[] = {
    {"sin of j", vec_sin, VT_COMPLEX, {0, 1}, VT_COMPLEX, {0.0, sinh_1}},
    {"cos of j has a -0 imaginary part", vec_cos, VT_COMPLEX, {0, 1}, VT_COMPLEX, {cosh_1, -0.0}},
    {"cos of 1+0i flips the sine's sign", vec_cos, VT_COMPLEX, {1, 0}, VT_COMPLEX, {cos_1, -0.0}},
    {"sin of -0-0i", vec_sin, VT_COMPLEX, {-0.0, -0.0}, VT_COMPLEX, {-0.0, -0.0}},
    {"sin of 1+2i is two products", vec_sin, VT_COMPLEX, {1, 2}, VT_COMPLEX,
     {sin_1 * cosh_2, cos_1 * sinh_2}},
    {"cos of 1+2i is two products", vec_cos, VT_COMPLEX, {1, 2}, VT_COMPLEX,
     {cos_1 * cosh_2, -sin_1 * sinh_2}},
    {"infinite im times a zero sine is NaN", vec_sin, VT_COMPLEX, {0, inf}, VT_COMPLEX, {nan, inf}},
    {"NaN and infinite re", vec_cos, VT_COMPLEX, {nan, 0, inf, 1}, VT_COMPLEX, {nan, nan, nan, nan}},
    {"sin of real 90 radians", vec_sin, VT_REAL, {90.0}, VT_REAL, {0.8939966636005579}},
    {"real specials", vec_sin, VT_REAL, {-0.0, inf, nan}, VT_REAL, {-0.0, nan, nan}},
    {"sin of a hard case rounds correctly", vec_sin, VT_REAL, {0x1.005023d32fee5p+1}, VT_REAL, {0x1.d109ad145c88fp-1}},
    {"cos of a hard case rounds correctly", vec_cos, VT_REAL, {0x1.0203b71ba100fp-1}, VT_REAL, {0x1.c05a5d60be0ffp-1}},
    {"huge angles are reduced exactly", vec_cos, VT_REAL, {0x1.6ac5b262ca1ffp+849, 1e22}, VT_REAL, {-0x1.14ae72e6ba22fp-61, 0x1.0be2cef01c8f4p-1}},
    {"cos of real -0 and 0", vec_cos, VT_REAL, {-0.0, 0.0}, VT_REAL, {1.0, 1.0}},
    {"code 0 is read as real", vec_sin, 0, {90.0, -0.0}, VT_REAL, {0.8939966636005579, -0.0}},
    {"code 3 is read as real", vec_cos, 3, {0.0, 1.0}, VT_REAL, {1.0, cos_1}},
};

const op_case degree_cases[] = {
    {"sin 90 degrees is 1", vec_sin, VT_REAL, {90.0}, VT_REAL, {1.0}, true},
    {"cos 90 degrees is not 0", vec_cos, VT_REAL, {90.0}, VT_REAL, {cos_half_pi}, true},
    {"sin 180 degrees", vec_sin, VT_REAL, {180.0}, VT_REAL, {sin_pi}, true},
    {"19 degrees multiplies by pi first", vec_sin, VT_REAL, {19.0}, VT_REAL, {sin_radians_of_19}, true},
    {"cos 19 degrees too", vec_cos, VT_REAL, {19.0}, VT_REAL, {cos_radians_of_19}, true},
    {"degrees keep -0 and NaN", vec_sin, VT_REAL, {-0.0, nan}, VT_REAL, {-0.0, nan}, true},
    {"the imaginary part is converted too", vec_sin, VT_COMPLEX, {0, 90}, VT_COMPLEX, {0.0, sinh_half_pi}, true},
    {"cos with both parts converted", vec_cos, VT_COMPLEX, {90, 19}, VT_COMPLEX,
     {cos_half_pi * cosh_radians_of_19, -1.0 * sinh_radians_of_19}, true},
    {"code 0 in degrees", vec_sin, 0, {90.0}, VT_REAL, {1.0}, true},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Radians, TrigCase, ::testing::ValuesIn(radian_cases));
INSTANTIATE_TEST_SUITE_P(Degrees, TrigCase, ::testing::ValuesIn(degree_cases));

using TrigSetting = testops::settings_guard;

// Any non-zero byte means degrees, for both parts of a complex element.
TEST_F(TrigSetting, AnyNonZeroByteMeansDegrees)
{
    const std::vector<double> right_angle = {90.0, 90.0};
    for (int value : {2, 128, 255}) {
        angles_in_degrees = static_cast<uint8_t>(value);
        const std::vector<double> s = testops::results_of(vec_sin, VT_COMPLEX, right_angle);
        EXPECT_TRUE(testbits::same_bits(s[0], cosh_half_pi)) << value;
        EXPECT_TRUE(testbits::same_bits(s[1], cos_half_pi * sinh_half_pi)) << value;
    }
}

// The conversion order shows in the last bit: the other two orders give a
// different angle, and so a different sine.
TEST(DegreeConversion, DiffersFromTheOtherOrders)
{
    EXPECT_TRUE(testbits::same_bits((19.0 * pi) / 180.0, radians_of_19));
    EXPECT_FALSE(testbits::same_value(19.0 * (pi / 180.0), radians_of_19));
    EXPECT_FALSE(testbits::same_value((19.0 / 180.0) * pi, radians_of_19));
    EXPECT_FALSE(testbits::same_value(std::sin(19.0 * (pi / 180.0)), std::sin(radians_of_19)));
}

// Over random complex elements: sin^2 z + cos^2 z = 1.
TEST(ComplexSinCos, SatisfyThePythagoreanIdentity)
{
    std::vector<double> z = testops::random_doubles(2 * 4000, 10.0, 314159);
    for (size_t i = 1; i < z.size(); i += 2)
        z[i] *= 0.2; // im in [-2, 2]: cosh stays small, so 1 keeps its precision
    const std::vector<double> s = testops::results_of(vec_sin, VT_COMPLEX, z);
    const std::vector<double> c = testops::results_of(vec_cos, VT_COMPLEX, z);
    for (size_t i = 0; i < z.size(); i += 2) {
        const std::complex<double> sz(s[i], s[i + 1]);
        const std::complex<double> cz(c[i], c[i + 1]);
        const std::complex<double> sum = sz * sz + cz * cz;
        const double scale = std::norm(sz) + std::norm(cz);
        EXPECT_NEAR(sum.real(), 1.0, 8e-16 * scale) << "element " << i / 2;
        EXPECT_NEAR(sum.imag(), 0.0, 8e-16 * scale) << "element " << i / 2;
    }
}

} // namespace
