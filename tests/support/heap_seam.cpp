#include "heap_seam.h"

#include <cstddef>

extern "C" void *__real_calloc(size_t count, size_t size);
extern "C" void *__real_realloc(void *block, size_t size);

namespace {
bool counting = false;
bool calloc_refused = false;
bool realloc_refused = false;
heap_seam::record seen;
} // namespace

extern "C" void *__wrap_calloc(size_t count, size_t size)
{
    if (counting) {
        ++seen.calloc_calls;
        seen.last_calloc_count = count;
        seen.last_calloc_size = size;
    }
    return calloc_refused ? nullptr : __real_calloc(count, size);
}

extern "C" void *__wrap_realloc(void *block, size_t size)
{
    if (counting)
        ++seen.realloc_calls;
    return realloc_refused ? nullptr : __real_realloc(block, size);
}

namespace heap_seam {

void start()
{
    seen = record{};
    counting = true;
}

record stop()
{
    counting = false;
    return seen;
}

void refuse_calloc() { calloc_refused = true; }
void refuse_realloc() { realloc_refused = true; }

} // namespace heap_seam
