// Test inputs built from lists of values.
#ifndef TESTS_SUPPORT_INPUTS_H
#define TESTS_SUPPORT_INPUTS_H

#include <vector>

namespace testinputs {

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
