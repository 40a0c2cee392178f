// The contract every operation shares: out-length and out-type set on every
// path, exactly one heap request of the result's size, the input untouched,
// and a null result with no message for an empty input. Then the
// caller-provided forms: the same bits, in place too, and what they refuse.
#include "mpfr_reference.h"
#include "reference/compare.h"
#include "support/bits.h"
#include "support/error_capture.h"
#include "support/heap_seam.h"
#include "support/inputs.h"
#include "support/op_case.h"

#include <vecmath/vecmath.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

using reference::pairing;

const int16_t input_codes[] = {VT_REAL, VT_COMPLEX, 0, 3, -1};
// The only codes the caller-provided forms accept.
const int16_t into_codes[] = {VT_REAL, VT_COMPLEX};
const int16_t unknown_codes[] = {0, 3, -1, 7, INT16_MIN, INT16_MAX};
const int32_t lengths[] = {0, 1, 2, 3, 17, 64};

int16_t expected_type(const pairing &o, int16_t code)
{
    if (code == VT_COMPLEX)
        return o.for_complex;
    return code == VT_REAL ? o.for_real : o.for_other;
}

class Contract : public testops::settings_guard, public ::testing::WithParamInterface<pairing> {};

TEST_P(Contract, HoldsForEveryCodeAndLength)
{
    const pairing &o = GetParam();
    for (int16_t code : input_codes) {
        for (int32_t length : lengths) {
            SCOPED_TRACE(::testing::Message() << "code " << code << ", length " << length);
            // Positive values keep every operation inside its domain and real.
            std::vector<double> input(static_cast<size_t>(length) * 2 + 1);
            for (size_t i = 0; i < input.size(); ++i)
                input[i] = 0.25 + static_cast<double>(i);
            const std::vector<double> before = input;

            int32_t out_length = -7;
            int16_t out_type = -7;
            heap_seam::start();
            void *result = o.library(input.data(), code, length, &out_length, &out_type);
            const heap_seam::record heap = heap_seam::stop();

            const int16_t want_type = expected_type(o, code);
            EXPECT_EQ(out_length, length);
            EXPECT_EQ(out_type, want_type);
            EXPECT_EQ(std::memcmp(before.data(), input.data(), input.size() * sizeof(double)), 0)
                << "input changed";
            EXPECT_EQ(heap.realloc_calls, 0);
            if (length == 0) {
                EXPECT_EQ(result, nullptr);
                EXPECT_EQ(heap.calloc_calls, 0) << "mem_alloc(0) must not ask the heap";
            } else {
                ASSERT_NE(result, nullptr);
                EXPECT_EQ(heap.calloc_calls, 1);
                const size_t element = want_type == VT_COMPLEX ? 16 : 8;
                EXPECT_EQ(heap.last_calloc_count * heap.last_calloc_size,
                          static_cast<size_t>(length) * element);
            }
            mem_free(result);
        }
    }
}

TEST_P(Contract, WritesNothingToTheErrorStreamForEmptyInput)
{
    testsupport::error_capture capture;
    const long mark = capture.start();
    int32_t out_length = -7;
    int16_t out_type = -7;
    EXPECT_EQ(GetParam().library(nullptr, VT_COMPLEX, 0, &out_length, &out_type), nullptr);
    EXPECT_EQ(out_length, 0);
    EXPECT_EQ(out_type, GetParam().for_complex);
    EXPECT_EQ(capture.since(mark), "");
}

size_t element_bytes(int16_t type) { return type == VT_COMPLEX ? 16 : 8; }

bool all_pattern(const std::vector<unsigned char> &bytes, unsigned char pattern)
{
    return std::count(bytes.begin(), bytes.end(), pattern) == static_cast<ptrdiff_t>(bytes.size());
}

