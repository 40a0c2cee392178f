// The contract every operation shares: out-length and out-type set on every
// path, exactly one heap request of the result's size, the input untouched,
// and a null result with no message for an empty input. Then the
// caller-provided forms: the same bits, and what they refuse.
#include "reference/compare.h"
#include "support/error_capture.h"
#include "support/heap_seam.h"
#include "support/op_case.h"

#include <vecmath/vecmath.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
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

INSTANTIATE_TEST_SUITE_P(AllOperations, Contract,
                         ::testing::ValuesIn(reference::pairings,
                                             reference::pairings + reference::pairing_count),
                         [](const ::testing::TestParamInfo<pairing> &info) {
                             return std::string(info.param.name);
                         });

} // namespace
