// The vector form of the block scan against its byte-at-a-time twin, on
// every single-line-feed block and on random blocks rich in the two bytes
// that matter, with line feeds from dense to rare.
#include <block_flags.h>

#include <gtest/gtest.h>

#include <cstring>
#include <random>

namespace {

void expect_twins_agree(const unsigned char *block)
{
    const unsigned flags = block_flags(block);
    ASSERT_EQ(flags, block_flags_scalar(block));
    if (flags & BLOCK_HAS_S_START)
        ASSERT_EQ(first_s_start(block), first_s_start_scalar(block));
}

TEST(BlockFlags, OneLineFeedAnywhere)
{
    unsigned char block[BLOCK_SIZE + 1];
    for (int feed = 0; feed < BLOCK_SIZE; feed++) {
        for (unsigned char after : {'S', 's', 'x'}) {
            std::memset(block, 'x', sizeof block);
            block[feed] = '\n';
            block[feed + 1] = after;
            expect_twins_agree(block);
            EXPECT_EQ(block_flags(block), after == 'S' ? BLOCK_HAS_FEED | BLOCK_HAS_S_START : BLOCK_HAS_FEED)
                << "line feed at " << feed;
            if (after == 'S')
                EXPECT_EQ(first_s_start(block), feed + 1);
        }
    }
    // 'S' with no line feed before it, and a line feed in the byte after the
    // block, which belongs to the next one.
    std::memset(block, 'S', sizeof block);
    block[BLOCK_SIZE] = '\n';
    EXPECT_EQ(block_flags(block), 0u);
    EXPECT_EQ(block_flags_scalar(block), 0u);
}

TEST(BlockFlags, RandomBlocks)
{
    std::mt19937 rng(20261220);
    const unsigned char alphabet[] = {'\n', 'S', 'a', '\0', 0xff, 'S' | 0x80, '\n' | 0x80};
    unsigned char block[BLOCK_SIZE + 1];
    for (int round = 0; round < 200000; round++) {
        // Vary how dense the line feeds are, so all flag combinations occur.
        const unsigned spread = 2 + rng() % 400;
        for (unsigned char &b : block) {
            const unsigned pick = rng() % spread;
            b = pick < sizeof alphabet ? alphabet[pick] : 'a';
        }
        expect_twins_agree(block);
    }
}

} // namespace