// The caller-provided form writes the bits the allocating form returns,
// asks the heap for nothing, relies on no zero fill (the memory it is given
// holds a pattern) and writes nothing past the result; given the wrong
// element type or a negative length it touches nothing.
TEST_P(Contract, IntoTheCallersMemoryGivesTheSameBits)
{
    const pairing &o = GetParam();
    constexpr unsigned char pattern = 0xA5;
    constexpr size_t guard = 32;
    for (int16_t code : into_codes) {
        for (int32_t length : lengths) {
            SCOPED_TRACE(::testing::Message() << "code " << code << ", length " << length);
            std::vector<double> input(static_cast<size_t>(length) * 2 + 1);
            for (size_t i = 0; i < input.size(); ++i)
                input[i] = 0.25 + static_cast<double>(i);
            const int16_t want_type = expected_type(o, code);
            const size_t bytes = static_cast<size_t>(length) * (want_type == VT_COMPLEX ? 16 : 8);

            int32_t out_length = 0;
            int16_t out_type = 0;
            void *allocated = o.library(input.data(), code, length, &out_length, &out_type);

            std::vector<unsigned char> out(bytes + guard, pattern);
            heap_seam::start();
            const int32_t status = o.into(input.data(), code, length, out.data(), want_type);
            const heap_seam::record heap = heap_seam::stop();
            EXPECT_EQ(status, VEC_INTO_OK);
            EXPECT_EQ(heap.calloc_calls + heap.realloc_calls, 0);
            if (bytes > 0)
                EXPECT_EQ(std::memcmp(out.data(), allocated, bytes), 0) << "other bits";
            EXPECT_EQ(std::count(out.begin() + static_cast<ptrdiff_t>(bytes), out.end(), pattern),
                      static_cast<ptrdiff_t>(guard))
                << "written past the result";
            mem_free(allocated);

            std::vector<unsigned char> untouched(bytes + guard, pattern);
            const int16_t other_type = want_type == VT_COMPLEX ? VT_REAL : VT_COMPLEX;
            EXPECT_EQ(o.into(input.data(), code, length, untouched.data(), other_type),
                      VEC_INTO_WRONG_TYPE);
            EXPECT_EQ(o.into(input.data(), code, -length - 1, untouched.data(), want_type),
                      VEC_INTO_BAD_LENGTH);
            EXPECT_EQ(std::count(untouched.begin(), untouched.end(), pattern),
                      static_cast<ptrdiff_t>(untouched.size()));
        }
    }
}

// A code other than VT_REAL and VT_COMPLEX is refused whatever element type
// is asked for, an empty input too: nothing allocated, reported or written.
TEST_P(Contract, IntoRefusesAnUnknownInputCode)
{
    const pairing &o = GetParam();
    constexpr unsigned char pattern = 0xA5;
    testsupport::error_capture capture;
    const std::vector<double> input(2 * 17, 2.5);
    for (int16_t code : unknown_codes) {
        for (int32_t length : {0, 1, 17}) {
            for (int16_t out_type : into_codes) {
                SCOPED_TRACE(::testing::Message() << "code " << code << ", length " << length
                                                  << ", out_type " << out_type);
                std::vector<unsigned char> out(static_cast<size_t>(length) * 16 + 16, pattern);
                const long mark = capture.start();
                heap_seam::start();
                const int32_t status = o.into(input.data(), code, length, out.data(), out_type);
                const heap_seam::record heap = heap_seam::stop();
                EXPECT_EQ(status, VEC_INTO_WRONG_TYPE);
                EXPECT_EQ(heap.calloc_calls + heap.realloc_calls, 0);
                EXPECT_EQ(capture.since(mark), "");
                EXPECT_TRUE(all_pattern(out, pattern)) << "written";
            }
        }
    }
}

// A null output with elements to write is refused before anything is
// allocated, computed or reported (the input is out of every logarithm's
// domain); with no elements there is nothing to write, and the call succeeds.
TEST_P(Contract, IntoRefusesANullOutput)
{
    const pairing &o = GetParam();
    testsupport::error_capture capture;
    const std::vector<double> input(2 * 64, -1.0);
    for (int16_t code : into_codes) {
        for (int32_t length : lengths) {
            SCOPED_TRACE(::testing::Message() << "code " << code << ", length " << length);
            int32_t out_length = 0;
            int16_t want_type = 0;
            long mark = capture.start();
            mem_free(o.library(input.data(), code, length, &out_length, &want_type));
            capture.since(mark);
            mark = capture.start();
            heap_seam::start();
            const int32_t status = o.into(input.data(), code, length, nullptr, want_type);
            const heap_seam::record heap = heap_seam::stop();
            EXPECT_EQ(status, length == 0 ? VEC_INTO_OK : VEC_INTO_NULL_OUTPUT);
            EXPECT_EQ(heap.calloc_calls + heap.realloc_calls, 0);
            EXPECT_EQ(capture.since(mark), "");
        }
    }
}

