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
        for (std::size_t capacity : {std::size_t{INDEX_MIN_BUFFER}, std::size_t{1500}, std::size_t{4096},
                                     std::size_t{65537}}) {
            std::vector<unsigned char> buffer(capacity);
            ASSERT_TRUE(index_text_file_buffered("t.txt", buffer.data(), capacity));
            ASSERT_EQ(testfiles::read_file("t.idx"), want) << "seed " << seed << ", buffer " << capacity;
        }
    }
}

} // namespace
