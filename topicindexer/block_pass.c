/*
 * The forms of the block pass. Each looks at one block at a time and tells
 * where the pass stops in it: at the position after the first line feed
 * followed by 'S' (1 to 256), at the block's start when it has no line feed
 * (0), or not at all (GO_ON). The wider forms are compiled for their own
 * instruction set with a target attribute, so the program itself keeps to
 * the baseline and runs on any x86-64.
 */
#include "block_pass.h"

enum { GO_ON = -1 };

/* The pass itself, the same at every level: inlined into each form, with
   the level's block test inlined in turn. */
static inline __attribute__((always_inline)) size_t
pass_with(int (*block_stop)(const unsigned char *), const unsigned char *p, size_t n)
{
    size_t i = 0;
    for (; i + BLOCK_SIZE + 1 <= n; i += BLOCK_SIZE) {
        const int stop = block_stop(p + i);
        if (stop != GO_ON)
            return i + (size_t)stop;
    }
    return i;
}

static int block_stop_scalar(const unsigned char *block)
{
    int has_feed = 0;
    for (int k = 0; k < BLOCK_SIZE; k++) {
        if (block[k] == '\n') {
            if (block[k + 1] == 'S')
                return k + 1;
            has_feed = 1;
        }
    }
    return has_feed ? GO_ON : 0;
}

static size_t pass_blocks_scalar(const unsigned char *p, size_t n)
{
    return pass_with(block_stop_scalar, p, n);
}

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>

#define HAVE_VECTOR_FORMS 1

/* SSE2, which every x86-64 has. Most blocks hold no 'S' at all, and for
   them each 16-byte part is loaded once and compared with a line feed and
   with 'S'. Only a block with a line feed and an 'S' in it or right after it
   is looked at exactly, each line feed against the byte after it. */
static int block_stop_sse2(const unsigned char *block)
{
    const __m128i feed = _mm_set1_epi8('\n');
    const __m128i s = _mm_set1_epi8('S');
    __m128i feeds = _mm_setzero_si128();
    __m128i esses = _mm_setzero_si128();
#pragma GCC unroll 16
    for (int part = 0; part < BLOCK_SIZE; part += 16) {
        const __m128i bytes = _mm_loadu_si128((const __m128i *)(const void *)(block + part));
        feeds = _mm_or_si128(feeds, _mm_cmpeq_epi8(bytes, feed));
        esses = _mm_or_si128(esses, _mm_cmpeq_epi8(bytes, s));
    }
    const int has_feed = _mm_movemask_epi8(feeds) != 0;
    if (has_feed && (_mm_movemask_epi8(esses) != 0 || block[BLOCK_SIZE] == 'S')) {
        for (int part = 0; part < BLOCK_SIZE; part += 16) {
            const __m128i here = _mm_loadu_si128((const __m128i *)(const void *)(block + part));
            const __m128i next = _mm_loadu_si128((const __m128i *)(const void *)(block + part + 1));
            const int bits = _mm_movemask_epi8(
                _mm_and_si128(_mm_cmpeq_epi8(here, feed), _mm_cmpeq_epi8(next, s)));
            if (bits != 0)
                return part + __builtin_ctz((unsigned)bits) + 1;
        }
    }
    return has_feed ? GO_ON : 0;
}

static size_t pass_blocks_sse2(const unsigned char *p, size_t n)
{
    return pass_with(block_stop_sse2, p, n);
}

