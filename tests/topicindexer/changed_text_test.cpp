// A text that changes while it is read must not give an index: the records
// could point past its end or at other lines. Every read of the text passes
// through the fread below (the test program is linked with --wrap=fread), so
// a test changes the text at a chosen read, exactly, with a small buffer that
// makes a short text take many reads.
#include "files.h"
#include "index_model.h"
#include "support/child.h"

#include <index_file.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// The change to make, and after which read: the n-th (from 1), or with 0
// the read that meets the end of the text.
std::function<void()> change;
int change_after;
int reads;

} // namespace

extern "C" size_t __real_fread(void *data, size_t size, size_t count, FILE *file);

extern "C" size_t __wrap_fread(void *data, size_t size, size_t count, FILE *file)
{
    const size_t got = __real_fread(data, size, count, file);
    if (change && (++reads == change_after || (change_after == 0 && std::feof(file)))) {
        const std::function<void()> now = change;
        change = nullptr;
        now();
    }
    return got;
}

namespace {

using indexmodel::record;

// 40 lines of 50 bytes, every other one a topic: 2,000 bytes, which the
// smallest buffer takes in a few reads.
std::string text_of_topics()
{
    std::string text;
    for (int i = 0; i < 40; i++)
        text += (i % 2 == 0 ? "SUBJECT: " : "body line ") +
                std::string(i % 2 == 0 ? 40 : 39, 'a' + i % 26) + "\n";
    return text;
}

void truncate_to(off_t size) { ASSERT_EQ(truncate("t.txt", size), 0); }

void append(const std::string &bytes)
{
    const int fd = open("t.txt", O_WRONLY | O_APPEND);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    ASSERT_EQ(close(fd), 0);
}

// New bytes over the start, the size kept; the modification time is moved
// on by one nanosecond, so that a clock too coarse to tell two writes apart
// cannot hide the change from the test.
void rewrite_start()
{
    struct stat st {};
    ASSERT_EQ(stat("t.txt", &st), 0);
    const int fd = open("t.txt", O_WRONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(pwrite(fd, "SUBJECT: new\n", 13, 0), 13);
    timespec times[2] = {st.st_atim, st.st_mtim};
    times[1].tv_nsec = (times[1].tv_nsec + 1) % 1000000000;
    ASSERT_EQ(futimens(fd, times), 0);
    ASSERT_EQ(close(fd), 0);
}

// The same size and the same modification time as when it was opened, as
// when a write that set the time had begun before the open: only the bytes
// tell. `at` and `bytes` are written over what stood there.
void rewrite_keeping_time(off_t at, const std::string &bytes)
{
    struct stat st {};
    ASSERT_EQ(stat("t.txt", &st), 0);
    const int fd = open("t.txt", O_WRONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(pwrite(fd, bytes.data(), bytes.size(), at), static_cast<ssize_t>(bytes.size()));
    const timespec times[2] = {st.st_atim, st.st_mtim};
    ASSERT_EQ(futimens(fd, times), 0);
    ASSERT_EQ(close(fd), 0);
}

// A new file put in the text's place by a rename, as editors and sed -i
// save: the same bytes, so only the name's file tells.
void replace_by_rename()
{
    testfiles::write_file("t.new", text_of_topics());
    ASSERT_EQ(rename("t.new", "t.txt"), 0);
}

struct change_case {
    const char *what;
    int after; // the read after which the text changes; 0: at its end
    std::function<void()> make;
};

std::ostream &operator<<(std::ostream &os, const change_case &c) { return os << c.what; }

class ChangedText : public ::testing::TestWithParam<change_case> {
protected:
    testfiles::temp_folder folder;
};

// In a child, so that the report can be read back: exits 0 when the index
// was made.
testchild::outcome index_with_small_buffer()
{
    return testchild::run([] {
        std::vector<unsigned char> buffer(INDEX_MIN_BUFFER);
        std::exit(index_text_file_buffered("t.txt", buffer.data(), buffer.size()) ? 0 : 1);
    });
}

TEST_P(ChangedText, GivesNoIndex)
{
    const change_case &c = GetParam();
    testfiles::write_file("t.txt", text_of_topics());
    testfiles::write_file("t.idx", record("earlier", 0));
    change = c.make;
    change_after = c.after;
    reads = 0;
    const testchild::outcome end = index_with_small_buffer();
    change = nullptr;
    EXPECT_TRUE(end.exited);
    EXPECT_EQ(end.status, 1);
    EXPECT_EQ(end.err, "t.txt changed while it was read\n");
    EXPECT_FALSE(testfiles::exists("t.idx"));
    std::vector<std::string> left;
    for (const auto &entry : std::filesystem::directory_iterator("."))
        left.push_back(entry.path().filename().string());
    std::vector<std::string> want;
    if (testfiles::exists("t.txt"))
        want.push_back("t.txt");
    EXPECT_EQ(left, want); // no index, no temporary file
}

// clang-format off
const change_case change_cases[] = {
    {"cut short after the first read", 1, [] { truncate_to(1500); }},
    {"cut to what was read", 1, [] { truncate_to(INDEX_MIN_BUFFER); }},
    {"emptied at the end", 0, [] { truncate_to(0); }},
    {"grown after the first read", 1, [] { append("SUBJECT: more\n"); }},
    {"grown at the end", 0, [] { append("SUBJECT: more\n"); }},
    {"rewritten in place, same size", 1, [] { rewrite_start(); }},
    {"rewritten in place at the end", 0, [] { rewrite_start(); }},
    // Topic lines already read: the record of the first (a subject, then
    // the prefix) and of the last (at the end) is no longer the text's.
    {"a subject rewritten, time kept", 1, [] { rewrite_keeping_time(9, "zzz"); }},
    {"a prefix rewritten, time kept", 1, [] { rewrite_keeping_time(0, "subject: "); }},
    {"the last subject rewritten at the end, time kept", 0, [] { rewrite_keeping_time(1909, "z"); }},
    {"replaced by a rename", 1, [] { replace_by_rename(); }},
    {"replaced by a rename at the end", 0, [] { replace_by_rename(); }},
    {"removed", 1, [] { ASSERT_EQ(unlink("t.txt"), 0); }},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Reads, ChangedText, ::testing::ValuesIn(change_cases));

// The same reads with nothing changed give the index, so the cases above
// fail for the change alone.
TEST(UnchangedText, GivesItsIndex)
{
    testfiles::temp_folder folder;
    const std::string text = text_of_topics();
    testfiles::write_file("t.txt", text);
    change = [] {};
    change_after = 0;
    reads = 0;
    const testchild::outcome end = index_with_small_buffer();
    change = nullptr;
    EXPECT_TRUE(end.exited);
    EXPECT_EQ(end.status, 0);
    EXPECT_EQ(end.err, "");
    EXPECT_EQ(testfiles::read_file("t.idx"), indexmodel::expected_index(text));
}

} // namespace
