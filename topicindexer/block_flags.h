/*
 * What a 256-byte block holds, in two bits: the scan that passes over lines
 * without topics looks at 256 bytes at a time and only needs to know whether
 * a line ends in the block and whether a line that begins with 'S' starts
 * right after one of those ends. Inline, since the scan calls it for every
 * block.
 */
#ifndef TOPICINDEXER_BLOCK_FLAGS_H
#define TOPICINDEXER_BLOCK_FLAGS_H

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

enum {
    BLOCK_SIZE = 256,
    BLOCK_HAS_FEED = 1,   /* some block[k] == '\n', k in 0..255 */
    BLOCK_HAS_S_START = 2 /* some block[k] == '\n' with block[k + 1] == 'S' */
};

/* The flags of block[0..255], reading block[256] too, one byte at a time: the
   portable form and the reference the vector form is tested against. */
static inline unsigned block_flags_scalar(const unsigned char *block)
{
    unsigned flags = 0;
    for (int k = 0; k < BLOCK_SIZE; k++) {
        if (block[k] == '\n') {
            flags |= BLOCK_HAS_FEED;
            if (block[k + 1] == 'S')
                flags |= BLOCK_HAS_S_START;
        }
    }
    return flags;
}

/* The same flags, with SSE2 where the target has it (every x86-64). */
static inline unsigned block_flags(const unsigned char *block)
{
#if defined(__SSE2__)
    const __m128i feed = _mm_set1_epi8('\n');
    const __m128i s = _mm_set1_epi8('S');
    __m128i feeds = _mm_setzero_si128();
    __m128i s_starts = _mm_setzero_si128();
    for (int part = 0; part < BLOCK_SIZE; part += 16) {
        const __m128i here = _mm_loadu_si128((const __m128i *)(const void *)(block + part));
        const __m128i next = _mm_loadu_si128((const __m128i *)(const void *)(block + part + 1));
        const __m128i is_feed = _mm_cmpeq_epi8(here, feed);
        feeds = _mm_or_si128(feeds, is_feed);
        s_starts = _mm_or_si128(s_starts, _mm_and_si128(is_feed, _mm_cmpeq_epi8(next, s)));
    }
    return (_mm_movemask_epi8(feeds) != 0 ? BLOCK_HAS_FEED : 0u) |
           (_mm_movemask_epi8(s_starts) != 0 ? BLOCK_HAS_S_START : 0u);
#else
    return block_flags_scalar(block);
#endif
}

/* Where the first line that begins with 'S' starts after a line feed in
   block[0..255] (block[256] included), for a block whose flags say there is
   one; one byte at a time. */
static inline int first_s_start_scalar(const unsigned char *block)
{
    int k = 0;
    while (!(block[k] == '\n' && block[k + 1] == 'S'))
        k++;
    return k + 1;
}

/* The same position, with SSE2 where the target has it. */
static inline int first_s_start(const unsigned char *block)
{
#if defined(__SSE2__)
    const __m128i feed = _mm_set1_epi8('\n');
    const __m128i s = _mm_set1_epi8('S');
    for (int part = 0;; part += 16) {
        const __m128i here = _mm_loadu_si128((const __m128i *)(const void *)(block + part));
        const __m128i next = _mm_loadu_si128((const __m128i *)(const void *)(block + part + 1));
        const int bits = _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(here, feed), _mm_cmpeq_epi8(next, s)));
        if (bits != 0)
            return part + __builtin_ctz((unsigned)bits) + 1;
    }
#else
    return first_s_start_scalar(block);
#endif
}

#endif /* TOPICINDEXER_BLOCK_FLAGS_H */
