// Logarithmic operations, the only ones with a domain test: their rules are
// with their declarations in vecmath.h. A domain failure reports, releases
// the partial block and returns null (map_each_in_domain).
#include "operation.h"

#include <cmath>

using namespace vecmath_detail;

namespace {

const double zero_substitute_base = 3.4028234663852886e38; // (2 - 2^-23) * 2^127

double common_log(double x) { return std::log10(x); }
double natural_log(double x) { return std::log(x); }

bool decibel_of(double x, double &out)
{
    if (!(x > 0))
        return false;
    out = 20.0 * std::log10(x);
    return true;
}

// x > 0 first: the common case costs one test.
bool real_logarithm(double (*log_of)(double), double x, double &out)
{
    if (x > 0)
        out = log_of(x);
    else if (x == 0)
        out = -log_of(zero_substitute_base);
    else
        return false; // below zero, or NaN
    return true;
}

bool complex_logarithm(double (*log_of)(double), complex_value z, complex_value &out)
{
    const double m = modulus_of(z);
    if (!(m >= 0))
        return false;
    if (m == 0)
        out = complex_value{-log_of(zero_substitute_base), 0.0};
    else
        out = complex_value{log_of(m), std::atan2(z.im, z.re)};
    return true;
}

// vec_log10 and vec_ln differ only in the logarithm and the short name.
void *logarithm(const char *short_name, double (*log_of)(double), const void *data,
                int16_t type, int32_t length, int32_t *out_length, int16_t *out_type)
{
    if (type == VT_COMPLEX)
        return map_each_in_domain<complex_value, complex_value>(
            short_name, data, length, out_length, out_type,
            [log_of](complex_value z, complex_value &out) {
                return complex_logarithm(log_of, z, out);
            });
    return map_each_in_domain<double, double>(
        short_name, data, length, out_length, out_type,
        [log_of](double x, double &out) { return real_logarithm(log_of, x, out); });
}

} // namespace

extern "C" void *vec_decibel(const void *data, int16_t type, int32_t length,
                             int32_t *out_length, int16_t *out_type)
{
    if (type == VT_COMPLEX)
        return map_each_in_domain<complex_value, double>(
            "db", data, length, out_length, out_type,
            [](complex_value z, double &out) { return decibel_of(modulus_of(z), out); });
    return map_each_in_domain<double, double>("db", data, length, out_length, out_type,
                                              decibel_of);
}

extern "C" void *vec_log10(const void *data, int16_t type, int32_t length,
                           int32_t *out_length, int16_t *out_type)
{
    return logarithm("log", common_log, data, type, length, out_length, out_type);
}

extern "C" void *vec_ln(const void *data, int16_t type, int32_t length, int32_t *out_length,
                        int16_t *out_type)
{
    return logarithm("ln", natural_log, data, type, length, out_length, out_type);
}
