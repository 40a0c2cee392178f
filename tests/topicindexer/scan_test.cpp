// The indexer's scan with small read buffers, so that short texts cross many
// refills: the pieces, the pass over plain lines and the records must not
// depend on where a buffer ends.
#include "files.h"
#include "index_model.h"

#include <index_file.h>

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(Scan, AnyBufferSizeGivesTheSameIndex)
{
    testfiles::temp_folder folder;
    for (uint32_t seed = 1; seed <= 12; seed++) {
        const std::string text = indexmodel::random_text(seed, 60000);
        testfiles::write_file("t.txt", text);
        const std::string want = indexmodel::expected_index(text);
        for (std::size_t capacity : {std::size_t{INDEX_MIN_BUFFER}, std::size_t{1500},
                                     std::size_t{4096}, std::size_t{65537}}) {
            std::vector<unsigned char> buffer(capacity);
            ASSERT_TRUE(index_text_file_buffered("t.txt", buffer.data(), capacity));
            ASSERT_EQ(testfiles::read_file("t.idx"), want)
                << "seed " << seed << ", buffer " << capacity;
        }
    }
}

} // namespace

// The pass over plain lines gives up at the start of a line that may be
// longer than a piece: 511 bytes without a line feed always cover a whole
// 256-byte block. Lines just past a piece, at every position against the
// blocks, each with a topic piece that only the exact cut finds, followed by
// enough short lines that the pass runs on past them.
TEST(Scan, LongLinesAtEveryBlockPosition)
{
    testfiles::temp_folder folder;
    std::string tail;
    for (int i = 0; i < 60; i++)
        tail += "short line\n";
    for (int lead = 0; lead <= 300; lead++) {
        for (int extra = 0; extra <= 64; extra += 8) {
            std::string text =
                lead == 0 ? "" : std::string(static_cast<std::size_t>(lead - 1), 'a') + "\n";
            text += std::string(511, 'x') +
                    "SUBJECT: " + std::string(static_cast<std::size_t>(extra), 'p') + "\n";
            text += tail;
            testfiles::write_file("t.txt", text);
            ASSERT_TRUE(index_text_file("t.txt"));
            ASSERT_EQ(testfiles::read_file("t.idx"), indexmodel::expected_index(text))
                << "line at " << lead << ", " << extra << " characters after the prefix";
        }
    }
}
