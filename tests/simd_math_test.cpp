// The VECMATH_SIMD_MATH build against the plain reference (the platform's
// scalar functions): every result that comes from a transcendental function
// within a few ulps, and everything else exactly: out-length, out-type, null
// or not, the range-error line, and every result that the reference gives as
// a zero, an infinity or a NaN (bit for bit, any NaN matching any NaN). Every
// instruction-set level this processor can run is tried; the figures of the
// comparison are printed.
#include "reference/reference.h"
#include "support/bits.h"
#include "support/inputs.h"

#include <vecmath/kernels.h>
#include <vecmath/vecmath.h>

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

using vecmath_detail::kernel_level;

struct transcendental {
    const char *name;
    vector_op *library;
    reference::operation *plain;
    // The largest distance allowed for a real and for a complex input. A
    // value of one function is within 1 ulp of glibc's, except log10 (glibc's
    // own log10 is not correctly rounded, so the two may sit 2 ulps apart,
    // and with it the decibels);
    // a product of two such values, or an angle converted to degrees, may
    // add one more on each side.
    int64_t max_ulps_real, max_ulps_complex;
};

const transcendental operations[] = {
    {"vec_phase", vec_phase, reference::phase, 0, 3},
    {"vec_decibel", vec_decibel, reference::decibel, 2, 2},
    {"vec_log10", vec_log10, reference::log10, 2, 1},
    {"vec_ln", vec_ln, reference::ln, 1, 1},
    {"vec_exp", vec_exp, reference::exp, 1, 3},
    {"vec_sin", vec_sin, reference::sin, 1, 3},
    {"vec_cos", vec_cos, reference::cos, 1, 3},
};

// Distance in units in the last place between two finite doubles.
int64_t ulps_between(double a, double b)
{
    auto ordered = [](double x) {
        const int64_t bits = static_cast<int64_t>(testbits::bits_of(x));
        return bits < 0 ? std::numeric_limits<int64_t>::min() - bits : bits;
    };
    const int64_t d = ordered(a) - ordered(b);
    return d < 0 ? -d : d;
}

// The line written to error_stream during one call.
std::string call_capturing(const transcendental &op, const double *data, int16_t type,
                           int32_t length, int32_t *out_length, int16_t *out_type, double **result)
{
    char *text = nullptr;
    size_t size = 0;
    FILE *stream = open_memstream(&text, &size);
    error_stream = stream;
    *result = static_cast<double *>(op.library(data, type, length, out_length, out_type));
    error_stream = nullptr;
    std::fclose(stream);
    std::string line = text;
    std::free(text);
    return line;
}

struct tally {
    long long compared = 0, differing = 0, beyond = 0;
    int64_t worst = 0;
};

// One call of the library beside the reference.
void compare(const transcendental &op, const std::vector<double> &values, int16_t type,
             int32_t start, int32_t length, bool degrees, tally &t)
{
    const int width = type == VT_COMPLEX ? 2 : 1;
    const double *data = values.data() + start * width;
    angles_in_degrees = degrees ? 1 : 0;
    const reference::result want = op.plain(data, type, length, degrees);
    int32_t out_length = -1;
    int16_t out_type = -1;
    double *got = nullptr;
    const std::string report = call_capturing(op, data, type, length, &out_length, &out_type, &got);
    angles_in_degrees = 0;
    const std::string call = std::string(op.name) + " type " + std::to_string(type) + " length " +
                             std::to_string(length) + (degrees ? " degrees" : "");
    ASSERT_EQ(out_length, want.length) << call;
    ASSERT_EQ(out_type, want.type) << call;
    ASSERT_EQ(report, want.report) << call;
    ASSERT_EQ(got == nullptr, want.null) << call;
    for (size_t i = 0; got != nullptr && i < want.values.size(); ++i) {
        const double w = want.values[i], g = got[i];
        ++t.compared;
        if (!std::isfinite(w) || w == 0) {
            EXPECT_TRUE(testbits::same_bits(g, w))
                << call << ", double " << i << ": " << testbits::describe(g) << ", want "
                << testbits::describe(w);
            continue;
        }
        const int64_t d = std::isfinite(g) ? ulps_between(g, w) : std::numeric_limits<int64_t>::max();
        if (d > 0)
            ++t.differing;
        if (d > t.worst)
            t.worst = d;
        if (d > (type == VT_COMPLEX ? op.max_ulps_complex : op.max_ulps_real)) {
            if (t.beyond++ < 5)
                ADD_FAILURE() << call << ", double " << i << " (input from element " << start
                              << "): " << testbits::describe(g) << ", want " << testbits::describe(w)
                              << ", " << d << " ulps apart";
        }
    }
    mem_free(got);
}

