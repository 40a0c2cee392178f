// Exponential and square root: the results of the tables, the result type of
// the square root settled before its one allocation, and the root it picks.
#include "support/heap_seam.h"
#include "support/inputs.h"
#include "support/op_case.h"

#include <vecmath/vecmath.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using testops::op_case;

namespace {

using testinputs::inf;
using testinputs::nan;
using testinputs::pi;

const double e = 2.718281828459045;
const double sin_pi = 1.2246467991473532e-16; // sine of the double nearest pi

class ExpSqrtCase : public testops::settings_guard,
                    public ::testing::WithParamInterface<op_case> {};

TEST_P(ExpSqrtCase, GivesTheTableResult) { testops::check_case(GetParam()); }

// clang-format off
const op_case exp_cases[] = {
    {"real 0 and 1", vec_exp, VT_REAL, {0.0, 1.0}, VT_REAL, {1.0, e}},
    {"real specials", vec_exp, VT_REAL, {-inf, inf, nan, -0.0, 1000.0, -1000.0}, VT_REAL,
     {0.0, inf, nan, 1.0, inf, 0.0}},
    {"code 0 is read as real", vec_exp, 0, {0.0, 1.0}, VT_REAL, {1.0, e}},
    {"complex 0 is 1+0i", vec_exp, VT_COMPLEX, {0, 0}, VT_COMPLEX, {1.0, 0.0}},
    {"complex 0-0i keeps the sign of the sine", vec_exp, VT_COMPLEX, {0, -0.0}, VT_COMPLEX, {1.0, -0.0}},
    {"complex pi i", vec_exp, VT_COMPLEX, {0, pi}, VT_COMPLEX, {-1.0, sin_pi}},
    {"complex pi i ignores degree mode", vec_exp, VT_COMPLEX, {0, pi}, VT_COMPLEX, {-1.0, sin_pi}, true},
    {"overflow times a zero sine is NaN", vec_exp, VT_COMPLEX, {1000, 0}, VT_COMPLEX, {inf, nan}},
    {"underflow gives signed zeros", vec_exp, VT_COMPLEX, {-1000, 2, -inf, -1}, VT_COMPLEX,
     {-0.0, 0.0, 0.0, -0.0}},
    {"NaN in either part", vec_exp, VT_COMPLEX, {nan, 0, 0, nan, 1, inf}, VT_COMPLEX,
     {nan, nan, nan, nan, nan, nan}},
    // cos 1 and sin 1 correctly rounded, times e.
    {"1 + i", vec_exp, VT_COMPLEX, {1, 1}, VT_COMPLEX, {0x1.14a280fb5068cp-1 * e, 0x1.aed548f090ceep-1 * e}},
};

const op_case real_sqrt_cases[] = {
    {"4 and 9 stay real", vec_sqrt, VT_REAL, {4.0, 9.0}, VT_REAL, {2.0, 3.0}},
    {"-0 and NaN are not below zero", vec_sqrt, VT_REAL, {-0.0, nan, 4.0, inf}, VT_REAL, {-0.0, nan, 2.0, inf}},
    {"a negative element makes it complex", vec_sqrt, VT_REAL, {4.0, -9.0}, VT_COMPLEX, {2.0, 0.0, 0.0, 3.0}},
    {"the negative element may come last", vec_sqrt, VT_REAL, {-0.0, nan, 16.0, -inf}, VT_COMPLEX,
     {-0.0, 0.0, nan, 0.0, 4.0, 0.0, 0.0, inf}},
    {"smallest subnormal below zero", vec_sqrt, VT_REAL, {1.0, -4.9e-324}, VT_COMPLEX,
     {1.0, 0.0, 0.0, std::sqrt(4.9e-324)}},
    {"code 0 on 4 is 2+0i", vec_sqrt, 0, {4.0}, VT_COMPLEX, {2.0, 0.0}},
    {"code 3 is read as real, complex result", vec_sqrt, 3, {-4.0, 9.0, -0.0}, VT_COMPLEX,
     {0.0, 2.0, 3.0, 0.0, -0.0, 0.0}},
};

// One complex element per row: the case analysis in its order.
const op_case complex_sqrt_cases[] = {
    {"3+4i", vec_sqrt, VT_COMPLEX, {3, 4}, VT_COMPLEX, {2.0, 1.0}},
    {"-3+4i", vec_sqrt, VT_COMPLEX, {-3, 4}, VT_COMPLEX, {1.0, 2.0}},
    {"-3-4i", vec_sqrt, VT_COMPLEX, {-3, -4}, VT_COMPLEX, {1.0, -2.0}},
    {"3-4i gives the negative root", vec_sqrt, VT_COMPLEX, {3, -4}, VT_COMPLEX, {-2.0, 1.0}},
    {"2i", vec_sqrt, VT_COMPLEX, {0, 2}, VT_COMPLEX, {1.0, 1.0}},
    {"-2i gives the negative root", vec_sqrt, VT_COMPLEX, {0, -2}, VT_COMPLEX, {-1.0, 1.0}},
    {"-0-2i too", vec_sqrt, VT_COMPLEX, {-0.0, -2}, VT_COMPLEX, {-1.0, 1.0}},
    {"zeros of any sign give +0+0i", vec_sqrt, VT_COMPLEX, {0.0, 0.0, -0.0, 0.0, 0.0, -0.0, -0.0, -0.0},
     VT_COMPLEX, {0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0}},
    {"4-0i keeps the zero's sign", vec_sqrt, VT_COMPLEX, {4, -0.0}, VT_COMPLEX, {2.0, -0.0}},
    {"-4 with either zero gives +0+2i", vec_sqrt, VT_COMPLEX, {-4, 0.0, -4, -0.0}, VT_COMPLEX,
     {0.0, 2.0, 0.0, 2.0}},
    {"0+inf i", vec_sqrt, VT_COMPLEX, {0, inf}, VT_COMPLEX, {inf, inf}},
    {"1+inf i divides inf by inf", vec_sqrt, VT_COMPLEX, {1, inf}, VT_COMPLEX, {inf, nan}},
    {"inf+i", vec_sqrt, VT_COMPLEX, {inf, 1}, VT_COMPLEX, {inf, 0.0}},
    {"inf-i", vec_sqrt, VT_COMPLEX, {inf, -1}, VT_COMPLEX, {-inf, 0.0}},
    {"-inf+0i", vec_sqrt, VT_COMPLEX, {-inf, 0}, VT_COMPLEX, {0.0, inf}},
    {"-inf+i", vec_sqrt, VT_COMPLEX, {-inf, 1}, VT_COMPLEX, {0.0, inf}},
    {"NaN+0i goes to the im = 0 case", vec_sqrt, VT_COMPLEX, {nan, 0.0, nan, -0.0}, VT_COMPLEX,
     {0.0, nan, 0.0, nan}},
    {"other NaN parts give NaN", vec_sqrt, VT_COMPLEX, {nan, 1, 0, nan, 1, nan, -1, nan}, VT_COMPLEX,
     {nan, nan, nan, nan, nan, nan, nan, nan}},
    {"squared modulus overflows", vec_sqrt, VT_COMPLEX, {1e300, 1e300, -1e300, -1e300}, VT_COMPLEX,
     {inf, 0.0, 0.0, -inf}},
    // r = 0 here, with no scaling: the root is sqrt(re / 2), not the true one.
    {"squared modulus underflows", vec_sqrt, VT_COMPLEX, {1e-200, 1e-200}, VT_COMPLEX,
     {std::sqrt(1e-200 * 0.5), 1e-200 / (2 * std::sqrt(1e-200 * 0.5))}},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Exp, ExpSqrtCase, ::testing::ValuesIn(exp_cases));
INSTANTIATE_TEST_SUITE_P(RealSqrt, ExpSqrtCase, ::testing::ValuesIn(real_sqrt_cases));
INSTANTIATE_TEST_SUITE_P(ComplexSqrt, ExpSqrtCase, ::testing::ValuesIn(complex_sqrt_cases));

// The scan settles the type first, so the block is asked for once, at its
// final size, even when the negative element is the last one.
TEST(SqrtOfReal, AllocatesOnceAtTheFinalSize)
{
    const double data[] = {4.0, 1.0, -9.0};
    int32_t n;
    int16_t t;
    heap_seam::start();
    void *r = vec_sqrt(data, VT_REAL, 3, &n, &t);
    const heap_seam::record heap = heap_seam::stop();
    EXPECT_EQ(t, VT_COMPLEX);
    EXPECT_EQ(heap.calloc_calls, 1);
    EXPECT_EQ(heap.realloc_calls, 0);
    EXPECT_EQ(heap.last_calloc_count * heap.last_calloc_size, 48u);
    mem_free(r);
}

// The square of the root returns the input within a few ulps of |z|, and the
// root's signs follow the case analysis: re >= 0 with im < 0 gives a root
// with re < 0 and im > 0, every other input a root with re >= 0.
TEST(ComplexSqrt, SquaresBackWithTheChosenSigns)
{
    std::vector<double> z = testops::random_doubles(2 * 4000, 1e4, 42);
    for (size_t i = 0; i < 400; ++i)
        z[i * 10] = 0.0; // some elements on the imaginary axis
    const std::vector<double> root = testops::results_of(vec_sqrt, VT_COMPLEX, z);
    for (size_t i = 0; i < z.size(); i += 2) {
        SCOPED_TRACE(::testing::Message()
                     << "element " << i / 2 << ": " << z[i] << " + " << z[i + 1] << "i");
        const double u = root[i];
        const double v = root[i + 1];
        const double modulus = std::hypot(z[i], z[i + 1]);
        EXPECT_NEAR(u * u - v * v, z[i], 2e-15 * modulus);
        EXPECT_NEAR(2 * u * v, z[i + 1], 2e-15 * modulus);
        if (z[i] >= 0 && z[i + 1] < 0) {
            EXPECT_LT(u, 0);
            EXPECT_GT(v, 0);
        } else {
            EXPECT_GE(u, 0);
        }
    }
}

// A real vector with negatives: each root squares back to its element.
TEST(RealSqrt, NegativeElementsSquareBack)
{
    const std::vector<double> x = testops::random_doubles(4000, 1e6, 99);
    const std::vector<double> root = testops::results_of(vec_sqrt, VT_REAL, x);
    ASSERT_EQ(root.size(), 2 * x.size());
    for (size_t i = 0; i < x.size(); ++i) {
        const double u = root[2 * i];
        const double v = root[2 * i + 1];
        EXPECT_TRUE(x[i] < 0 ? u == 0 && v > 0 : v == 0 && u >= 0) << "element " << i;
        EXPECT_NEAR(u * u - v * v, x[i], 4.5e-16 * std::abs(x[i])) << "element " << i;
    }
}

// exp(z) has modulus exp(re) and, for |im| < pi, the phase im.
TEST(ComplexExp, HasModulusExpReAndPhaseIm)
{
    std::vector<double> z = testops::random_doubles(2 * 4000, 3.0, 5);
    for (size_t i = 0; i < z.size(); i += 2)
        z[i] *= 100.0; // re in [-300, 300]
    const std::vector<double> w = testops::results_of(vec_exp, VT_COMPLEX, z);
    for (size_t i = 0; i < z.size(); i += 2) {
        SCOPED_TRACE(::testing::Message() << "element " << i / 2);
        const double expected_modulus = std::exp(z[i]);
        EXPECT_NEAR(std::hypot(w[i], w[i + 1]), expected_modulus, 6e-16 * expected_modulus);
        EXPECT_NEAR(std::atan2(w[i + 1], w[i]), z[i + 1], 1e-15);
    }
}

} // namespace
