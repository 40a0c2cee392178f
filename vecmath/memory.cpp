// Memory services. None of them returns on failure: a request the heap
// cannot meet ends the process with status 1 after one line on standard
// error (never error_stream, which a client may have pointed elsewhere).
#include "operation.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include <sys/mman.h>
#include <unistd.h>

namespace {

// Blocks of 2 MiB and more ask the kernel for huge pages (transparent huge
// pages in madvise mode): a fresh block then takes one page fault per 2 MiB
// instead of one per 4 KiB, and for blocks of this size the faults cost more
// than the arithmetic. The advice covers the whole pages inside the block
// and changes none of its bytes; the block is still the heap's, released by
// free(). Where the kernel declines, nothing changes.
constexpr int32_t huge_page_bytes = 2 << 20;

void advise_huge_pages(void *block, int32_t size)
{
    // Asked each time (the C library answers from memory): a function-local
    // static would pull in the C++ runtime's guard calls, and C programs
    // link this library without it.
    const uintptr_t page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    const uintptr_t first = reinterpret_cast<uintptr_t>(block);
    const uintptr_t start = (first + page - 1) & ~(page - 1);
    const uintptr_t end = (first + static_cast<uintptr_t>(size)) & ~(page - 1);
    if (end > start)
        madvise(reinterpret_cast<void *>(start), end - start, MADV_HUGEPAGE);
}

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
    if (size >= huge_page_bytes)
        advise_huge_pages(block, size);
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

extern "C" void mem_free(void *block) { std::free(block); }

void *vecmath_detail::alloc_result_block(int32_t length, int32_t element_bytes)
{
    // Formed in 64 bits so that it cannot wrap; refused if it does not fit
    // the 32-bit byte count of mem_alloc.
    const int64_t bytes = static_cast<int64_t>(length) * element_bytes;
    if (bytes < 0 || bytes > INT32_MAX)
        alloc_failed(static_cast<long>(bytes));
    return mem_alloc(static_cast<int32_t>(bytes));
}
