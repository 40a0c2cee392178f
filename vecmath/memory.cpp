// Memory services. None of them returns on failure: a request the heap
// cannot meet ends the process with status 1 after one line on standard
// error (never error_stream, which a client may have pointed elsewhere).
#include "operation.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void allocation_failed(const char *format, long size)
{
    std::fprintf(stderr, format, size);
    std::exit(1);
}

[[noreturn]] void alloc_failed(long size)
{
    allocation_failed("malloc: Internal Error: can't allocate %ld bytes. \n", size);
}

} // namespace

extern "C" void *mem_alloc(int32_t size)
{
    if (size == 0)
        return nullptr;
    if (size < 0)
        alloc_failed(size);
    void *block = std::calloc(static_cast<size_t>(size), 1);
    if (block == nullptr)
        alloc_failed(size);
    return block;
}

extern "C" void *mem_realloc(void *block, int32_t size)
{
    if (size == 0) {
        std::free(block);
        return nullptr;
    }
    if (block == nullptr)
        return mem_alloc(size);
    void *resized = size < 0 ? nullptr : std::realloc(block, static_cast<size_t>(size));
    if (resized == nullptr)
        allocation_failed("realloc: Internal Error: can't allocate %ld bytes.\n", size);
    return resized;
}

extern "C" void mem_free(void *block)
{
    std::free(block);
}

void *vecmath_detail::alloc_result_block(int32_t length, int32_t element_bytes)
{
    // Formed in 64 bits so that it cannot wrap; refused if it does not fit
    // the 32-bit byte count of mem_alloc.
    const int64_t bytes = static_cast<int64_t>(length) * element_bytes;
    if (bytes < 0 || bytes > INT32_MAX)
        alloc_failed(static_cast<long>(bytes));
    return mem_alloc(static_cast<int32_t>(bytes));
}
