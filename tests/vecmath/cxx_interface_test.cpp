// The C++ layer (<vecmath/vecmath.hpp>): results that own their block, range
// errors as values, and the caller-provided overloads, which must give the
// allocating calls' bits without asking the heap and never write past the
// caller's span.
#include "support/error_capture.h"
#include "support/heap_seam.h"
#include "support/op_case.h"

#include <vecmath/vecmath.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

namespace {

using vecmath::complex;

static_assert(!std::is_copy_constructible_v<vecmath::real_result>);
static_assert(std::is_nothrow_move_constructible_v<vecmath::real_result>);

const std::vector<double> reals = {0.5, -2.0, 3.0, 1e-300, -0.0, 710.0, 2.5};
const std::vector<complex> complexes = {{3.0, -4.0}, {0.0, 1.0}, {-1.5, 0.25}, {1e-200, 2.0}};

template <class T> bool same_bytes(std::span<const T> a, std::span<const T> b)
{
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size_bytes()) == 0;
}

class CxxInterface : public testops::settings_guard {};

TEST_F(CxxInterface, ResultsOwnTheLibrarysBlock)
{
    int32_t n = 0;
    int16_t type = 0;
    void *c_block = vec_magnitude(complexes.data(), VT_COMPLEX, 4, &n, &type);
    vecmath::real_result r = vecmath::magnitude(complexes);
    ASSERT_EQ(r.size(), 4u);
    EXPECT_TRUE(same_bytes<double>(r, {static_cast<double *>(c_block), 4}));
    EXPECT_EQ(r[0], 5.0);
    EXPECT_EQ(r.end() - r.begin(), 4);
    mem_free(c_block);

    vecmath::real_result moved = std::move(r);
    EXPECT_EQ(moved.size(), 4u);
    EXPECT_TRUE(r.empty());
    EXPECT_EQ(r.data(), nullptr);
    EXPECT_TRUE(vecmath::exp(std::span<const double>{}).empty());
}

// One row per kind of result: the caller-provided form against the allocating one.
struct into_case {
    const char *name;
    std::function<std::vector<unsigned char>()> allocating;
    std::function<std::vector<unsigned char>()> into;
};

template <class T> std::vector<unsigned char> bytes_of(std::span<const T> values)
{
    const auto *first = reinterpret_cast<const unsigned char *>(values.data());
    return {first, first + values.size_bytes()};
}

template <class T, class Call> std::vector<unsigned char> into_fresh(size_t n, Call call)
{
    std::vector<T> out(n, T{-7.0}); // neither zero nor the result
    heap_seam::start();
    call(std::span<T>(out));
    const heap_seam::record heap = heap_seam::stop();
    EXPECT_EQ(heap.calloc_calls + heap.realloc_calls, 0) << "the caller-provided form allocated";
    return bytes_of<T>(out);
}

TEST_F(CxxInterface, CallerProvidedOutputGivesTheSameBits)
{
    const into_case cases[] = {
        {"magnitude of complex", [] { return bytes_of<double>(vecmath::magnitude(complexes)); },
         [] {
             return into_fresh<double>(
                 4, [](std::span<double> o) { vecmath::magnitude(complexes, o); });
         }},
        {"exp of real", [] { return bytes_of<double>(vecmath::exp(reals)); },
         [] { return into_fresh<double>(7, [](std::span<double> o) { vecmath::exp(reals, o); }); }},
        {"ln of complex", [] { return bytes_of<complex>(vecmath::ln(complexes).value()); },
         [] {
             return into_fresh<complex>(4, [](std::span<complex> o) {
                 EXPECT_TRUE(vecmath::ln(complexes, o).has_value());
             });
         }},
        {"times_j of real", [] { return bytes_of<complex>(vecmath::times_j(reals)); },
         [] {
             return into_fresh<complex>(7,
                                        [](std::span<complex> o) { vecmath::times_j(reals, o); });
         }},
        {"phase of real (all zeros)", [] { return bytes_of<double>(vecmath::phase(reals)); },
         [] {
             return into_fresh<double>(7, [](std::span<double> o) { vecmath::phase(reals, o); });
         }},
        {"sqrt of real with a negative element",
         [] { return bytes_of<complex>(std::get<vecmath::complex_result>(vecmath::sqrt(reals))); },
         [] {
             return into_fresh<complex>(7, [](std::span<complex> o) { vecmath::sqrt(reals, o); });
         }},
    };
    for (const into_case &c : cases)
        EXPECT_EQ(c.into(), c.allocating()) << c.name;
}

TEST_F(CxxInterface, WrongOutputIsAnErrorBeforeAnyWrite)
{
    std::vector<double> out(10, -7.0);
    // One element short, and one too many: nothing is written at all.
    EXPECT_THROW(vecmath::exp(reals, std::span<double>(out).first(6)), std::length_error);
    EXPECT_THROW(vecmath::exp(reals, std::span<double>(out).first(8)), std::length_error);
    EXPECT_EQ(std::count(out.begin(), out.end(), -7.0), 10);
    // The square root of these reals is complex, so a real output is refused.
    EXPECT_TRUE(vecmath::sqrt_is_complex(reals));
    EXPECT_THROW(vecmath::sqrt(reals, std::span<double>(out).first(7)), std::invalid_argument);
    EXPECT_EQ(std::count(out.begin(), out.end(), -7.0), 10);
    // In place is an overlap.
    std::vector<double> values = reals;
    EXPECT_THROW(vecmath::exp(values, values), std::invalid_argument);
}

TEST_F(CxxInterface, RangeErrorIsAValueAndTheLineStillGoesOut)
{
    testsupport::error_capture capture;
    const std::vector<double> negative = {1.0, -1.0};
    long mark = capture.start();
    const auto logs = vecmath::ln(negative);
    EXPECT_EQ(capture.since(mark), "Error: argument out of range for ln\n");
    ASSERT_FALSE(logs.has_value());
    EXPECT_STREQ(logs.error().operation, "ln");

    std::vector<double> out(2);
    mark = capture.start();
    const auto into = vecmath::decibel(negative, out);
    EXPECT_EQ(capture.since(mark), "Error: argument out of range for db\n");
    ASSERT_FALSE(into.has_value());
    EXPECT_STREQ(into.error().operation, "db");
}

} // namespace
