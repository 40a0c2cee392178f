// The index reader in process: what it opens it closes, on every path, a
// failed write comes back with its own error, and the check of an index
// reads its text once.
#include "files.h"
#include "index_model.h"

#include <index_reader.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <string>

namespace {

using indexmodel::record;
using testfiles::write_file;

// Counts the entries of /proc/self/fd. The iterator's own open directory is among them, so the
// number is too high by the same amount on each call: only the difference between two calls means
// something.
std::size_t open_descriptors()
{
    std::size_t n = 0;
    for (const auto &entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        (void)entry;
        n++;
    }
    return n;
}

// "Intro\n" takes 6 bytes, so Alpha's line starts at 6; its 15 bytes and the 5 of "Text\n" put
// Beta's at 26. The records written in SetUp rely on these offsets.
const std::string example = "Intro\nSUBJECT: Alpha\nText\nSUBJECT: Beta\n";

class Reader : public ::testing::Test {
protected:
    void SetUp() override
    {
        write_file("ok.txt", example);
        write_file("ok.idx", record("Alpha", 6) + record("Beta", 26));
        write_file("short.txt", example);
        // 68 + 1 = 69 bytes, not a whole number of records.
        write_file("short.idx", record("Alpha", 6) + "x");
        write_file("bad.txt", example);
        // The first record is right and the second points one byte into Beta's line, so a lookup
        // has to get past a good record to fail.
        write_file("bad.idx", record("Alpha", 6) + record("Beta", 27));
        write_file("noindex.txt", example);
        write_file("dirindex.txt", example);
        std::filesystem::create_directory("dirindex.idx");
        std::filesystem::create_directory("dirtext.txt");
        write_file("notes", example);
        // The stream brings diag_text and diag_size up to date only when it is flushed or closed,
        // so a test must call fflush before it looks at them.
        diag = open_memstream(&diag_text, &diag_size);
        out = std::fopen("/dev/null", "w");
        ASSERT_NE(diag, nullptr);
        ASSERT_NE(out, nullptr);
    }
    void TearDown() override
    {
        std::fclose(diag);
        // Freed only after fclose, which may still move the buffer and set diag_text anew.
        std::free(diag_text);
        std::fclose(out);
    }

