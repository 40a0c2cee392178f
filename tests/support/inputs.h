// Test inputs built from lists of values.
#ifndef TESTS_SUPPORT_INPUTS_H
#define TESTS_SUPPORT_INPUTS_H

#include "support/bits.h"

#include <cfloat>
#include <cmath>
#include <limits>
#include <vector>

namespace testinputs {

// The special values the tables use most.
inline const double inf = std::numeric_limits<double>::infinity();
inline const double nan = std::numeric_limits<double>::quiet_NaN();
inline const double tiny = 4.9e-324;              // smallest positive subnormal
inline const double pi = 3.141592653589793;       // the double nearest pi
inline const double half_pi = 1.5707963267948966; // the double nearest pi/2

// The values the operations single out, beside the usual special values,
// each with both signs.
inline std::vector<double> special_values()
{
    std::vector<double> magnitudes = {
        0.0,     4.9406564584124654e-324,
        DBL_MIN, 1.0,
        DBL_MAX, INFINITY,
        NAN,     1e-200,
        1e-154,  1.4916681462400413e-154,
        1e154,   1.3407807929942596e154,
        1.4e154, 1e200,
        0.5,     2.0,
        3.0,     4.0,
        9.0,     100.0,
        1e-300,  3.4028234663852886e38,
        709.78,  709.782712893384,
        710.0,   710.4758600739439,
        745.13,  745.1332191019411,
        1000.0,  19.0,
        45.0,    90.0,
        135.0,   180.0,
        270.0,   360.0,
        720.0,   1e22,
        1e300,
    };
    // Multiples of pi/4, each with its neighbours two ulps either way.
    for (int k = 1; k <= 8; ++k) {
        double v = k * (pi / 4);
        magnitudes.push_back(v);
        for (int step = 0; step < 2; ++step) {
            magnitudes.push_back(testbits::from_bits(testbits::bits_of(v) + 1 + step));
            magnitudes.push_back(testbits::from_bits(testbits::bits_of(v) - 1 - step));
        }
    }
    std::vector<double> values;
    for (double m : magnitudes) {
        values.push_back(m);
        values.push_back(-m); // -0.0, -NaN and every negative twin
    }
    return values;
}

// Every value beside every other, (re, im) after (re, im): read as complex
// elements, every combination of the two parts.
inline std::vector<double> every_pair(const std::vector<double> &values)
{
    std::vector<double> pairs;
    pairs.reserve(values.size() * values.size() * 2);
    for (double re : values)
        for (double im : values) {
            pairs.push_back(re);
            pairs.push_back(im);
        }
    return pairs;
}

} // namespace testinputs

#endif // TESTS_SUPPORT_INPUTS_H