/* AVX2: as SSE2, 32 bytes at a time. */
__attribute__((target("avx2"))) static int block_stop_avx2(const unsigned char *block)
{
    const __m256i feed = _mm256_set1_epi8('\n');
    const __m256i s = _mm256_set1_epi8('S');
    __m256i feeds = _mm256_setzero_si256();
    __m256i esses = _mm256_setzero_si256();
#pragma GCC unroll 8
    for (int part = 0; part < BLOCK_SIZE; part += 32) {
        const __m256i bytes = _mm256_loadu_si256((const __m256i *)(const void *)(block + part));
        feeds = _mm256_or_si256(feeds, _mm256_cmpeq_epi8(bytes, feed));
        esses = _mm256_or_si256(esses, _mm256_cmpeq_epi8(bytes, s));
    }
    const int has_feed = !_mm256_testz_si256(feeds, feeds);
    if (has_feed && (!_mm256_testz_si256(esses, esses) || block[BLOCK_SIZE] == 'S')) {
        for (int part = 0; part < BLOCK_SIZE; part += 32) {
            const __m256i here = _mm256_loadu_si256((const __m256i *)(const void *)(block + part));
            const __m256i next =
                _mm256_loadu_si256((const __m256i *)(const void *)(block + part + 1));
            const unsigned bits = (unsigned)_mm256_movemask_epi8(
                _mm256_and_si256(_mm256_cmpeq_epi8(here, feed), _mm256_cmpeq_epi8(next, s)));
            if (bits != 0)
                return part + __builtin_ctz(bits) + 1;
        }
    }
    return has_feed ? GO_ON : 0;
}

__attribute__((target("avx2"))) static size_t pass_blocks_avx2(const unsigned char *p, size_t n)
{
    return pass_with(block_stop_avx2, p, n);
}

/* AVX-512BW. Most blocks hold no 'S' at all, and for them each 64-byte part
   is loaded once: a line feed or an 'S' shows as a zero in the least of the
   bytes xor-ed with it. Only a block with a line feed and an 'S' in it or
   right after it is looked at exactly, with the comparison with 'S' made
   only where the byte before is a line feed. */
__attribute__((target("avx512bw"))) static int block_stop_avx512(const unsigned char *block)
{
    const __m512i feed = _mm512_set1_epi8('\n');
    const __m512i s = _mm512_set1_epi8('S');
    __m512i least_feed = _mm512_set1_epi8(-1);
    __m512i least_s = least_feed;
#pragma GCC unroll 4
    for (int part = 0; part < BLOCK_SIZE; part += 64) {
        const __m512i bytes = _mm512_loadu_si512(block + part);
        least_feed = _mm512_min_epu8(least_feed, _mm512_xor_si512(bytes, feed));
        least_s = _mm512_min_epu8(least_s, _mm512_xor_si512(bytes, s));
    }
    const int has_feed = _mm512_testn_epi8_mask(least_feed, least_feed) != 0;
    if (has_feed && (_mm512_testn_epi8_mask(least_s, least_s) != 0 || block[BLOCK_SIZE] == 'S')) {
        for (int part = 0; part < BLOCK_SIZE; part += 64) {
            const __mmask64 is_feed =
                _mm512_cmpeq_epi8_mask(_mm512_loadu_si512(block + part), feed);
            const __mmask64 starts =
                _mm512_mask_cmpeq_epi8_mask(is_feed, _mm512_loadu_si512(block + part + 1), s);
            if (starts != 0)
                return part + __builtin_ctzll(starts) + 1;
        }
    }
    return has_feed ? GO_ON : 0;
}

__attribute__((target("avx512bw"))) static size_t pass_blocks_avx512(const unsigned char *p,
                                                                     size_t n)
{
    return pass_with(block_stop_avx512, p, n);
}
#endif

static const struct block_pass_level all_levels[] = {
    {"scalar", pass_blocks_scalar},
#ifdef HAVE_VECTOR_FORMS
    {"sse2", pass_blocks_sse2},
    {"avx2", pass_blocks_avx2},
    {"avx512bw", pass_blocks_avx512},
#endif
};

size_t block_pass_levels(const struct block_pass_level **levels)
{
    *levels = all_levels;
#ifdef HAVE_VECTOR_FORMS
    __builtin_cpu_init();
    if (!__builtin_cpu_supports("avx2"))
        return 2;
    return __builtin_cpu_supports("avx512bw") ? 4 : 3;
#else
    return 1;
#endif
}

size_t pass_blocks(const unsigned char *p, size_t n)
{
    static block_pass *widest;
    if (widest == NULL) {
        const struct block_pass_level *levels;
        const size_t count = block_pass_levels(&levels);
        widest = levels[count - 1].pass;
    }
    return widest(p, n);
}
