// The choice of the kernel level: made once, at the first call, from what
// the processor (and the operating system, which must save the wider
// registers) supports. The same binary therefore runs on any x86-64. The
// exact loops and, in the VECMATH_SIMD_MATH build, the transcendental ones
// always run at the same level.
#include "kernels.h"
#if VECMATH_SIMD_MATH
#include "simd_math.h"
#endif

namespace vecmath_detail {
namespace {

kernel_level widest_available();

bool chosen = false;
kernel_level active = kernel_level::baseline;

void choose_once()
{
    if (!chosen) {
        active = widest_available();
        chosen = true;
    }
}

// Indexed by kernel_level.
const kernel_table *const tables[] = {&level_baseline::table, &level_avx2::table,
                                      &level_avx512::table};

kernel_level widest_available()
{
    if (kernel_level_available(kernel_level::avx512))
        return kernel_level::avx512;
    if (kernel_level_available(kernel_level::avx2))
        return kernel_level::avx2;
    return kernel_level::baseline;
}

} // namespace

bool kernel_level_available(kernel_level level)
{
    __builtin_cpu_init();
    switch (level) {
    case kernel_level::avx512:
        return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512dq") &&
               __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("avx512bw");
    case kernel_level::avx2:
        return __builtin_cpu_supports("avx2");
    case kernel_level::baseline:
        break;
    }
    return true;
}

const kernel_table &kernels()
{
    choose_once();
    return *tables[static_cast<int>(active)];
}

#if VECMATH_SIMD_MATH
const math_table &math_kernels()
{
    static const math_table *const maths[] = {&level_baseline::math, &level_avx2::math,
                                              &level_avx512::math};
    choose_once();
    return *maths[static_cast<int>(active)];
}
#endif

void use_kernel_level(kernel_level level)
{
    if (kernel_level_available(level)) {
        active = level;
        chosen = true;
    }
}

} // namespace vecmath_detail
