// The correctly rounded values on a target without MPFR: looked up in the
// file that the MPFR build wrote on another machine while running the same
// tests with the same seeds and counts (VECMATH_RECORD_REFERENCE; MPFR's
// results do not depend on the machine), its lines sorted. The file is
// VECMATH_RECORDED_REFERENCE_FILE, else the one this build was configured
// with (recorded_lookup.h).
#include "mpfr_reference.h"

#include "recorded_lookup.h"

#include <cstdlib>

namespace elementary_test {
namespace {

const char *path()
{
    const char *given = std::getenv("VECMATH_RECORDED_REFERENCE_FILE");
    return given != nullptr ? given : RECORDED_REFERENCE_FILE;
}

const char *const names[] = {"exp",  "log",   "log10", "sinh",  "cosh",  "sin",  "cos",
                             "log2", "log1p", "expm1", "atan",  "exp2",  "tanh", "cbrt",
                             "asin", "acos",  "tan",   "acosh", "atanh", "asinh"};

} // namespace

double correctly_rounded(mpfr_function f, double x)
{
    return recorded_value(path(), names[f], x, 0.0);
}

double correctly_rounded(mpfr_function2 f, double a, double b)
{
    return recorded_value(path(), f == mpfr_hypot ? "hypot" : "atan2", a, b);
}

} // namespace elementary_test
