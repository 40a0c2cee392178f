// The reference operations. Every arithmetic step is written out in the
// order the rules give it (squares of im then re, division before
// multiplication in the degree conversions, and so on), because the library
// must match these results bit for bit. Built with -ffp-contract=off like
// everything else, so no product is fused into a sum.
#include "reference.h"

#include "mpfr_reference.h"

#include <vecmath/vecmath.h>

#include <cmath>
#include <cstdint>
#include <cstring>

namespace reference {
namespace {

// The NaN rule: a result part that is NaN is the element's NaN with the
// quiet bit set (sign and payload kept), the real part's before the
// imaginary part's; an element without a NaN gives +NaN, 0x7ff8000000000000.
// Applied to each result part, whatever NaN the arithmetic made.
double quiet(double x)
{
    uint64_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    bits |= 0x0008000000000000;
    std::memcpy(&x, &bits, sizeof bits);
    return x;
}

double nan_rule(double v, double re, double im)
{
    if (!std::isnan(v))
        return v;
    if (std::isnan(re))
        return quiet(re);
    if (std::isnan(im))
        return quiet(im);
    const uint64_t generated = 0x7ff8000000000000;
    double g;
    std::memcpy(&g, &generated, sizeof g);
    return g;
}

double nan_rule(double v, double x) { return nan_rule(v, x, x); }

// The elementary functions the rules are evaluated with: MPFR's correctly
// rounded values for those the library computes correctly rounded itself,
// the platform's for the others.
double elementary_exp(double x) { return elementary_test::correctly_rounded(mpfr_exp, x); }
double elementary_log(double x) { return elementary_test::correctly_rounded(mpfr_log, x); }
double elementary_log10(double x) { return elementary_test::correctly_rounded(mpfr_log10, x); }
double elementary_sinh(double x) { return elementary_test::correctly_rounded(mpfr_sinh, x); }
double elementary_cosh(double x) { return elementary_test::correctly_rounded(mpfr_cosh, x); }
double elementary_sin(double x) { return elementary_test::correctly_rounded(mpfr_sin, x); }
double elementary_cos(double x) { return elementary_test::correctly_rounded(mpfr_cos, x); }
double elementary_atan2(double y, double x)
{
    return elementary_test::correctly_rounded(mpfr_atan2, y, x);
}

const double pi = 3.141592653589793;
const double largest_float = 3.4028234663852886e38; // (2 - 2^-23) * 2^127

int doubles_per_element(int16_t type) { return type == VT_COMPLEX ? 2 : 1; }

// A zero-filled block of `length` elements of `type`, out-values set.
result start(int16_t type, int32_t length)
{
    result r;
    r.length = length;
    r.type = type;
    r.null = length == 0;
    if (length > 0)
        r.values.assign(static_cast<size_t>(length) * doubles_per_element(type), 0.0);
    return r;
}

// The block is dropped and the one report line recorded.
void fail(result &r, int32_t at, const char *short_name)
{
    r.null = true;
    r.values.clear();
    r.failed_at = at;
    r.report = std::string("Error: argument out of range for ") + short_name + "\n";
}

double re_of(const double *data, int32_t i) { return data[2 * i]; }
double im_of(const double *data, int32_t i) { return data[2 * i + 1]; }

double to_radians(double v, bool degrees)
{
    if (!degrees)
        return v;
    const double product = v * pi;
    return product / 180.0;
}

// vec_log10 and vec_ln: L is the common or the natural logarithm.
result logarithm(const double *data, int16_t type, int32_t length, const char *short_name,
                 double (*L)(double))
{
    const double zero_substitute = -L(largest_float);
    result r = start(type == VT_COMPLEX ? VT_COMPLEX : VT_REAL, length);
    for (int32_t i = 0; i < length; ++i) {
        if (type == VT_COMPLEX) {
            const double re = re_of(data, i);
            const double im = im_of(data, i);
            const double m = std::sqrt(im * im + re * re);
            if (!(m >= 0)) {
                fail(r, i, short_name);
                return r;
            }
            if (m == 0) {
                r.values[2 * i] = zero_substitute;
                r.values[2 * i + 1] = 0.0;
            } else {
                r.values[2 * i] = L(m);
                r.values[2 * i + 1] = elementary_atan2(im, re);
            }
        } else {
            const double x = data[i];
            if (!(x >= 0)) {
                fail(r, i, short_name);
                return r;
            }
            r.values[i] = x == 0 ? zero_substitute : L(x);
        }
    }
    return r;
}

double common_log(double x) { return elementary_log10(x); }
double natural_log(double x) { return elementary_log(x); }

// vec_sin and vec_cos: `real` for a real element; `parts` writes the result
// parts of a complex element from its converted parts a and b.
result circular(const double *data, int16_t type, int32_t length, bool degrees,
                double (*real)(double), void (*parts)(double a, double b, double *uv))
{
    result r = start(type == VT_COMPLEX ? VT_COMPLEX : VT_REAL, length);
    for (int32_t i = 0; i < length; ++i) {
        if (type == VT_COMPLEX) {
            const double re = re_of(data, i), im = im_of(data, i);
            double *uv = &r.values[2 * i];
            parts(to_radians(re, degrees), to_radians(im, degrees), uv);
            uv[0] = nan_rule(uv[0], re, im);
            uv[1] = nan_rule(uv[1], re, im);
        } else {
            r.values[i] = nan_rule(real(to_radians(data[i], degrees)), data[i]);
        }
    }
    return r;
}

// One complex square root, by the case analysis in its stated order.
void complex_root(double x, double y, double &u, double &v)
{
    const double r = std::sqrt(y * y + x * x);
    if (x == 0) {
        if (y == 0) {
            u = +0.0;
            v = +0.0;
        } else if (y > 0) {
            u = std::sqrt(y * 0.5);
            v = u;
        } else {
            v = std::sqrt(y * (-0.5));
            u = -v;
        }
    } else if (x > 0) {
        if (y == 0)
            u = std::sqrt(x);
        else if (y < 0)
            u = -std::sqrt((r + x) * 0.5);
        else
            u = std::sqrt((r + x) * 0.5);
        v = y / (2 * u);
    } else {
        if (y == 0) {
            u = +0.0;
            v = std::sqrt(-x);
        } else {
            if (y < 0)
                v = -std::sqrt((r - x) * 0.5);
            else
                v = std::sqrt((r - x) * 0.5);
            u = y / (2 * v);
        }
    }
}

} // namespace

result magnitude(const double *data, int16_t type, int32_t length, bool)
{
    result r = start(VT_REAL, length);
    for (int32_t i = 0; i < length; ++i) {
        if (type == VT_REAL) {
            const double x = data[i];
            r.values[i] = x < 0 ? -x : x;
        } else {
            const double re = re_of(data, i);
            const double im = im_of(data, i);
            r.values[i] = nan_rule(std::sqrt(im * im + re * re), re, im);
        }
    }
    return r;
}

result phase(const double *data, int16_t type, int32_t length, bool degrees)
{
    result r = start(VT_REAL, length);
    for (int32_t i = 0; i < length; ++i) {
        if (type != VT_COMPLEX)
            continue; // the zero fill stands
        double angle = elementary_atan2(im_of(data, i), re_of(data, i));
        if (degrees) {
            angle = angle / pi;
            angle = angle * 180.0;
        }
        r.values[i] = nan_rule(angle, re_of(data, i), im_of(data, i));
    }
    return r;
}

result times_j(const double *data, int16_t type, int32_t length, bool)
{
    result r = start(VT_COMPLEX, length);
    for (int32_t i = 0; i < length; ++i) {
        if (type == VT_COMPLEX) {
            r.values[2 * i] = -im_of(data, i);
            r.values[2 * i + 1] = re_of(data, i);
        } else {
            r.values[2 * i + 1] = data[i];
        }
    }
    return r;
}

result real_part(const double *data, int16_t type, int32_t length, bool)
{
    result r = start(VT_REAL, length);
    for (int32_t i = 0; i < length; ++i)
        r.values[i] = type == VT_COMPLEX ? re_of(data, i) : data[i];
    return r;
}

result imag_part(const double *data, int16_t type, int32_t length, bool)
{
    result r = start(VT_REAL, length);
    for (int32_t i = 0; i < length; ++i) {
        if (type == VT_COMPLEX)
            r.values[i] = im_of(data, i);
    }
    return r;
}

result positive(const double *data, int16_t type, int32_t length, bool)
{
    result r = start(VT_REAL, length);
    for (int32_t i = 0; i < length; ++i) {
        const double x = type == VT_COMPLEX ? re_of(data, i) : data[i];
        r.values[i] = x > 0 ? 1.0 : 0.0;
    }
    return r;
}

result decibel(const double *data, int16_t type, int32_t length, bool)
{
    result r = start(VT_REAL, length);
    for (int32_t i = 0; i < length; ++i) {
        double x;
        if (type == VT_COMPLEX) {
            const double re = re_of(data, i);
            const double im = im_of(data, i);
            x = std::sqrt(im * im + re * re);
        } else {
            x = data[i];
        }
        if (!(x > 0)) {
            fail(r, i, "db");
            return r;
        }
        r.values[i] = 20.0 * elementary_log10(x);
    }
    return r;
}

result log10(const double *data, int16_t type, int32_t length, bool)
{
    return logarithm(data, type, length, "log", common_log);
}

result ln(const double *data, int16_t type, int32_t length, bool)
{
    return logarithm(data, type, length, "ln", natural_log);
}

result exp(const double *data, int16_t type, int32_t length, bool)
{
    result r = start(type == VT_COMPLEX ? VT_COMPLEX : VT_REAL, length);
    for (int32_t i = 0; i < length; ++i) {
        if (type == VT_COMPLEX) {
            const double x = re_of(data, i);
            const double e = elementary_exp(x);
            const double y = im_of(data, i);
            r.values[2 * i] = nan_rule(elementary_cos(y) * e, x, y);
            r.values[2 * i + 1] = nan_rule(elementary_sin(y) * e, x, y);
        } else {
            r.values[i] = nan_rule(elementary_exp(data[i]), data[i]);
        }
    }
    return r;
}

result sqrt(const double *data, int16_t type, int32_t length, bool)
{
    bool complex_result = type != VT_REAL;
    for (int32_t i = 0; i < length && !complex_result; ++i)
        complex_result = data[i] < 0;

    result r = start(complex_result ? VT_COMPLEX : VT_REAL, length);
    for (int32_t i = 0; i < length; ++i) {
        if (type == VT_COMPLEX) {
            const double x = re_of(data, i), y = im_of(data, i);
            double u, v;
            complex_root(x, y, u, v);
            r.values[2 * i] = nan_rule(u, x, y);
            r.values[2 * i + 1] = nan_rule(v, x, y);
        } else if (complex_result) {
            const double z = data[i];
            if (z < 0)
                r.values[2 * i + 1] = std::sqrt(-z);
            else
                r.values[2 * i] = nan_rule(std::sqrt(z), z);
        } else {
            r.values[i] = nan_rule(std::sqrt(data[i]), data[i]);
        }
    }
    return r;
}

result sin(const double *data, int16_t type, int32_t length, bool degrees)
{
    return circular(data, type, length, degrees, elementary_sin,
                    [](double a, double b, double *uv) {
                        uv[0] = elementary_sin(a) * elementary_cosh(b);
                        uv[1] = elementary_cos(a) * elementary_sinh(b);
                    });
}

result cos(const double *data, int16_t type, int32_t length, bool degrees)
{
    return circular(data, type, length, degrees, elementary_cos,
                    [](double a, double b, double *uv) {
                        uv[0] = elementary_cos(a) * elementary_cosh(b);
                        uv[1] = -elementary_sin(a) *
                                elementary_sinh(b); // the sign of sin(a) flipped before the product
                    });
}

} // namespace reference
