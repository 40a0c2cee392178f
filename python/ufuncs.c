/*
 * The standard functions (vecmath_exp ... vecmath_atanh) as numpy ufuncs
 * with one float64 loop each, so numpy brings broadcasting, out=, where=,
 * casting and the refusal of complex input.
 *
 * A loop hands the library runs of at most block_length elements: a
 * contiguous run as it is, a strided one (or one written in place, whose
 * input the flags below still need) through buffers on the stack.
 *
 * The exception flags: the library's vector kernels may raise flags in
 * lanes whose values they discard, and numpy turns the flags a loop leaves
 * into RuntimeWarnings. So a loop puts the flags back as they were before
 * it, then raises only those its results imply, as numpy's own functions
 * do for the same results:
 *   invalid         a NaN from inputs that hold none (log(-1), sin(inf))
 *   divide-by-zero  an infinity from finite input, for log and log10 (log(0))
 *   overflow        an infinity from finite input, for the others (exp(1000))
 *   underflow       a subnormal result from inputs that are not subnormal
 *                   (sin(1e-310) is 1e-310 with no flag), nor integers for
 *                   exp2 (exp2(-1074) is exact); or zero from finite
 *                   non-zero input, for exp, arctan2 and exp2 (exp(-1000))
 * Inexact is never raised (numpy ignores it). A signalling NaN comes back
 * quiet with no flag, as from numpy's exp and log (its sin and cosh raise
 * invalid for one).
 */
#include "module.h"

#include <vecmath/vecmath.h>

#include <fenv.h>
#include <math.h>
#include <stdint.h>
#include <string.h>

enum { block_length = 512 };

typedef void unary_function(size_t n, const double *x, double *y);
typedef void binary_function(size_t n, const double *y, const double *x, double *out);

struct standard_function {
    const char *name;
    unary_function *unary; /* or binary */
    binary_function *binary;
    int pole;           /* an infinity from finite input is a division by zero */
    int zero_underflow; /* zero from finite non-zero input underflowed */
    int exact_integers; /* a subnormal result of an integer is exact */
    const char *doc;
};

static int is_finite_non_zero(double x) { return isfinite(x) && x != 0.0; }

static int is_subnormal(double x) { return fpclassify(x) == FP_SUBNORMAL; }

/* The flags one special result implies (below); b is 1.0 for a function of
   one argument. */
static int element_flags(const struct standard_function *f, double a, double b, double r)
{
    if (isnan(r))
        return isnan(a) || isnan(b) ? 0 : FE_INVALID;
    if (isinf(r))
        return isfinite(a) && isfinite(b) ? (f->pole ? FE_DIVBYZERO : FE_OVERFLOW) : 0;
    if (r != 0.0) /* subnormal */
        return is_subnormal(a) || is_subnormal(b) || (f->exact_integers && a == floor(a))
                   ? 0
                   : FE_UNDERFLOW;
    return f->zero_underflow && is_finite_non_zero(a) && is_finite_non_zero(b) ? FE_UNDERFLOW : 0;
}

/* 1 for a result that may imply a flag (zero, subnormal, infinite or NaN:
   an exponent field of all zeros or all ones), else 0; integer operations
   alone, so that the pass below vectorises and raises no flag itself. */
static uint64_t is_special(double r)
{
    uint64_t bits;
    memcpy(&bits, &r, sizeof bits);
    uint64_t above = ((bits >> 52) + 1) & 0x7ff; /* 0 or 1 for the special ones */
    return ((above >> 1) - 1) >> 63;
}

/* The flags of a run: a cheap pass for the usual case of no special result,
   element by element only when there is one. */
static int run_flags(const struct standard_function *f, size_t n, const double *a, const double *b,
                     const double *r)
{
    uint64_t special = 0;
    for (size_t i = 0; i < n; i++)
        special |= is_special(r[i]);
    if (!special)
        return 0;
    int flags = 0;
    for (size_t i = 0; i < n; i++)
        if (is_special(r[i]))
            flags |= element_flags(f, a[i], b != NULL ? b[i] : 1.0, r[i]);
    return flags;
}

