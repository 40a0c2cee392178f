// vecmath::cr, the standard functions over spans: both forms give the C
// functions' bits, in place included; a wrong length or an overlap throws
// before anything is written.
#include <vecmath/vecmath.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <functional>
#include <span>
#include <stdexcept>
#include <vector>

namespace {

// Ordinary values, both zeros, both infinities, a NaN with a payload, a
// subnormal and a few large ones (huge arguments of sin, overflow of exp).
const std::vector<double> inputs = {0.5,      -2.0,
                                    3.0,      1e-300,
                                    -0.0,     0.0,
                                    710.0,    -745.5,
                                    INFINITY, -INFINITY,
                                    1e22,     0x1p-1074,
                                    -1.0,     std::bit_cast<double>(uint64_t{0x7ff0000000000456}),
                                    2.5,      100.0,
                                    0.75};

// The second argument of atan2 and hypot: every quadrant and the signed zeros.
const std::vector<double> second = {
    1.0, -1.0,   -0.0, 0.0,       -0.0, INFINITY, -INFINITY, 3.0,  -5.0,
    2.0, -1e300, 7.0,  -INFINITY, 0.25, 1.5,      -0.0,      -2.0,
};

bool same_bytes(const std::vector<double> &a, const std::vector<double> &b)
{
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
}

using c_function = void (*)(size_t, const double *, double *);

std::vector<double> from_c(c_function f, const std::vector<double> &x)
{
    std::vector<double> y(x.size(), -7.0);
    f(x.size(), x.data(), y.data());
    return y;
}

// Each function's three forms: allocating, into another span, in place.
struct unary_case {
    const char *name;
    c_function c;
    std::function<std::vector<double>(std::span<const double>)> allocating;
    std::function<void(std::span<const double>, std::span<double>)> into;
};

template <class F> unary_case row(const char *name, c_function c, const F &f)
{
    return {name, c, [&f](std::span<const double> x) { return f(x); },
            [&f](std::span<const double> x, std::span<double> y) { f(x, y); }};
}

TEST(CxxStandardFunctions, EveryFormGivesTheCFunctionsBits)
{
    const unary_case cases[] = {
        row("exp", vecmath_exp, vecmath::cr::exp),
        row("log", vecmath_log, vecmath::cr::log),
        row("log10", vecmath_log10, vecmath::cr::log10),
        row("sin", vecmath_sin, vecmath::cr::sin),
        row("cos", vecmath_cos, vecmath::cr::cos),
        row("sinh", vecmath_sinh, vecmath::cr::sinh),
        row("cosh", vecmath_cosh, vecmath::cr::cosh),
        row("log2", vecmath_log2, vecmath::cr::log2),
        row("log1p", vecmath_log1p, vecmath::cr::log1p),
        row("expm1", vecmath_expm1, vecmath::cr::expm1),
        row("atan", vecmath_atan, vecmath::cr::atan),
        row("exp2", vecmath_exp2, vecmath::cr::exp2),
        row("tanh", vecmath_tanh, vecmath::cr::tanh),
        row("cbrt", vecmath_cbrt, vecmath::cr::cbrt),
        row("asin", vecmath_asin, vecmath::cr::asin),
        row("acos", vecmath_acos, vecmath::cr::acos),
        row("tan", vecmath_tan, vecmath::cr::tan),
        row("acosh", vecmath_acosh, vecmath::cr::acosh),
        row("atanh", vecmath_atanh, vecmath::cr::atanh),
        row("asinh", vecmath_asinh, vecmath::cr::asinh),
    };
    for (const unary_case &c : cases) {
        const std::vector<double> want = from_c(c.c, inputs);
        EXPECT_TRUE(same_bytes(c.allocating(inputs), want)) << c.name << ", allocating";
        std::vector<double> out(inputs.size(), -7.0);
        c.into(inputs, out);
        EXPECT_TRUE(same_bytes(out, want)) << c.name << ", into a span";
        std::vector<double> inout = inputs;
        c.into(inout, inout);
        EXPECT_TRUE(same_bytes(inout, want)) << c.name << ", in place";
        EXPECT_TRUE(c.allocating({}).empty()) << c.name << ", empty";
    }

    std::vector<double> s(inputs.size(), -7.0), c(inputs.size(), -7.0);
    vecmath_sincos(inputs.size(), inputs.data(), s.data(), c.data());
    const vecmath::cr::sincos_result both = vecmath::cr::sincos(inputs);
    EXPECT_TRUE(same_bytes(both.sin, s) && same_bytes(both.cos, c)) << "sincos, allocating";
    std::vector<double> inout = inputs, cosines(inputs.size(), -7.0);
    vecmath::cr::sincos(inout, inout, cosines);
    EXPECT_TRUE(same_bytes(inout, s) && same_bytes(cosines, c)) << "sincos, sines over x";

    std::vector<double> angles(inputs.size(), -7.0);
    vecmath_atan2(inputs.size(), inputs.data(), second.data(), angles.data());
    EXPECT_TRUE(same_bytes(vecmath::cr::atan2(inputs, second), angles)) << "atan2, allocating";
    std::vector<double> over_x = second;
    vecmath::cr::atan2(inputs, over_x, over_x);
    EXPECT_TRUE(same_bytes(over_x, angles)) << "atan2, over x";

    std::vector<double> lengths(inputs.size(), -7.0);
    vecmath_hypot(inputs.size(), inputs.data(), second.data(), lengths.data());
    EXPECT_TRUE(same_bytes(vecmath::cr::hypot(inputs, second), lengths)) << "hypot, allocating";
    std::vector<double> over_y = second;
    vecmath::cr::hypot(inputs, over_y, over_y);
    EXPECT_TRUE(same_bytes(over_y, lengths)) << "hypot, over y";
}

// Each call is wrong in one way; the block around it must stay as it was.
TEST(CxxStandardFunctions, WrongLengthsAndOverlapsThrowBeforeAnyWrite)
{
    std::vector<double> block(32, -7.0);
    const std::span<double> all(block);
    const std::vector<double> x(8, 0.5);
    const std::vector<double> x7(7, 0.5);
    const struct {
        const char *name;
        std::function<void()> call;
        bool length; // std::length_error, else std::invalid_argument
    } cases[] = {
        {"output one short", [&] { vecmath::cr::exp(x, all.first(7)); }, true},
        {"output one too many", [&] { vecmath::cr::log(x, all.first(9)); }, true},
        {"sincos, sines short", [&] { vecmath::cr::sincos(x, all.first(7), all.subspan(8, 8)); },
         true},
        {"sincos, cosines long", [&] { vecmath::cr::sincos(x, all.first(8), all.subspan(8, 9)); },
         true},
        {"atan2, x shorter than y", [&] { vecmath::cr::atan2(x, x7, all.first(8)); }, true},
        {"atan2, output short", [&] { vecmath::cr::atan2(x, x, all.first(7)); }, true},
        {"atan2 allocating, x shorter than y", [&] { (void)vecmath::cr::atan2(x, x7); }, true},
        {"hypot, y shorter than x", [&] { vecmath::cr::hypot(x, x7, all.first(8)); }, true},
        {"output one element after the input",
         [&] { vecmath::cr::exp(all.first(8), all.subspan(1, 8)); }, false},
        {"output one element before the input",
         [&] { vecmath::cr::sinh(all.subspan(1, 8), all.first(8)); }, false},
        {"sincos, sines and cosines the same span",
         [&] { vecmath::cr::sincos(x, all.first(8), all.first(8)); }, false},
        {"sincos, cosines inside the sines",
         [&] { vecmath::cr::sincos(x, all.first(8), all.subspan(4, 8)); }, false},
        {"sincos, sines one after the input",
         [&] { vecmath::cr::sincos(all.first(8), all.subspan(1, 8), all.subspan(16, 8)); }, false},
        {"sincos, sines over x, cosines overlapping it",
         [&] { vecmath::cr::sincos(all.first(8), all.first(8), all.subspan(7, 8)); }, false},
        {"atan2, output overlapping y",
         [&] { vecmath::cr::atan2(all.first(8), x, all.subspan(2, 8)); }, false},
        {"atan2, output overlapping x",
         [&] { vecmath::cr::atan2(x, all.subspan(3, 8), all.first(8)); }, false},
    };
    for (const auto &c : cases) {
        if (c.length)
            EXPECT_THROW(c.call(), std::length_error) << c.name;
        else
            EXPECT_THROW(c.call(), std::invalid_argument) << c.name;
        EXPECT_EQ(std::count(block.begin(), block.end(), -7.0), 32) << c.name;
    }
    // Inputs may overlap each other: they are only read.
    std::vector<double> out(8, -7.0);
    EXPECT_NO_THROW(vecmath::cr::atan2(all.first(8), all.subspan(1, 8), out));
}

} // namespace
