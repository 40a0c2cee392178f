/*
 * The pass over runs of short lines. The scan of a text looks at 256-byte
 * blocks and needs to stop at the first line that begins with 'S' (an 'S'
 * right after a line feed), or at the first block without a line feed, since
 * a line longer than a piece may start before it.
 *
 * There is one form per instruction-set level. The byte-at-a-time form is
 * the portable one and the reference the others are tested against;
 * pass_blocks runs the widest form the processor has, chosen on first use.
 */
#ifndef TOPICINDEXER_BLOCK_PASS_H
#define TOPICINDEXER_BLOCK_PASS_H

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

enum { BLOCK_SIZE = 256 };

/*
 * Looks at the blocks p[0..256), p[256..512), ... of p[0..n), each with the
 * byte after it (so only blocks that end at least one byte before n), and
 * returns, for the first block that holds either:
 *  - the position right after the first of its line feeds that is followed
 *    by 'S' (that following byte may be the one after the block), or
 *  - the start of the block, when it holds no line feed at all.
 * When no block holds either, it returns the end of the last block looked at.
 */
typedef size_t block_pass(const unsigned char *p, size_t n);

struct block_pass_level {
    const char *name;
    block_pass *pass;
};

/* The forms this processor can run, narrowest first: the byte-at-a-time form
   always, then SSE2, AVX2 and AVX-512BW as far as the processor (and the
   operating system) support them. Returns how many there are. */
size_t block_pass_levels(const struct block_pass_level **levels);

/* The widest form of block_pass_levels. */
size_t pass_blocks(const unsigned char *p, size_t n);

#ifdef __cplusplus
}
#endif

#endif /* TOPICINDEXER_BLOCK_PASS_H */