/* The n elements at p, `step` bytes apart: p itself when contiguous, else
   copied into buffer. */
static const double *gathered(double *buffer, const char *p, npy_intp step, size_t n)
{
    if (step == (npy_intp)sizeof(double))
        return (const double *)p;
    for (size_t i = 0; i < n; i++)
        memcpy(&buffer[i], p + (npy_intp)i * step, sizeof(double));
    return buffer;
}

static void scatter(char *p, npy_intp step, const double *values, size_t n)
{
    for (size_t i = 0; i < n; i++)
        memcpy(p + (npy_intp)i * step, &values[i], sizeof(double));
}

/* Where a run's results go: straight into the output when it is contiguous
   and not an input (which the flags still read), else a buffer. */
static double *destination(double *buffer, char *p, npy_intp step, const double *a, const double *b)
{
    if (step != (npy_intp)sizeof(double) || (double *)p == a || (double *)p == b)
        return buffer;
    return (double *)p;
}

static void unary_loop(char **args, npy_intp const *dimensions, npy_intp const *steps, void *data)
{
    const struct standard_function *f = data;
    size_t n = (size_t)dimensions[0];
    fexcept_t before;
    fegetexceptflag(&before, FE_ALL_EXCEPT);
    int flags = 0;
    double inputs[block_length], results[block_length];
    for (size_t first = 0; first < n; first += block_length) {
        size_t count = n - first < block_length ? n - first : block_length;
        char *in = args[0] + (npy_intp)first * steps[0];
        char *out = args[1] + (npy_intp)first * steps[1];
        const double *x = gathered(inputs, in, steps[0], count);
        double *y = destination(results, out, steps[1], x, NULL);
        f->unary(count, x, y);
        flags |= run_flags(f, count, x, NULL, y);
        if (y == results)
            scatter(out, steps[1], results, count);
    }
    fesetexceptflag(&before, FE_ALL_EXCEPT);
    if (flags != 0)
        feraiseexcept(flags);
}

static void binary_loop(char **args, npy_intp const *dimensions, npy_intp const *steps, void *data)
{
    const struct standard_function *f = data;
    size_t n = (size_t)dimensions[0];
    fexcept_t before;
    fegetexceptflag(&before, FE_ALL_EXCEPT);
    int flags = 0;
    double first_inputs[block_length], second_inputs[block_length], results[block_length];
    for (size_t first = 0; first < n; first += block_length) {
        size_t count = n - first < block_length ? n - first : block_length;
        char *in0 = args[0] + (npy_intp)first * steps[0];
        char *in1 = args[1] + (npy_intp)first * steps[1];
        char *out = args[2] + (npy_intp)first * steps[2];
        const double *a = gathered(first_inputs, in0, steps[0], count);
        const double *b = gathered(second_inputs, in1, steps[1], count);
        double *r = destination(results, out, steps[2], a, b);
        f->binary(count, a, b, r);
        flags |= run_flags(f, count, a, b, r);
        if (r == results)
            scatter(out, steps[2], results, count);
    }
    fesetexceptflag(&before, FE_ALL_EXCEPT);
    if (flags != 0)
        feraiseexcept(flags);
}

#define SPECIAL_VALUES_NOTE                                                                        \
    "Correctly rounded for every input (the same bits on every machine), with the\n"               \
    "special values of C99 Annex F. A float64 loop alone: other real inputs are\n"                 \
    "cast to float64 (so is the result), complex input is a TypeError.\n"