// Inputs that take the accurate paths of the elementary functions: a sample
// of each function's hard cases, and the special values, both signs.
std::vector<double> hard_values()
{
    std::vector<double> values = testinputs::special_values();
    for (const char *function : {"exp", "log", "log10", "sin", "cos", "sinh", "cosh"}) {
        const std::vector<double> cases = elementary_test::hard_cases(function);
        const size_t step = cases.size() / 120 + 1;
        for (size_t i = 0; i < cases.size(); i += step) {
            values.push_back(cases[i]);
            values.push_back(-cases[i]);
        }
    }
    return values;
}

// The same read as complex elements: each value once as a real part and once
// as an imaginary part, then a sample of atan2's hard pairs (y, x) as x + iy.
std::vector<double> as_complex(const std::vector<double> &values,
                               const elementary_test::input_pairs &angles)
{
    std::vector<double> elements;
    for (size_t i = 0; i < values.size(); ++i) {
        elements.push_back(values[i]);
        elements.push_back(values[values.size() - 1 - i]);
    }
    const size_t step = angles.a.size() / 200 + 1;
    for (size_t i = 0; i < angles.a.size(); i += step) {
        elements.push_back(angles.b[i]);
        elements.push_back(angles.a[i]);
    }
    return elements;
}

// Inside every operation's domain: magnitudes, no NaN, none so small that a
// complex modulus underflows to zero.
std::vector<double> inside_every_domain(const std::vector<double> &values)
{
    std::vector<double> inside;
    for (double v : values)
        if (std::fabs(v) >= 1e-150)
            inside.push_back(std::fabs(v));
    return inside;
}

// In place (out == data), where the result's elements have the input's
// size, the result replaces the input with the allocating form's bits,
// through every vector, tail and accurate lane; where they differ the call
// is refused. A range error leaves the input as it was.
TEST_P(Contract, InPlaceGivesTheAllocatingFormsBits)
{
    const pairing &o = GetParam();
    testsupport::error_capture capture;
    const std::vector<double> values = hard_values();
    const elementary_test::input_pairs angles = elementary_test::hard_case_pairs("atan2");
    const std::vector<double> inside = inside_every_domain(values);
    elementary_test::input_pairs inside_angles;
    for (size_t i = 0; i < angles.a.size(); ++i)
        if (!std::isnan(angles.a[i]) && !std::isnan(angles.b[i]) &&
            std::fmax(std::fabs(angles.a[i]), std::fabs(angles.b[i])) >= 1e-150) {
            inside_angles.a.push_back(angles.a[i]);
            inside_angles.b.push_back(angles.b[i]);
        }
    struct input_set {
        const char *what;
        int16_t code;
        std::vector<double> doubles;
        bool must_succeed;
    };
    // Zeros and moduli that underflow: the logarithms' substitute, and
    // vec_decibel's range error.
    std::vector<double> with_zeros = inside;
    with_zeros.insert(with_zeros.begin() + 300, {0.0, -0.0, 4.9406564584124654e-324, 1e-200});
    const input_set sets[] = {
        {"every value, real", VT_REAL, values, false},
        {"every value, complex", VT_COMPLEX, as_complex(values, angles), false},
        {"inside every domain, real", VT_REAL, inside, true},
        {"inside every domain, complex", VT_COMPLEX, as_complex(inside, inside_angles), true},
        {"with zeros, real", VT_REAL, with_zeros, false},
        {"with zeros, complex", VT_COMPLEX, as_complex(with_zeros, inside_angles), false},
    };
    for (const input_set &set : sets) {
        for (bool degrees : {false, true}) {
            SCOPED_TRACE(::testing::Message() << set.what << (degrees ? ", degrees" : ""));
            angles_in_degrees = degrees ? 1 : 0;
            const int32_t length =
                static_cast<int32_t>(set.doubles.size() / (set.code == VT_COMPLEX ? 2 : 1));
            int32_t out_length = 0;
            int16_t out_type = 0;
            long mark = capture.start();
            double *want = static_cast<double *>(
                o.library(set.doubles.data(), set.code, length, &out_length, &out_type));
            const std::string want_line = capture.since(mark);
            if (set.must_succeed)
                ASSERT_NE(want, nullptr) << "the input set is not inside the domain";

            std::vector<double> inout = set.doubles;
            mark = capture.start();
            heap_seam::start();
            const int32_t status = o.into(inout.data(), set.code, length, inout.data(), out_type);
            const heap_seam::record heap = heap_seam::stop();
            const std::string line = capture.since(mark);
            EXPECT_EQ(heap.calloc_calls + heap.realloc_calls, 0);
            if (element_bytes(out_type) != element_bytes(set.code)) {
                EXPECT_EQ(status, VEC_INTO_OVERLAP);
                EXPECT_EQ(line, "");
            } else if (want == nullptr) {
                EXPECT_EQ(status, VEC_INTO_RANGE_ERROR);
                EXPECT_EQ(line, want_line);
            } else {
                EXPECT_EQ(status, VEC_INTO_OK);
                EXPECT_EQ(line, "");
                int mismatches = 0;
                for (size_t i = 0; i < inout.size(); ++i)
                    if (!testbits::same_value(inout[i], want[i]) && mismatches++ < 3)
                        ADD_FAILURE() << "double " << i << ": "
                                      << testbits::same_bits(inout[i], want[i]).message();
                EXPECT_EQ(mismatches, 0);
                mem_free(want);
                continue;
            }
            EXPECT_EQ(
                std::memcmp(inout.data(), set.doubles.data(), set.doubles.size() * sizeof(double)),
                0)
                << "a refused or failed call changed the input";
            mem_free(want);
        }
    }
}

