// The contract every operation shares: out-length and out-type set on every
// path, exactly one heap request of the result's size, the input untouched,
// and a null result with no message for an empty input.
#include "reference/compare.h"
#include "support/error_capture.h"
#include "support/heap_seam.h"
#include "support/op_case.h"

#include <vecmath/vecmath.h>

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using reference::pairing;

const int16_t input_codes[] = {VT_REAL, VT_COMPLEX, 0, 3, -1};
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

INSTANTIATE_TEST_SUITE_P(AllOperations, Contract,
                         ::testing::ValuesIn(reference::pairings,
                                             reference::pairings + reference::pairing_count),
                         [](const ::testing::TestParamInfo<pairing> &info) {
                             return std::string(info.param.name);
                         });

} // namespace
