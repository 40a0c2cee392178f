// The choice of the kernel level: made once, at the first call, from what
// the processor (and the operating system, which must save the wider
// registers) supports. The same binary therefore runs on any x86-64.
#include "kernels.h"

namespace vecmath_detail {
namespace {

const kernel_table *active = nullptr;

const kernel_table &table_of(kernel_level level)
{
    switch (level) {
    case kernel_level::avx512:
        return level_avx512::table;
    case kernel_level::avx2:
        return level_avx2::table;
    case kernel_level::baseline:
        break;
    }
    return level_baseline::table;
}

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
    if (active == nullptr)
        active = &table_of(widest_available());
    return *active;
}

void use_kernel_level(kernel_level level)
{
    if (kernel_level_available(level))
        active = &table_of(level);
}

} // namespace vecmath_detail
