// A stand-in for the library that the check programs are linked against in
// tests: each operation returns the element given by the environment
// (STAND_IN_RE and STAND_IN_IM, read with strtod, so "nan" and hex floats
// work). It shows the programs' comparisons pass and fail where they should.
#include <vecmath/vecmath.h>

#include <cstdlib>

extern "C" {
uint8_t angles_in_degrees = 0;
FILE *error_stream = nullptr;
}

namespace {

double from_environment(const char *name)
{
    const char *text = std::getenv(name);
    return text != nullptr ? std::strtod(text, nullptr) : 0.0;
}

void *chosen_result(int16_t result_type, int32_t *out_length, int16_t *out_type)
{
    *out_length = 1;
    *out_type = result_type;
    complex_value *z = static_cast<complex_value *>(std::calloc(1, sizeof(complex_value)));
    z->re = from_environment("STAND_IN_RE");
    z->im = from_environment("STAND_IN_IM");
    return z;
}

} // namespace

extern "C" void *mem_alloc(int32_t size) { return std::calloc(static_cast<size_t>(size), 1); }

extern "C" void *vec_phase(const void *, int16_t, int32_t, int32_t *out_length, int16_t *out_type)
{
    return chosen_result(VT_REAL, out_length, out_type);
}

extern "C" void *vec_times_j(const void *, int16_t, int32_t, int32_t *out_length, int16_t *out_type)
{
    return chosen_result(VT_COMPLEX, out_length, out_type);
}

extern "C" void *vec_magnitude(const void *, int16_t, int32_t, int32_t *out_length,
                               int16_t *out_type)
{
    return chosen_result(VT_REAL, out_length, out_type);
}
