// Memory services and the block-size limit of the operations. Paths that end
// the process run in a child, with the heap made to refuse through the
// test-only seam.
#include "support/child.h"
#include "support/heap_seam.h"

#include <vecmath/vecmath.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

bool all_zero(const void *block, size_t size)
{
    const unsigned char *bytes = static_cast<const unsigned char *>(block);
    for (size_t i = 0; i < size; ++i)
        if (bytes[i] != 0)
            return false;
    return true;
}

TEST(MemAlloc, ZeroSizeGivesNullWithoutAskingTheHeap)
{
    heap_seam::start();
    EXPECT_EQ(mem_alloc(0), nullptr);
    EXPECT_EQ(heap_seam::stop().calloc_calls, 0);
}

TEST(MemAlloc, GivesZeroFilledBlocks)
{
    for (int32_t size : {1, 16, 4096, 1 << 20}) {
        void *block = mem_alloc(size);
        ASSERT_NE(block, nullptr);
        EXPECT_TRUE(all_zero(block, static_cast<size_t>(size))) << size;
        mem_free(block);
    }
}

// Blocks from 2 MiB up are advised onto huge pages: still one calloc of the
// exact size, zero-filled also when the heap hands back memory that was
// written and released just before, and released by mem_free.
TEST(MemAlloc, LargeBlocksAreStillOneZeroFilledHeapBlock)
{
    for (int32_t size : {(2 << 20) - 1, 2 << 20, (4 << 20) + 3, 40 << 20}) {
        for (int round = 0; round < 2; ++round) {
            heap_seam::start();
            unsigned char *block = static_cast<unsigned char *>(mem_alloc(size));
            const heap_seam::record heap = heap_seam::stop();
            ASSERT_NE(block, nullptr);
            EXPECT_EQ(heap.calloc_calls, 1);
            EXPECT_EQ(heap.last_calloc_count * heap.last_calloc_size, static_cast<size_t>(size));
            EXPECT_TRUE(all_zero(block, static_cast<size_t>(size))) << size << " round " << round;
            std::memset(block, 0xA5, static_cast<size_t>(size)); // dirty it for the next round
            mem_free(block);
        }
    }
}

TEST(MemRealloc, NullBlockAndZeroSizeDoNothing)
{
    heap_seam::start();
    EXPECT_EQ(mem_realloc(nullptr, 0), nullptr);
    const heap_seam::record heap = heap_seam::stop();
    EXPECT_EQ(heap.calloc_calls, 0);
    EXPECT_EQ(heap.realloc_calls, 0);
}

TEST(MemRealloc, ZeroSizeReleasesTheBlock)
{
    void *block = mem_alloc(32);
    EXPECT_EQ(mem_realloc(block, 0), nullptr); // the leak checkers see it released
}

TEST(MemRealloc, NullBlockAllocatesLikeMemAlloc)
{
    heap_seam::start();
    void *block = mem_realloc(nullptr, 8);
    const heap_seam::record heap = heap_seam::stop();
    ASSERT_NE(block, nullptr);
    EXPECT_TRUE(all_zero(block, 8));
    EXPECT_EQ(heap.calloc_calls, 1);
    EXPECT_EQ(heap.realloc_calls, 0);
    mem_free(block);
}

TEST(MemRealloc, KeepsTheContentsUpToTheSmallerSize)
{
    unsigned char *block = static_cast<unsigned char *>(mem_alloc(4));
    for (unsigned char i = 0; i < 4; ++i)
        block[i] = static_cast<unsigned char>(i + 1);
    block = static_cast<unsigned char *>(mem_realloc(block, 1 << 16));
    EXPECT_EQ(block[0], 1);
    EXPECT_EQ(block[3], 4);
    block = static_cast<unsigned char *>(mem_realloc(block, 2));
    EXPECT_EQ(block[1], 2);
    mem_free(block);
}

TEST(MemFree, NullIsIgnored) { mem_free(nullptr); }

