// The correctly rounded values, from MPFR; each also recorded in the file
// VECMATH_RECORD_REFERENCE names, when it is set, for the builds of targets
// without MPFR (recorded_values.cpp reads the file). Where
// VECMATH_RECORDED_REFERENCE_FILE names such a file, the values come from it
// instead: under an emulator of another x86-64 processor, MPFR itself would
// take most of the run.
#include "mpfr_reference.h"

#include "recorded_lookup.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace elementary_test {
namespace {

uint64_t bits_of(double x)
{
    uint64_t b;
    std::memcpy(&b, &x, sizeof b);
    return b;
}

const char *name_of(mpfr_function f)
{
    const struct {
        mpfr_function f;
        const char *name;
    } names[] = {
        {mpfr_exp, "exp"},     {mpfr_log, "log"},     {mpfr_log10, "log10"}, {mpfr_sinh, "sinh"},
        {mpfr_cosh, "cosh"},   {mpfr_sin, "sin"},     {mpfr_cos, "cos"},     {mpfr_log2, "log2"},
        {mpfr_log1p, "log1p"}, {mpfr_expm1, "expm1"}, {mpfr_atan, "atan"},   {mpfr_exp2, "exp2"},
        {mpfr_tanh, "tanh"},   {mpfr_cbrt, "cbrt"},   {mpfr_asin, "asin"},   {mpfr_acos, "acos"},
        {mpfr_tan, "tan"},     {mpfr_acosh, "acosh"}, {mpfr_atanh, "atanh"}, {mpfr_asinh, "asinh"}};
    for (const auto &n : names)
        if (n.f == f)
            return n.name;
    return nullptr;
}

// The record file, opened at the first value; null when none is asked for.
FILE *record_file()
{
    static FILE *const file = [] {
        const char *path = std::getenv("VECMATH_RECORD_REFERENCE");
        if (path == nullptr || *path == '\0')
            return static_cast<FILE *>(nullptr);
        FILE *f = std::fopen(path, "a");
        if (f == nullptr) {
            std::perror(path);
            std::exit(2);
        }
        return f;
    }();
    return file;
}

void record(const char *name, double a, const double *b, double y)
{
    FILE *file = record_file();
    if (file == nullptr)
        return;
    if (name == nullptr) {
        std::fprintf(stderr, "VECMATH_RECORD_REFERENCE: a function without a recorded name\n");
        std::exit(2);
    }
    // Fixed-width lines, so that the sorted file can be searched in place;
    // b is 0 for functions of one double.
    const int written = std::fprintf(file, "%-5s %016" PRIx64 " %016" PRIx64 " %016" PRIx64 "\n",
                                     name, bits_of(a), b != nullptr ? bits_of(*b) : 0, bits_of(y));
    if (written < 0) {
        std::perror("VECMATH_RECORD_REFERENCE");
        std::exit(2);
    }
}

// The recording to take the values from, or null: MPFR gives them.
const char *replayed_file()
{
    static const char *const path = [] {
        const char *given = std::getenv("VECMATH_RECORDED_REFERENCE_FILE");
        return given != nullptr && *given != '\0' ? given : nullptr;
    }();
    return path;
}

} // namespace

double correctly_rounded(mpfr_function f, double x)
{
    if (replayed_file() != nullptr)
        return recorded_value(replayed_file(), name_of(f), x, 0.0);
    // Doubles: 53 bits, normal exponents 2^-1022 .. 2^1023, subnormals down
    // to 2^-1074, in MPFR's convention of a significand in [1/2, 1).
    mpfr_set_emin(-1073);
    mpfr_set_emax(1024);
    mpfr_t in, out;
    mpfr_init2(in, 53);
    mpfr_init2(out, 53);
    mpfr_set_d(in, x, MPFR_RNDN);
    int inexact = f(out, in, MPFR_RNDN);
    inexact = mpfr_check_range(out, inexact, MPFR_RNDN);
    mpfr_subnormalize(out, inexact, MPFR_RNDN);
    const double y = mpfr_get_d(out, MPFR_RNDN);
    mpfr_clear(in);
    mpfr_clear(out);
    record(name_of(f), x, nullptr, y);
    return y;
}

double correctly_rounded(mpfr_function2 f, double a, double b)
{
    const char *name = f == mpfr_atan2 ? "atan2" : f == mpfr_hypot ? "hypot" : nullptr;
    if (replayed_file() != nullptr)
        return recorded_value(replayed_file(), name, a, b);
    mpfr_set_emin(-1073);
    mpfr_set_emax(1024);
    mpfr_t in_a, in_b, out;
    mpfr_init2(in_a, 53);
    mpfr_init2(in_b, 53);
    mpfr_init2(out, 53);
    mpfr_set_d(in_a, a, MPFR_RNDN);
    mpfr_set_d(in_b, b, MPFR_RNDN);
    int inexact = f(out, in_a, in_b, MPFR_RNDN);
    inexact = mpfr_check_range(out, inexact, MPFR_RNDN);
    mpfr_subnormalize(out, inexact, MPFR_RNDN);
    const double y = mpfr_get_d(out, MPFR_RNDN);
    mpfr_clear(in_a);
    mpfr_clear(in_b);
    mpfr_clear(out);
    record(name, a, &b, y);
    return y;
}

} // namespace elementary_test