// Special values (both signs) beside each other, as complex elements every
// (re, im) pair of them, then random values over each function's range.
std::vector<double> inputs()
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double magnitudes[] = {0.0, 4.9406564584124654e-324, DBL_MIN, 1e-200, 1e-154, 0.5, 1.0,
                                 2.0, 3.141592653589793, 19.0, 90.0, 180.0, 709.78, 745.13, 1000.0,
                                 1e154, 1e200, DBL_MAX, inf, nan};
    std::vector<double> specials;
    for (double m : magnitudes) {
        specials.push_back(m);
        specials.push_back(-m);
    }
    std::vector<double> values = testinputs::every_pair(specials);
    std::mt19937_64 engine(20261220);
    std::uniform_real_distribution<double> moderate(-20.0, 20.0), wide(-700.0, 700.0);
    for (int i = 0; i < 100000; ++i) {
        values.push_back(i % 2 == 0 ? moderate(engine) : wide(engine));
        values.push_back(moderate(engine));
    }
    return values;
}

std::vector<double> positive(std::vector<double> values)
{
    for (double &v : values)
        v = std::fabs(v);
    return values;
}

const kernel_level levels[] = {kernel_level::baseline, kernel_level::avx2, kernel_level::avx512};
const char *const level_names[] = {"baseline", "avx2", "avx512"};

TEST(SimdMath, WithinTheirUlpsOfThePlatformFunctionsAndExactElsewhere)
{
    const std::vector<double> any_sign = inputs();
    const std::vector<double> nonnegative = positive(any_sign); // the logarithms' domain
    for (size_t l = 0; l < 3; ++l) {
        if (!vecmath_detail::kernel_level_available(levels[l]))
            continue;
        vecmath_detail::use_kernel_level(levels[l]);
        for (const transcendental &op : operations) {
            for (int16_t type : {VT_REAL, VT_COMPLEX, int16_t{0}}) {
                tally t;
                for (bool degrees : {false, true}) {
                    for (const std::vector<double> *values : {&any_sign, &nonnegative}) {
                        const int32_t elements =
                            static_cast<int32_t>(values->size() / (type == VT_COMPLEX ? 2 : 1));
                        // Short calls reach every tail of a block; long ones every value.
                        for (int32_t start = 0; start < 4; ++start)
                            for (int32_t length = 0; length <= 20; ++length)
                                compare(op, *values, type, start, length, degrees, t);
                        for (int32_t start = 0; start + 1000 <= elements; start += 1000)
                            compare(op, *values, type, start, 1000, degrees, t);
                    }
                }
                std::printf("simd math, %s level: %-11s type %d: %lld results, %.2f%% differ, "
                            "at most %lld ulps\n",
                            level_names[l], op.name, type, t.compared,
                            t.compared ? 100.0 * static_cast<double>(t.differing) /
                                             static_cast<double>(t.compared)
                                       : 0.0,
                            static_cast<long long>(t.worst));
                EXPECT_EQ(t.beyond, 0) << op.name << " type " << type << " at the "
                                       << level_names[l] << " level";
            }
        }
    }
    vecmath_detail::use_kernel_level(kernel_level::avx512); // ignored where unavailable
}

} // namespace
