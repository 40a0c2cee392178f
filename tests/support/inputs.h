// Test inputs built from lists of values.
#ifndef TESTS_SUPPORT_INPUTS_H
#define TESTS_SUPPORT_INPUTS_H

#include <limits>
#include <vector>

namespace testinputs {

// The special values the tables use most.
inline const double inf = std::numeric_limits<double>::infinity();
inline const double nan = std::numeric_limits<double>::quiet_NaN();
inline const double tiny = 4.9e-324; // smallest positive subnormal
inline const double pi = 3.141592653589793;         // the double nearest pi
inline const double half_pi = 1.5707963267948966;   // the double nearest pi/2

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