// Where the output lies against the input, in bytes: a * (the input's bytes)
// + b * (the output's bytes) + c doubles from the input's first byte.
struct placement {
    const char *what;
    int a, b, c;
    enum { apart, overlapping, on_the_input } where;
};

// clang-format off
const placement placements[] = {
    {"ends where the input begins", 0, -1, 0, placement::apart},
    {"its last double on the input's first", 0, -1, 1, placement::overlapping},
    {"one double before the input", 0, 0, -1, placement::overlapping},
    {"on the input", 0, 0, 0, placement::on_the_input},      // in place when the sizes agree
    {"one double after the input's start", 0, 0, 1, placement::overlapping},
    {"its first double on the input's last", 1, 0, -1, placement::overlapping},
    {"begins where the input ends", 1, 0, 0, placement::apart},
};
// clang-format on

// Any overlap of the two byte ranges but the exact one of an operation in
// place is refused with nothing written; an output just beside the input
// is no overlap.
TEST_P(Contract, IntoRefusesAnOverlap)
{
    const pairing &o = GetParam();
    constexpr int32_t length = 5;
    for (int16_t code : into_codes) {
        const std::vector<double> input = {0.5, 1.5, 2.5, 3.5, 4.5, 5.5, 6.5, 7.5, 8.5, 9.5};
        int32_t out_length = 0;
        int16_t out_type = 0;
        double *want =
            static_cast<double *>(o.library(input.data(), code, length, &out_length, &out_type));
        const ptrdiff_t in_doubles = length * (code == VT_COMPLEX ? 2 : 1);
        const ptrdiff_t out_doubles = length * (out_type == VT_COMPLEX ? 2 : 1);
        for (const placement &p : placements) {
            SCOPED_TRACE(::testing::Message() << "code " << code << ", output " << p.what);
            // The input in the middle of a block of NaN, the output placed in it.
            std::vector<double> memory(static_cast<size_t>(3 * (in_doubles + out_doubles)),
                                       std::nan(""));
            double *data = memory.data() + in_doubles + out_doubles;
            std::copy(input.begin(), input.begin() + in_doubles, data);
            const std::vector<double> before = memory;
            double *out = data + p.a * in_doubles + p.b * out_doubles + p.c;
            const bool refused = p.where == placement::overlapping ||
                                 (p.where == placement::on_the_input && in_doubles != out_doubles);

            const int32_t status = o.into(data, code, length, out, out_type);
            if (refused) {
                EXPECT_EQ(status, VEC_INTO_OVERLAP);
                EXPECT_EQ(std::memcmp(memory.data(), before.data(), memory.size() * 8), 0)
                    << "written";
                continue;
            }
            EXPECT_EQ(status, VEC_INTO_OK);
            for (ptrdiff_t i = 0; i < out_doubles; ++i)
                EXPECT_TRUE(testbits::same_bits(out[i], want[i])) << "double " << i;
            if (p.where == placement::apart)
                EXPECT_EQ(std::memcmp(data, input.data(), static_cast<size_t>(in_doubles) * 8), 0)
                    << "the input changed";
        }
        mem_free(want);
    }
}

INSTANTIATE_TEST_SUITE_P(AllOperations, Contract,
                         ::testing::ValuesIn(reference::pairings,
                                             reference::pairings + reference::pairing_count),
                         [](const ::testing::TestParamInfo<pairing> &info) {
                             return std::string(info.param.name);
                         });

} // namespace
