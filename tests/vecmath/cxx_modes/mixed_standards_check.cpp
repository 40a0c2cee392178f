// The checks of the program mixed_standards_test, compiled once as C++20 and
// once as C++23 into one program: each copy calls the operations whose
// results are `expected` values and checks them against the C API. Compiled
// without optimisation, so the calls go through the header's inline
// functions as the linker chose them, not through copies inlined here.
#include <vecmath/vecmath.hpp>

#include <cstdio>
#include <cstring>
#include <vector>

#if __cplusplus > 202002L
#define CHECKS_OF_THIS_STANDARD checks_in_cxx23
#define STANDARD "C++23"
#else
#define CHECKS_OF_THIS_STANDARD checks_in_cxx20
#define STANDARD "C++20"
#endif

int CHECKS_OF_THIS_STANDARD();

namespace {

int failures = 0;

void expect(bool holds, const char *what)
{
    if (!holds) {
        std::printf("%s: %s\n", STANDARD, what);
        ++failures;
    }
}

// The C API's result of `op` on `x`, compared by bytes with `got`.
template <class T> bool same_as_c(vector_op *op, const std::vector<double> &x, const T *got)
{
    int32_t length = 0;
    int16_t type = 0;
    void *block = op(x.data(), VT_REAL, static_cast<int32_t>(x.size()), &length, &type);
    const bool same =
        block != nullptr && got != nullptr && std::memcmp(block, got, sizeof(T) * x.size()) == 0;
    mem_free(block);
    return same;
}

} // namespace

int CHECKS_OF_THIS_STANDARD()
{
    const std::vector<double> inside = {0.5, 2.0, 1e300};
    const std::vector<double> outside = {1.0, -1.0};

    auto logs = vecmath::ln(inside);
    expect(logs.has_value(), "ln of positive values is a range error");
    if (logs.has_value())
        expect(same_as_c(vec_ln, inside, logs.value().data()), "ln differs from vec_ln");

    auto tens = vecmath::log10(inside);
    expect(tens.has_value() && (*tens).size() == 3, "log10 of positive values failed");

    const auto failed = vecmath::ln(outside);
    expect(!failed.has_value(), "ln of -1 is not a range error");
    if (!failed.has_value())
        expect(std::strcmp(failed.error().operation, "ln") == 0, "the range error is not ln's");

    bool threw = false;
    try {
        (void)failed.value();
    } catch (const vecmath::bad_expected_access &e) {
        threw = std::strcmp(e.error().operation, "ln") == 0;
    }
    expect(threw, "value() of the range error throws no vecmath::bad_expected_access");

    std::vector<double> out(3);
    const auto written = vecmath::decibel(inside, out);
    expect(written.has_value(), "decibel into the caller's span failed");
    expect(same_as_c(vec_decibel, inside, out.data()), "decibel differs from vec_decibel");
    std::vector<double> short_out(2);
    const auto refused = vecmath::decibel(outside, short_out);
    expect(!refused.has_value(), "decibel of -1 into the caller's span is not a range error");
    return failures;
}