// How the process ends when a memory service cannot deliver.
struct failure_case {
    const char *what;
    void (*body)();
    const char *message;
};

std::ostream &operator<<(std::ostream &os, const failure_case &c) { return os << c.what; }

void refuse_then_alloc_48()
{
    heap_seam::refuse_calloc();
    mem_alloc(48);
}

void alloc_negative() { mem_alloc(-8); }

void refuse_then_realloc_null_block()
{
    heap_seam::refuse_calloc();
    mem_realloc(nullptr, 48);
}

// Held in static storage: the process ends before it could be released.
void *block_to_resize;

void refuse_then_resize()
{
    block_to_resize = mem_alloc(8);
    heap_seam::refuse_realloc();
    mem_realloc(block_to_resize, 64);
}

void resize_to_negative()
{
    block_to_resize = mem_alloc(8);
    mem_realloc(block_to_resize, -5);
}

int32_t length_sink;
int16_t type_sink;
double one_element[2] = {1.0, 2.0};

// 2^28 doubles is 2^31 bytes, one past the limit; the byte count must not wrap.
void real_block_one_past_limit()
{
    vec_magnitude(one_element, VT_REAL, 1 << 28, &length_sink, &type_sink);
}

// 2^27 complex results is 2^31 bytes.
void complex_block_one_past_limit()
{
    vec_times_j(one_element, VT_REAL, 1 << 27, &length_sink, &type_sink);
}

// The largest block that fits is asked of the heap (which refuses it here).
void real_block_at_limit()
{
    heap_seam::refuse_calloc();
    vec_magnitude(one_element, VT_REAL, (1 << 28) - 1, &length_sink, &type_sink);
}

void negative_length() { vec_phase(one_element, VT_COMPLEX, -3, &length_sink, &type_sink); }

void largest_length()
{
    vec_imag_part(one_element, VT_COMPLEX, INT32_MAX, &length_sink, &type_sink);
}

class MemoryFailure : public ::testing::TestWithParam<failure_case> {};

TEST_P(MemoryFailure, WritesItsLineToStandardErrorAndExitsWithOne)
{
    const failure_case &c = GetParam();
    const testchild::outcome end = testchild::run([&] {
        // The line goes to standard error even when error_stream points elsewhere.
        error_stream = stdout;
        c.body();
    });
    EXPECT_TRUE(end.exited);
    EXPECT_EQ(end.status, 1);
    EXPECT_EQ(end.err, c.message);
    EXPECT_EQ(end.out, "");
}

// clang-format off
const failure_case failure_cases[] = {
    {"heap refuses 48 bytes", refuse_then_alloc_48, "malloc: Internal Error: can't allocate 48 bytes. \n"},
    {"negative size", alloc_negative, "malloc: Internal Error: can't allocate -8 bytes. \n"},
    {"realloc of null block", refuse_then_realloc_null_block, "malloc: Internal Error: can't allocate 48 bytes. \n"},
    {"heap refuses a resize", refuse_then_resize, "realloc: Internal Error: can't allocate 64 bytes.\n"},
    {"resize to negative size", resize_to_negative, "realloc: Internal Error: can't allocate -5 bytes.\n"},
    {"real block one byte past the limit", real_block_one_past_limit, "malloc: Internal Error: can't allocate 2147483648 bytes. \n"},
    {"complex block one byte past the limit", complex_block_one_past_limit, "malloc: Internal Error: can't allocate 2147483648 bytes. \n"},
    {"block at the limit", real_block_at_limit, "malloc: Internal Error: can't allocate 2147483640 bytes. \n"},
    {"negative length", negative_length, "malloc: Internal Error: can't allocate -24 bytes. \n"},
    {"largest length", largest_length, "malloc: Internal Error: can't allocate 17179869176 bytes. \n"},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Lines, MemoryFailure, ::testing::ValuesIn(failure_cases));

} // namespace
