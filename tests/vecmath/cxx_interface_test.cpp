// The C++ layer (<vecmath/vecmath.hpp>): results that own their block, range
// errors as values, and the caller-provided overloads, which must give the
// allocating calls' bits without asking the heap and never write past the
// caller's span.
#include "support/error_capture.h"
#include "support/heap_seam.h"
#include "support/op_case.h"

#include <vecmath/vecmath.hpp>

#include <gtest/gtest.h>

#include <sys/mman.h>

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
}

// One row per kind of call in place: the output span is the input itself.
struct in_place_case {
    const char *name;
    std::function<std::vector<unsigned char>()> allocating;
    std::function<std::vector<unsigned char>()> in_place;
};

template <class T, class Call>
std::vector<unsigned char> in_place(const std::vector<T> &values, Call call)
{
    std::vector<T> data = values;
    call(data);
    return bytes_of<T>(data);
}

TEST_F(CxxInterface, OutputMayBeTheInputItself)
{
    const std::vector<double> roots = {4.0, 0.0, -0.0, 2.25, 1e300};
    const in_place_case cases[] = {
        {"times_j of complex", [] { return bytes_of<complex>(vecmath::times_j(complexes)); },
         [] {
             return in_place(complexes, [](std::vector<complex> &v) { vecmath::times_j(v, v); });
         }},
        {"sqrt of complex", [] { return bytes_of<complex>(vecmath::sqrt(complexes)); },
         [] { return in_place(complexes, [](std::vector<complex> &v) { vecmath::sqrt(v, v); }); }},
        {"sqrt of real, no element below zero",
         [&] { return bytes_of<double>(std::get<vecmath::real_result>(vecmath::sqrt(roots))); },
         [&] { return in_place(roots, [](std::vector<double> &v) { vecmath::sqrt(v, v); }); }},
        {"real_part of real", [] { return bytes_of<double>(vecmath::real_part(reals)); },
         [] { return in_place(reals, [](std::vector<double> &v) { vecmath::real_part(v, v); }); }},
    };
    for (const in_place_case &c : cases)
        EXPECT_EQ(c.in_place(), c.allocating()) << c.name;
}

