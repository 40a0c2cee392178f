// Bit-pattern comparisons for test assertions: +0.0 and -0.0 differ, and any
// NaN matches any NaN (of either sign, with any payload), except in the
// identical_* forms, for the results whose NaN is defined bit for bit.
#ifndef TESTS_SUPPORT_BITS_H
#define TESTS_SUPPORT_BITS_H

#include <vecmath/vecmath.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

namespace testbits {

inline uint64_t bits_of(double x)
{
    uint64_t b;
    std::memcpy(&b, &x, sizeof b);
    return b;
}

inline double from_bits(uint64_t b)
{
    double x;
    std::memcpy(&x, &b, sizeof x);
    return x;
}

inline std::string describe(double x)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.17g (0x%016llx)", x,
                  static_cast<unsigned long long>(bits_of(x)));
    return text;
}

// Same bits; any NaN equals any NaN.
inline bool same_value(double a, double b)
{
    return (std::isnan(a) && std::isnan(b)) || bits_of(a) == bits_of(b);
}

// Same bits, NaN included.
inline bool identical(double a, double b) { return bits_of(a) == bits_of(b); }

inline ::testing::AssertionResult identical_bits(double actual, double expected)
{
    if (identical(actual, expected))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "got " << describe(actual) << ", want " << describe(expected);
}

inline ::testing::AssertionResult same_bits(double actual, double expected)
{
    if (same_value(actual, expected))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "got " << describe(actual) << ", want " << describe(expected);
}

inline ::testing::AssertionResult same_bits(complex_value actual, complex_value expected)
{
    if (same_value(actual.re, expected.re) && same_value(actual.im, expected.im))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "got " << describe(actual.re) << " + " << describe(actual.im) << "i, want "
           << describe(expected.re) << " + " << describe(expected.im) << "i";
}

inline double next_up(double x) { return std::nextafter(x, INFINITY); }
inline double next_down(double x) { return std::nextafter(x, -INFINITY); }

} // namespace testbits

#endif // TESTS_SUPPORT_BITS_H