static struct standard_function functions[] = {
    {.name = "exp",
     .unary = vecmath_exp,
     .zero_underflow = 1,
     .doc = "e**x, element by element. exp(1000) overflows to inf, exp(-1000) underflows\n"
            "to 0.0 and exp(-inf) is 0.0 with no flag.\n\n" SPECIAL_VALUES_NOTE},
    {.name = "log",
     .unary = vecmath_log,
     .pole = 1,
     .doc = "The natural logarithm, element by element. log(+-0) is -inf (divide by\n"
            "zero), log(x < 0) and log(-inf) are NaN (invalid), log(inf) is inf.\n\n"
            "(vecmath.ops.ln is the library's operation, with its range "
            "error.)\n\n" SPECIAL_VALUES_NOTE},
    {.name = "log10",
     .unary = vecmath_log10,
     .pole = 1,
     .doc = "The base-10 logarithm, element by element, with the special values of "
            "log.\n\n" SPECIAL_VALUES_NOTE},
    {.name = "sin",
     .unary = vecmath_sin,
     .doc = "The sine of x in radians, element by element, with the argument reduced\n"
            "exactly at every size. sin(+-0) is +-0; sin(+-inf) is NaN "
            "(invalid).\n\n" SPECIAL_VALUES_NOTE},
    {.name = "cos",
     .unary = vecmath_cos,
     .doc = "The cosine of x in radians, element by element. cos(+-0) is 1; cos(+-inf)\n"
            "is NaN (invalid).\n\n" SPECIAL_VALUES_NOTE},
    {.name = "sinh",
     .unary = vecmath_sinh,
     .doc = "The hyperbolic sine, element by element. sinh(+-0) is +-0, sinh(+-inf) is\n"
            "+-inf; beyond about 710.48 it overflows to +-inf.\n\n" SPECIAL_VALUES_NOTE},
    {.name = "cosh",
     .unary = vecmath_cosh,
     .doc = "The hyperbolic cosine, element by element. cosh(+-0) is 1, cosh(+-inf) is\n"
            "inf; beyond about 710.48 in size it overflows to inf.\n\n" SPECIAL_VALUES_NOTE},
    {.name = "log2",
     .unary = vecmath_log2,
     .pole = 1,
     .doc = "The base-2 logarithm, element by element, with the special values of log;\n"
            "log2(2**k) is k exactly.\n\n" SPECIAL_VALUES_NOTE},
    {.name = "log1p",
     .unary = vecmath_log1p,
     .pole = 1,
     .doc = "log(1 + x), element by element, accurate for tiny x (log1p(x) is x for\n"
            "|x| < 2**-54). log1p(+-0) is +-0, log1p(-1) is -inf (divide by zero),\n"
            "log1p(x < -1) is NaN (invalid), log1p(inf) is inf.\n\n" SPECIAL_VALUES_NOTE},
    {.name = "arctan2",
     .binary = vecmath_atan2,
     .zero_underflow = 1,
     .doc = "The angle of the point (x2, x1) in radians, in [-pi, pi], element by\n"
            "element: atan2(x1, x2) of C. arctan2(+-0, -0) is +-pi, arctan2(+-0, +0)\n"
            "is +-0, arctan2(+-inf, -inf) is +-3pi/4.\n\n" SPECIAL_VALUES_NOTE},
    {.name = "expm1",
     .unary = vecmath_expm1,
     .doc = "e**x - 1, element by element, correctly rounded also near 0. expm1(+-0) is\n"
            "+-0, expm1(-inf) is -1; beyond about 709.78 it overflows to "
            "inf.\n\n" SPECIAL_VALUES_NOTE},
    {.name = "arctan",
     .unary = vecmath_atan,
     .doc = "The arctangent in radians, in [-pi/2, pi/2], element by element.\n"
            "arctan(+-0) is +-0, arctan(+-inf) is +-pi/2.\n\n" SPECIAL_VALUES_NOTE},
    {.name = "exp2",
     .unary = vecmath_exp2,
     .zero_underflow = 1,
     .exact_integers = 1,
     .doc = "2**x, element by element, exact for integers x. exp2(1024) overflows to\n"
            "inf, exp2(-1075) underflows to 0.0, exp2(-1074) is 5e-324 with no flag and\n"
            "exp2(-inf) is 0.0.\n\n" SPECIAL_VALUES_NOTE},
    {.name = "tanh",
     .unary = vecmath_tanh,
     .doc = "The hyperbolic tangent, element by element. tanh(+-0) is +-0, tanh(+-inf)\n"
            "is +-1.\n\n" SPECIAL_VALUES_NOTE},
    {.name = "cbrt",
     .unary = vecmath_cbrt,
     .doc = "The real cube root, element by element: odd, and exact for exact\n"
            "cubes. cbrt(+-0) is +-0, cbrt(+-inf) is +-inf.\n\n" SPECIAL_VALUES_NOTE},
    {.name = "arcsin",
     .unary = vecmath_asin,
     .doc = "The arcsine in radians, in [-pi/2, pi/2], element by element.\n"
            "arcsin(+-0) is +-0, arcsin(+-1) is +-pi/2, arcsin(x) for |x| > 1 is NaN\n"
            "(invalid).\n\n" SPECIAL_VALUES_NOTE},
    {.name = "arccos",
     .unary = vecmath_acos,
     .doc =
         "The arccosine in radians, in [0, pi], element by element. arccos(1) is\n"
         "+0, arccos(-1) is pi, arccos(x) for |x| > 1 is NaN (invalid).\n\n" SPECIAL_VALUES_NOTE},
    {.name = "hypot",
     .binary = vecmath_hypot,
     .doc = "sqrt(x1**2 + x2**2), element by element, with no overflow or underflow\n"
            "but the result's own. hypot(+-inf, x2) is inf even for a NaN x2,\n"
            "hypot(x1, +-0) is abs(x1).\n\n" SPECIAL_VALUES_NOTE},
    {.name = "tan",
     .unary = vecmath_tan,
     .doc = "The tangent of x in radians, element by element, with the argument reduced\n"
            "exactly at every size; it never overflows. tan(+-0) is +-0; tan(+-inf) is\n"
            "NaN (invalid).\n\n" SPECIAL_VALUES_NOTE},
    {.name = "arccosh",
     .unary = vecmath_acosh,
     .doc = "The inverse hyperbolic cosine, element by element, for x >= 1.\n"
            "arccosh(1) is +0, arccosh(inf) is inf, arccosh(x) for x < 1 is NaN\n"
            "(invalid).\n\n" SPECIAL_VALUES_NOTE},
    {.name = "arctanh",
     .unary = vecmath_atanh,
     .pole = 1,
     .doc = "The inverse hyperbolic tangent, element by element: odd. arctanh(+-0) is\n"
            "+-0, arctanh(+-1) is +-inf (divide by zero), arctanh(x) for |x| > 1 is NaN\n"
            "(invalid).\n\n" SPECIAL_VALUES_NOTE},
    {.name = "arcsinh",
     .unary = vecmath_asinh,
     .doc = "The inverse hyperbolic sine, element by element: odd, and x itself for\n"
            "|x| < 2**-26. arcsinh(+-0) is +-0, arcsinh(+-inf) is +-inf.\n\n" SPECIAL_VALUES_NOTE},
};

enum { function_count = sizeof functions / sizeof functions[0] };

static PyUFuncGenericFunction unary_loops[] = {unary_loop};
static PyUFuncGenericFunction binary_loops[] = {binary_loop};
static char unary_types[] = {NPY_DOUBLE, NPY_DOUBLE};
static char binary_types[] = {NPY_DOUBLE, NPY_DOUBLE, NPY_DOUBLE};
/* numpy keeps the pointers: one static data slot per ufunc. */
static void *loop_data[function_count][1];

int add_standard_functions(PyObject *module)
{
    for (int i = 0; i < function_count; i++) {
        struct standard_function *f = &functions[i];
        loop_data[i][0] = f;
        int unary = f->unary != NULL;
        PyObject *ufunc = PyUFunc_FromFuncAndData(
            unary ? unary_loops : binary_loops, loop_data[i], unary ? unary_types : binary_types, 1,
            unary ? 1 : 2, 1, PyUFunc_None, f->name, f->doc, 0);
        if (ufunc == NULL || PyModule_AddObject(module, f->name, ufunc) < 0) {
            Py_XDECREF(ufunc);
            return -1;
        }
    }
    return 0;
}
