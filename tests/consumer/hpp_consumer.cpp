// A C++20 client of the installed <vecmath/vecmath.hpp>: owned results,
// a range error as a value, a result written into the client's own vector,
// and the standard functions of vecmath::cr. Exits 1 on a wrong result.
#include <vecmath/vecmath.hpp>

#include <cmath>
#include <cstdio>
#include <span>
#include <stdexcept>
#include <vector>

int main()
{
    const std::vector<vecmath::complex> z = {{3.0, -4.0}, {0.0, 1.0}};
    const vecmath::real_result moduli = vecmath::magnitude(z);
    if (moduli.size() != 2 || moduli[0] != 5.0 || moduli[1] != 1.0) {
        std::puts("hpp consumer: wrong moduli");
        return 1;
    }

    std::FILE *quiet = std::tmpfile();
    error_stream = quiet;
    const auto logs = vecmath::ln(std::vector<double>{1.0, -1.0});
    error_stream = nullptr;
    if (quiet != nullptr)
        std::fclose(quiet);
    if (logs.has_value()) {
        std::puts("hpp consumer: ln(-1) is not a range error");
        return 1;
    }

    std::vector<double> out(2);
    vecmath::real_part(z, out);
    if (out[0] != 3.0 || out[1] != 0.0) {
        std::puts("hpp consumer: wrong real parts");
        return 1;
    }
    // vecmath::cr: C99's atan2 over signed zeros, and a wrong length throws.
    const std::vector<double> y = {0.0, -0.0};
    const std::vector<double> angles = vecmath::cr::atan2(y, std::vector<double>{-0.0, -0.0});
    if (angles[0] != 3.141592653589793 || angles[1] != -3.141592653589793) {
        std::puts("hpp consumer: wrong atan2 of signed zeros");
        return 1;
    }
    // atan keeps the sign of zero.
    const std::vector<double> arctangents = vecmath::cr::atan(y);
    if (arctangents[1] != 0.0 || std::signbit(arctangents[0]) || !std::signbit(arctangents[1])) {
        std::puts("hpp consumer: wrong atan of signed zeros");
        return 1;
    }
    // cbrt is odd and exact for cubes.
    const std::vector<double> roots = vecmath::cr::cbrt(std::vector<double>{-27.0, 0.125});
    if (roots[0] != -3.0 || roots[1] != 0.5) {
        std::puts("hpp consumer: wrong cbrt of exact cubes");
        return 1;
    }
    // asin keeps the sign of zero; acos of either zero is pi/2.
    const std::vector<double> arcsines = vecmath::cr::asin(y), arccosines = vecmath::cr::acos(y);
    if (std::signbit(arcsines[0]) || !std::signbit(arcsines[1]) ||
        arccosines[0] != 1.5707963267948966 || arccosines[1] != 1.5707963267948966) {
        std::puts("hpp consumer: wrong asin or acos of signed zeros");
        return 1;
    }
    // hypot scales: 3 2^1000 and 4 2^1000 neither overflow.
    const std::vector<double> legs = vecmath::cr::hypot(std::vector<double>{0x1.8p1001, -0.0},
                                                        std::vector<double>{0x1p1002, -0.0});
    if (legs[0] != 0x1.4p1002 || legs[1] != 0.0 || std::signbit(legs[1])) {
        std::puts("hpp consumer: wrong hypot");
        return 1;
    }
    // tan too.
    const std::vector<double> tangents = vecmath::cr::tan(y);
    if (tangents[1] != 0.0 || std::signbit(tangents[0]) || !std::signbit(tangents[1])) {
        std::puts("hpp consumer: wrong tan of signed zeros");
        return 1;
    }
    // acosh: +0 at 1, NaN below.
    const std::vector<double> inverse_cosines = vecmath::cr::acosh(std::vector<double>{1.0, 0.5});
    if (inverse_cosines[0] != 0.0 || std::signbit(inverse_cosines[0]) ||
        !std::isnan(inverse_cosines[1])) {
        std::puts("hpp consumer: wrong acosh of 1 and 1/2");
        return 1;
    }
    // atanh too.
    const std::vector<double> inverse_tanh = vecmath::cr::atanh(y);
    if (inverse_tanh[1] != 0.0 || std::signbit(inverse_tanh[0]) || !std::signbit(inverse_tanh[1])) {
        std::puts("hpp consumer: wrong atanh of signed zeros");
        return 1;
    }
    // asinh too.
    const std::vector<double> areas = vecmath::cr::asinh(y);
    if (areas[1] != 0.0 || std::signbit(areas[0]) || !std::signbit(areas[1])) {
        std::puts("hpp consumer: wrong asinh of signed zeros");
        return 1;
    }
    try {
        vecmath::cr::exp(y, std::span<double>(out).first(1));
        std::puts("hpp consumer: a short output span does not throw");
        return 1;
    } catch (const std::length_error &) {
    }
    std::puts("hpp consumer: passed");
    return 0;
}