    testfiles::temp_folder folder;
    char *diag_text = nullptr;
    std::size_t diag_size = 0;
    FILE *diag = nullptr;
    FILE *out = nullptr;
};

TEST_F(Reader, ClosesWhatItOpensOnEveryPath)
{
    const struct {
        const char *name;
        topic_match match;
        const char *subject;
        lookup_status want;
    } cases[] = {
        {"ok.txt", TOPIC_LIST, "", LOOKUP_DONE},
        {"ok.txt", TOPIC_EXACT, "Beta", LOOKUP_DONE},
        {"ok.txt", TOPIC_PREFIX, "Gamma", LOOKUP_NOT_FOUND},
        {"short.txt", TOPIC_LIST, "", LOOKUP_FAILED},
        {"bad.txt", TOPIC_EXACT, "Alpha", LOOKUP_FAILED},
        {"noindex.txt", TOPIC_LIST, "", LOOKUP_FAILED},
        {"dirindex.txt", TOPIC_LIST, "", LOOKUP_FAILED},
        {"dirtext.txt", TOPIC_LIST, "", LOOKUP_FAILED},
        {"notes", TOPIC_LIST, "", LOOKUP_FAILED},
        {"missing.txt", TOPIC_LIST, "", LOOKUP_FAILED},
    };
    for (const auto &c : cases) {
        // Counted afresh for each case, so a descriptor left open by one is not blamed on the
        // next. The fixture's own streams are open in both counts.
        const std::size_t before = open_descriptors();
        // The query only points into this string, so it has to live until the lookup returns.
        const std::string subject = c.subject;
        const topic_query query = {c.match, reinterpret_cast<const unsigned char *>(subject.data()),
                                   subject.size()};
        EXPECT_EQ(topic_lookup_file(c.name, &query, out, diag), c.want) << c.name;
        EXPECT_EQ(open_descriptors(), before) << c.name;
    }
}

// Unbuffered, the first write to a full device fails: the lookup stops with
// the write's error in errno, after closing its files.
TEST_F(Reader, FailedWriteKeepsItsError)
{
    FILE *full = std::fopen("/dev/full", "w");
    ASSERT_NE(full, nullptr);
    // With a buffer, so short an output would be accepted and the error would surface only at a
    // flush or at fclose.
    std::setvbuf(full, nullptr, _IONBF, 0);
    for (topic_match match : {TOPIC_LIST, TOPIC_EXACT}) {
        const topic_query query = {match, reinterpret_cast<const unsigned char *>("Alpha"), 5};
        const std::size_t before = open_descriptors();
        // Cleared so that ENOSPC from the previous round cannot pass for this one's.
        errno = 0;
        EXPECT_EQ(topic_lookup_file("ok.txt", &query, full, diag), LOOKUP_OUTPUT_FAILED);
        EXPECT_EQ(errno, ENOSPC);
        EXPECT_EQ(open_descriptors(), before);
    }
    std::fclose(full);
    std::fflush(diag);
    EXPECT_EQ(diag_size, 0u) << "the caller reports a failed write";
}

// A text in memory read through a stream that counts the bytes handed out.
struct counted_text {
    std::string bytes;
    std::size_t at = 0;
    // Grows with each read and is not taken back by a seek, so bytes read twice count twice.
    std::size_t read = 0;
};

ssize_t counted_read(void *cookie, char *buffer, std::size_t size)
{
    counted_text &t = *static_cast<counted_text *>(cookie);
    // The inner min keeps the subtraction from wrapping when a seek went past the end: with 10
    // bytes and at = 12 it gives 10 - 10 = 0, which stdio takes as end of file.
    const std::size_t n = std::min(size, t.bytes.size() - std::min(t.at, t.bytes.size()));
    std::copy_n(t.bytes.data() + t.at, n, buffer);
    t.at += n;
    t.read += n;
    return static_cast<ssize_t>(n);
}

int counted_seek(void *cookie, off64_t *offset, int whence)
{
    counted_text &t = *static_cast<counted_text *>(cookie);
    const off64_t base = whence == SEEK_SET   ? 0
                         : whence == SEEK_CUR ? static_cast<off64_t>(t.at)
                                              : static_cast<off64_t>(t.bytes.size());
    // A position before the start is refused and the old one kept.
    if (base + *offset < 0)
        return -1;
    t.at = static_cast<std::size_t>(base + *offset);
    *offset = static_cast<off64_t>(t.at);
    return 0;
}

// 4,000 topics on one line of 2 MB (each a piece of 511 bytes that begins
// with the prefix), and a few lines more: listing them reads the text once,
// not back to the line's start for every record.
TEST_F(Reader, CheckReadsTheTextOnce)
{
    counted_text text;
    for (int i = 0; i < 4000; i++) {
        std::string piece = "SUBJECT: " + std::to_string(i) + " ";
        // Piece i starts at i * 511, the last of the 4,000 at 2,043,489.
        piece.resize(511, 'x');
        text.bytes += piece;
    }
    text.bytes += "\nbody\nSUBJECT: last\n";
    std::string index = indexmodel::expected_index(text.bytes);
    ASSERT_EQ(index.size(), 4001u * 68);
    // Without a close function, fclose leaves the counted text alone.
    FILE *text_stream = fopencookie(&text, "r", {counted_read, nullptr, counted_seek, nullptr});
    FILE *index_stream = fmemopen(index.data(), index.size(), "r");
    ASSERT_NE(text_stream, nullptr);
    ASSERT_NE(index_stream, nullptr);
    const topic_files files = {index_stream, "t.idx", text_stream, "t.txt"};
    const topic_query list = {TOPIC_LIST, nullptr, 0};
    EXPECT_EQ(topic_lookup(&files, &list, out, diag), LOOKUP_DONE);
    // Going back to the line's start for each record would read about 4 GB in total; the 65,536
    // bytes leave room for some buffered rereading.
    EXPECT_LE(text.read, text.bytes.size() + 65536)
        << "bytes read of a text of " << text.bytes.size();
    std::fclose(text_stream);
    std::fclose(index_stream);
    std::fflush(diag);
    EXPECT_EQ(diag_size, 0u);
}

} // namespace
