// A table row for one call of an operation, and the runner that checks it
// bit for bit. Inputs and results are flat arrays of doubles: a complex
// element is two entries, re then im.
#ifndef TESTS_SUPPORT_OP_CASE_H
#define TESTS_SUPPORT_OP_CASE_H

#include "bits.h"

#include <vecmath/vecmath.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <ostream>
#include <random>
#include <vector>

namespace testops {

struct op_case {
    const char *what;
    vector_op *op;
    int16_t type;
    std::vector<double> input;
    int16_t want_type;
    std::vector<double> want;
    bool degrees = false;
    int input_width = 0; // doubles per input element; 0: 2 for VT_COMPLEX, else 1
};

inline std::ostream &operator<<(std::ostream &os, const op_case &c) { return os << c.what; }

inline int element_doubles(int16_t type) { return type == VT_COMPLEX ? 2 : 1; }

// Restores both library settings after each test.
class settings_guard : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved_degrees = angles_in_degrees;
        saved_stream = error_stream;
    }
    void TearDown() override
    {
        angles_in_degrees = saved_degrees;
        error_stream = saved_stream;
    }

private:
    uint8_t saved_degrees = 0;
    FILE *saved_stream = nullptr;
};

// Calls the operation on the row's input and compares type, length and every
// result double by bit pattern; the input must come back untouched.
inline void check_case(const op_case &c)
{
    angles_in_degrees = c.degrees ? 1 : 0;
    const int width = c.input_width != 0 ? c.input_width : element_doubles(c.type);
    const int32_t length = static_cast<int32_t>(c.input.size() / static_cast<size_t>(width));
    const std::vector<double> before = c.input;
    int32_t out_length = -1;
    int16_t out_type = -1;
    double *result =
        static_cast<double *>(c.op(c.input.data(), c.type, length, &out_length, &out_type));
    EXPECT_EQ(out_length, length);
    EXPECT_EQ(out_type, c.want_type);
    EXPECT_EQ(std::memcmp(before.data(), c.input.data(), before.size() * sizeof(double)), 0)
        << "input changed";
    ASSERT_NE(result, nullptr);
    ASSERT_EQ(c.want.size(), static_cast<size_t>(length * element_doubles(c.want_type)))
        << "bad table row";
    for (size_t i = 0; i < c.want.size(); ++i)
        EXPECT_TRUE(testbits::same_bits(result[i], c.want[i])) << "at double " << i;
    mem_free(result);
}

// Calls an operation that must succeed on `input` (flat doubles, two per
// complex element) and returns the result block's doubles.
inline std::vector<double> results_of(vector_op *op, int16_t type, const std::vector<double> &input)
{
    const int32_t length =
        static_cast<int32_t>(input.size() / static_cast<size_t>(element_doubles(type)));
    int32_t out_length = 0;
    int16_t out_type = 0;
    double *result = static_cast<double *>(op(input.data(), type, length, &out_length, &out_type));
    const size_t count =
        static_cast<size_t>(out_length) * static_cast<size_t>(element_doubles(out_type));
    std::vector<double> values(result, result + count);
    mem_free(result);
    return values;
}

// Hides a constant from the compiler, so that a math call on it in a table
// runs in the platform's library, as the operations' calls do, instead of
// being folded at compile time with a possibly different last bit.
inline double at_run_time(double x)
{
    volatile double hidden = x;
    return hidden;
}

// `count` doubles drawn uniformly from [-scale, scale] with a fixed seed.
inline std::vector<double> random_doubles(size_t count, double scale, uint64_t seed)
{
    std::mt19937_64 engine(seed);
    std::uniform_real_distribution<double> draw(-scale, scale);
    std::vector<double> values(count);
    for (double &v : values)
        v = draw(engine);
    return values;
}

} // namespace testops

#endif // TESTS_SUPPORT_OP_CASE_H