// Any other overlap is refused before anything is read or written.
TEST_F(CxxInterface, PartialOverlapIsAnError)
{
    std::vector<double> block(16, -7.0);
    std::vector<complex> complex_block(8, complex{-7.0, -7.0});
    const std::span<double> all(block);
    const std::span<complex> complex_all(complex_block);
    const auto complex_as_reals =
        std::span<double>(reinterpret_cast<double *>(complex_block.data()), 16);
    const struct {
        const char *name;
        std::function<void()> call;
    } cases[] = {
        {"output one element after the input",
         [&] { vecmath::exp(all.first(8), all.subspan(1, 8)); }},
        {"output one element before the input",
         [&] { vecmath::sin(all.subspan(1, 8), all.first(8)); }},
        {"output within a longer input's bytes: real parts of complex into their own first half",
         [&] { vecmath::real_part(complex_all.first(4), complex_as_reals.first(4)); }},
        {"real input inside a complex output",
         [&] {
             vecmath::times_j(std::span<const double>(complex_as_reals.first(4)),
                              complex_all.first(4));
         }},
        {"a logarithmic operation", [&] { (void)vecmath::ln(all.first(8), all.subspan(4, 8)); }},
        {"sqrt of real", [&] { vecmath::sqrt(all.first(8), all.subspan(2, 8)); }},
    };
    for (const auto &c : cases)
        EXPECT_THROW(c.call(), std::invalid_argument) << c.name;
    EXPECT_EQ(std::count(block.begin(), block.end(), -7.0), 16);
    EXPECT_EQ(std::count(complex_block.begin(), complex_block.end(), complex(-7.0, -7.0)), 8);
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

// The parts of std::expected the operations' results have, in every language
// mode, and their misuse as a defined failure.
TEST_F(CxxInterface, ExpectedHasTheAccessOfStdExpected)
{
    testsupport::error_capture capture;
    const long mark = capture.start();
    const std::vector<double> positive = {1.0, 100.0};
    const std::vector<double> negative = {1.0, -1.0};
    const auto logs = vecmath::log10(positive);
    ASSERT_TRUE(logs.has_value());
    EXPECT_EQ((*logs)[1], 2.0);
    EXPECT_EQ(logs->size(), 2u);
    EXPECT_EQ(logs.value().size(), 2u);
    EXPECT_THROW((void)logs.error(), std::logic_error);
    EXPECT_EQ(vecmath::log10(positive).value_or(vecmath::real_result{}).size(), 2u);
    EXPECT_TRUE(vecmath::log10(negative).value_or(vecmath::real_result{}).empty());

    const auto failed = vecmath::log10(negative);
    ASSERT_FALSE(failed.has_value());
    try {
        (void)failed.value();
        ADD_FAILURE() << "value() of a range error returned";
    } catch (const vecmath::bad_expected_access &e) {
        EXPECT_STREQ(e.error().operation, "log");
        EXPECT_STREQ(e.what(), "vecmath: argument out of range for log");
    }
    EXPECT_THROW((void)*failed, std::logic_error);
    EXPECT_THROW((void)failed->size(), std::logic_error);

    std::vector<double> out(2);
    const auto written = vecmath::log10(positive, out);
    EXPECT_TRUE(written.has_value());
    EXPECT_NO_THROW(written.value());
    EXPECT_THROW((void)written.error(), std::logic_error);
    const auto refused = vecmath::log10(negative, out);
    EXPECT_THROW(refused.value(), vecmath::bad_expected_access);
    EXPECT_EQ(capture.since(mark), "Error: argument out of range for log\n"
                                   "Error: argument out of range for log\n"
                                   "Error: argument out of range for log\n");
}

TEST_F(CxxInterface, ResultsConvertToStdVector)
{
    const std::vector<double> exps = vecmath::exp(reals);
    EXPECT_EQ(bytes_of<double>(exps), bytes_of<double>(vecmath::exp(reals)));
    const std::vector<complex> roots = vecmath::sqrt(complexes);
    EXPECT_EQ(bytes_of<complex>(roots), bytes_of<complex>(vecmath::sqrt(complexes)));
    const std::vector<double> logs = vecmath::ln(std::vector<double>{1.0, 10.0}).value();
    EXPECT_EQ(logs.size(), 2u);
    EXPECT_TRUE(std::vector<double>(vecmath::real_result{}).empty());
}

// Every operation is an object, so generic code takes sqrt as it takes the others.
static_assert(std::is_invocable_r_v<vecmath::sqrt_result, decltype(vecmath::sqrt),
                                    const std::vector<double> &>);
static_assert(
    std::is_invocable_v<decltype(vecmath::sqrt), std::vector<complex> &, std::vector<complex> &>);

template <class Op> std::vector<unsigned char> through_invoke(const Op &op)
{
    return bytes_of<complex>(std::invoke(op, std::span<const complex>(complexes)));
}

TEST_F(CxxInterface, SqrtPassesToGenericCodeLikeTheOthers)
{
    EXPECT_EQ(through_invoke(vecmath::sqrt), bytes_of<complex>(vecmath::sqrt(complexes)));
    EXPECT_EQ(through_invoke(vecmath::exp), bytes_of<complex>(vecmath::exp(complexes)));
}

// Address space that is never touched: reading it would end the test, so a
// call that throws here threw before it read its input.
class untouchable {
public:
    explicit untouchable(std::size_t bytes)
        : bytes_(bytes), first_(mmap(nullptr, bytes, PROT_NONE,
                                     MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0))
    {
    }
    ~untouchable()
    {
        if (first_ != MAP_FAILED)
            munmap(first_, bytes_);
    }
    untouchable(const untouchable &) = delete;
    untouchable &operator=(const untouchable &) = delete;
    bool mapped() const { return first_ != MAP_FAILED; }
    template <class T> std::span<const T> span(std::size_t n) const
    {
        return {static_cast<const T *>(first_), n};
    }
    // Makes the first element a readable -1.
    void start_below_zero()
    {
        mprotect(first_, 4096, PROT_READ | PROT_WRITE);
        *static_cast<double *>(first_) = -1.0;
        mprotect(first_, 4096, PROT_READ);
    }

private:
    std::size_t bytes_;
    void *first_;
};

// A result over INT32_MAX bytes would end the process in the C API's
// allocator: the C++ layer refuses it first. The bound is the result's
// element size times its length, whatever the input's element size.
TEST_F(CxxInterface, ResultOverTheBlockLimitThrowsBeforeTheCall)
{
    constexpr std::size_t real_limit = (std::size_t{1} << 28) - 1;    // INT32_MAX / 8
    constexpr std::size_t complex_limit = (std::size_t{1} << 27) - 1; // INT32_MAX / 16
    untouchable memory(std::size_t{1} << 32);
    ASSERT_TRUE(memory.mapped());
    const struct {
        const char *name;
        std::function<void()> call;
    } cases[] = {
        {"exp of 2^28 reals", [&] { (void)vecmath::exp(memory.span<double>(real_limit + 1)); }},
        {"times_j of 2^27 reals (a complex result)",
         [&] { (void)vecmath::times_j(memory.span<double>(complex_limit + 1)); }},
        {"exp of 2^27 complex",
         [&] { (void)vecmath::exp(memory.span<complex>(complex_limit + 1)); }},
        {"magnitude of 2^28 complex (a real result)",
         [&] { (void)vecmath::magnitude(memory.span<complex>(real_limit + 1)); }},
        {"ln of 2^28 reals", [&] { (void)vecmath::ln(memory.span<double>(real_limit + 1)); }},
        {"decibel of 2^28 complex",
         [&] { (void)vecmath::decibel(memory.span<complex>(real_limit + 1)); }},
        {"sqrt of 2^28 reals", [&] { (void)vecmath::sqrt(memory.span<double>(real_limit + 1)); }},
        {"sqrt of 2^27 complex",
         [&] { (void)vecmath::sqrt(memory.span<complex>(complex_limit + 1)); }},
    };
    for (const auto &c : cases)
        EXPECT_THROW(c.call(), std::length_error) << c.name;

    // Of real input, sqrt is complex only when an element is below zero:
    // the scan stops at the first one.
    memory.start_below_zero();
    EXPECT_THROW((void)vecmath::sqrt(memory.span<double>(complex_limit + 1)), std::length_error);
}

} // namespace
