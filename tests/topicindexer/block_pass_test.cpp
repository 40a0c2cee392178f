// Every form of the block pass this processor runs against the
// byte-at-a-time form: on texts with one line feed anywhere (followed by 'S'
// or not), on blocks without any line feed, and on random texts rich in the
// two bytes that matter, with line feeds from dense to rare and every length
// around the block ends.
#include <block_pass.h>

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

namespace {

struct levels {
    const block_pass_level *list;
    std::size_t count;
    levels() : count(block_pass_levels(&list)) {}
};

// Every level on p[0..n) gives what the first (byte-at-a-time) one gives.
void expect_levels_agree(const levels &all, const unsigned char *p, std::size_t n)
{
    const std::size_t want = all.list[0].pass(p, n);
    for (std::size_t l = 1; l < all.count; l++)
        ASSERT_EQ(all.list[l].pass(p, n), want) << all.list[l].name << " on " << n << " bytes";
}

TEST(BlockPass, LevelsOfThisProcessor)
{
    const levels all;
    ASSERT_GE(all.count, 1u);
    EXPECT_STREQ(all.list[0].name, "scalar");
    std::string names;
    for (std::size_t l = 0; l < all.count; l++)
        names += std::string(" ") + all.list[l].name;
    std::printf("block pass levels:%s\n", names.c_str());
    // The widest level is the one the scan uses.
    std::vector<unsigned char> text(4 * BLOCK_SIZE + 1, 'x');
    text[700] = '\n';
    text[701] = 'S';
    EXPECT_EQ(pass_blocks(text.data(), text.size()), 0u); // the first block has no line feed
    std::memset(text.data(), '\n', 600);
    EXPECT_EQ(pass_blocks(text.data(), text.size()), 701u);
}

TEST(BlockPass, OneLineFeedAnywhere)
{
    const levels all;
    // Four blocks and the byte after them, the line feeds of all blocks but
    // the one under test in their last byte, so that only that block decides.
    std::vector<unsigned char> text(4 * BLOCK_SIZE + 1);
    for (std::size_t feed = 0; feed < 4 * BLOCK_SIZE; feed++) {
        const std::size_t block = feed / BLOCK_SIZE;
        for (unsigned char after : {'S', 's', 'x'}) {
            std::memset(text.data(), 'x', text.size());
            for (std::size_t b = 0; b < 4; b++)
                if (b != block)
                    text[b * BLOCK_SIZE + BLOCK_SIZE - 1] = '\n';
            text[feed] = '\n';
            text[feed + 1] = after;
            for (std::size_t n : {text.size(), text.size() - 1, std::size_t{BLOCK_SIZE}})
                expect_levels_agree(all, text.data(), n);
            const std::size_t want = after == 'S' ? feed + 1 : 4 * BLOCK_SIZE;
            for (std::size_t l = 0; l < all.count; l++)
                ASSERT_EQ(all.list[l].pass(text.data(), text.size()), want)
                    << all.list[l].name << ", line feed at " << feed << " before " << after;
        }
    }
}

TEST(BlockPass, BlockWithoutLineFeed)
{
    const levels all;
    // Lines of 16 bytes (no line feed at a block's end), then one block of
    // 'S' without a line feed: the pass stops at its start, also when the
    // byte after it, which belongs to the next block, is a line feed. Too
    // few bytes for a block: no block is looked at.
    std::vector<unsigned char> text(6 * BLOCK_SIZE + 1, 'a');
    for (std::size_t i = 14; i < text.size(); i += 16)
        text[i] = '\n';
    std::memset(text.data() + 3 * BLOCK_SIZE, 'S', BLOCK_SIZE);
    text[4 * BLOCK_SIZE] = '\n';
    for (std::size_t l = 0; l < all.count; l++) {
        EXPECT_EQ(all.list[l].pass(text.data(), text.size()), 3u * BLOCK_SIZE) << all.list[l].name;
        EXPECT_EQ(all.list[l].pass(text.data(), BLOCK_SIZE), 0u) << all.list[l].name;
        EXPECT_EQ(all.list[l].pass(text.data(), 3 * BLOCK_SIZE), 2u * BLOCK_SIZE)
            << all.list[l].name;
    }
    // A line feed in the block's last byte, followed by 'S' in the next.
    text[4 * BLOCK_SIZE - 1] = '\n';
    text[4 * BLOCK_SIZE] = 'S';
    for (std::size_t l = 0; l < all.count; l++)
        EXPECT_EQ(all.list[l].pass(text.data(), text.size()), 4u * BLOCK_SIZE) << all.list[l].name;
}

TEST(BlockPass, RandomTexts)
{
    const levels all;
    std::mt19937 rng(20261220);
    const unsigned char alphabet[] = {'\n', 'S', 'a', '\0', 0xff, 'S' | 0x80, '\n' | 0x80};
    std::vector<unsigned char> text(8 * BLOCK_SIZE + 1);
    for (int round = 0; round < 40000; round++) {
        // Vary how dense the line feeds are, so that every outcome occurs.
        const unsigned spread = 2 + rng() % 1200;
        for (unsigned char &b : text) {
            const unsigned pick = rng() % spread;
            b = pick < sizeof alphabet ? alphabet[pick] : 'a';
        }
        const std::size_t n = rng() % (text.size() + 1);
        expect_levels_agree(all, text.data(), n);
        expect_levels_agree(all, text.data() + 1, n == 0 ? 0 : n - 1); // unaligned
    }
}

} // namespace
