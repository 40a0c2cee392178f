// The choice of the kernel level: the widest level of levels.def that the
// processor (and the operating system, which must save the wider registers)
// supports, made at the first call. The same binary therefore runs on any
// processor of its architecture. The choice is one atomic pointer, so threads
// that make their first calls at once agree on it; <atomic> needs nothing of
// the C++ runtime, so C programs still link the static library alone.
#include "kernels.h"

#include <atomic>

#if defined(__linux__) && !defined(__x86_64__)
#include <sys/auxv.h>
#endif
#if defined(__linux__) && defined(__aarch64__)
#include <sys/prctl.h>
#endif

namespace vecmath_detail {
namespace {

// What the levels' tests are written with. x86-64 asks the processor;
// elsewhere Linux tells in AT_HWCAP what the processor has and the kernel
// enabled.
#if defined(__x86_64__)
// __builtin_cpu_init fills in what __builtin_cpu_supports reads; it is
// needed here because a caller may run before the runtime's constructors.
#define cpu_supports(feature) (__builtin_cpu_init(), __builtin_cpu_supports(feature))
#elif defined(__linux__)
[[maybe_unused]] bool hwcap_has(unsigned long feature)
{
    return (getauxval(AT_HWCAP) & feature) == feature;
}
#endif

#if defined(__linux__) && defined(__aarch64__)
// The SVE vector length in bytes of the thread making the first call, or 0
// without SVE. Code built for one length runs only on it: a program that
// gives its threads other lengths (prctl) must not reach the SVE levels.
[[maybe_unused]] int sve_vector_bytes()
{
    const int length = prctl(PR_SVE_GET_VL);
    return length < 0 ? 0 : length & PR_SVE_VL_LEN_MASK;
}
#endif

struct level_entry {
    const char *name;
    const kernel_table *table;
    bool (*supported)();
};

#define VECMATH_LEVEL(name, flags, test)                                                           \
    bool supports_##name() { return test; }
#include "levels.def"
#undef VECMATH_LEVEL

// Indexed by kernel_level.
const level_entry levels[] = {
#define VECMATH_LEVEL(name, flags, test) {#name, &level_##name::table, supports_##name},
#include "levels.def"
#undef VECMATH_LEVEL
};

const level_entry &entry_of(kernel_level level) { return levels[static_cast<int>(level)]; }

const kernel_table *widest_available()
{
    const kernel_table *widest = levels[0].table;
    for (const level_entry &level : levels)
        if (level.supported())
            widest = level.table;
    return widest;
}

// Null until the first call has chosen.
std::atomic<const kernel_table *> active{nullptr};

} // namespace

const kernel_table &kernels()
{
    const kernel_table *table = active.load(std::memory_order_acquire);
    if (table == nullptr) {
        // Every racing first call computes the same table; the first store wins.
        const kernel_table *chosen = widest_available();
        table = active.compare_exchange_strong(table, chosen, std::memory_order_acq_rel) ? chosen
                                                                                         : table;
    }
    return *table;
}

const char *kernel_level_name(kernel_level level) { return entry_of(level).name; }

const kernel_table &kernel_table_of(kernel_level level) { return *entry_of(level).table; }

bool kernel_level_available(kernel_level level) { return entry_of(level).supported(); }

void use_kernel_level(kernel_level level)
{
    if (kernel_level_available(level))
        active.store(entry_of(level).table, std::memory_order_release);
}

} // namespace vecmath_detail
