// A text that changes while it is read must not give an index: the records
// could point past its end or at other lines. Every read of the text passes
// through the fread below (the test program is linked with --wrap=fread), so
// a test changes the text at a chosen read, exactly, with a small buffer that
// makes a short text take many reads. A text that is mapped is not read: its
// tests change it at a chosen write of the index (--wrap=write), which the
// writer makes every 1,024 records during the scan and once at its end.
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
// the read that meets the end of the text; or, with change_at_write, after
// the n-th write.
std::function<void()> change;
int change_after;
bool change_at_write;
int reads, writes;

void make_change()
{
    const std::function<void()> now = change;
    change = nullptr;
    now();
}

} // namespace

extern "C" size_t __real_fread(void *data, size_t size, size_t count, FILE *file);
extern "C" ssize_t __real_write(int fd, const void *data, size_t n);

extern "C" size_t __wrap_fread(void *data, size_t size, size_t count, FILE *file)
{
    const size_t got = __real_fread(data, size, count, file);
    ++reads;
    if (change && !change_at_write &&
        (reads == change_after || (change_after == 0 && std::feof(file))))
        make_change();
    return got;
}

extern "C" ssize_t __wrap_write(int fd, const void *data, size_t n)
{
    const ssize_t done = __real_write(fd, data, n);
    if (change && change_at_write && ++writes == change_after)
        make_change();
    return done;
}

namespace {

using indexmodel::record;

// Lines of 50 bytes, every other one a topic. 40 lines are 2,000 bytes,
// which the smallest buffer takes in a few reads.
std::string text_of_topics(int lines = 40)
{
    std::string text;
    for (int i = 0; i < lines; i++)
        text += (i % 2 == 0 ? "SUBJECT: " : "body line ") +
                std::string(i % 2 == 0 ? 40 : 39, 'a' + i % 26) + "\n";
    return text;
}

// 1,500 topics in 150,000 bytes, for a mapped text: the first write of the
// index comes after 1,024 of them, two fifths of the text before the scan's
// end (a text cut short there then has pages still to scan past its end);
// the second at the end of the scan, before the check.
const int mapped_lines = 3000;
const int write_in_scan = 1;
const int write_at_end = 2;

// What the test wrote as the text, for a copy put in its place.
std::string text_now;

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
    testfiles::write_file("t.new", text_now);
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
// was made, 1 when not.
testchild::outcome index_with_small_buffer()
{
    return testchild::run([] {
        std::vector<unsigned char> buffer(INDEX_MIN_BUFFER);
        std::exit(index_text_file_buffered("t.txt", buffer.data(), buffer.size()) ? 0 : 1);
    });
}

// The same through the program's own entry point, with 2 added to the exit
// status when the text was read rather than mapped.
const int was_read = 2;
testchild::outcome index_as_the_program()
{
    return testchild::run(
        [] { std::exit((index_text_file("t.txt") ? 0 : 1) + (reads > 0 ? was_read : 0)); });
}

// Writes the text and an earlier index, and sets the change to make.
void prepare(const std::string &text, const change_case &c, bool at_write)
{
    text_now = text;
    testfiles::write_file("t.txt", text);
    testfiles::write_file("t.idx", record("earlier", 0));
    change = c.make;
    change_after = c.after;
    change_at_write = at_write;
    reads = 0;
    writes = 0;
}

void expect_changed(const testchild::outcome &end)
{
    change = nullptr;
    EXPECT_TRUE(end.exited) << "signal " << end.status;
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

TEST_P(ChangedText, GivesNoIndex)
{
    prepare(text_of_topics(), GetParam(), false);
    expect_changed(index_with_small_buffer());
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

// A mapped text changed during its scan or at its end, before the check.
// Cut short under the mapping, its pages past the new end give SIGBUS: in
// the scan, or in the check when the scan was through.
class ChangedMappedText : public ChangedText {};

TEST_P(ChangedMappedText, GivesNoIndex)
{
    prepare(text_of_topics(mapped_lines), GetParam(), true);
    expect_changed(index_as_the_program()); // exit status 1: never read
}

// clang-format off
const change_case mapped_change_cases[] = {
    {"cut short during the scan", write_in_scan, [] { truncate_to(1500); }},
    {"cut short at the end", write_at_end, [] { truncate_to(1500); }},
    {"emptied at the end", write_at_end, [] { truncate_to(0); }},
    {"grown during the scan", write_in_scan, [] { append("SUBJECT: more\n"); }},
    {"grown at the end", write_at_end, [] { append("SUBJECT: more\n"); }},
    {"rewritten in place during the scan", write_in_scan, [] { rewrite_start(); }},
    {"a subject rewritten during the scan, time kept", write_in_scan,
     [] { rewrite_keeping_time(9, "zzz"); }},
    {"the last subject rewritten at the end, time kept", write_at_end,
     [] { rewrite_keeping_time((mapped_lines - 2) * 50 + 9, "z"); }},
    {"replaced by a rename during the scan", write_in_scan, [] { replace_by_rename(); }},
    {"replaced by a rename at the end", write_at_end, [] { replace_by_rename(); }},
    {"removed during the scan", write_in_scan, [] { ASSERT_EQ(unlink("t.txt"), 0); }},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Mapping, ChangedMappedText, ::testing::ValuesIn(mapped_change_cases));

// The same reads and writes with nothing changed give the index, so the
// cases above fail for the change alone; and the program maps the texts it
// can map, and reads the others.
struct unchanged_case {
    const char *what;
    std::function<std::string()> write; // writes t.txt, returns its bytes
    std::function<testchild::outcome()> index;
    int status; // 0, or was_read
};

std::ostream &operator<<(std::ostream &os, const unchanged_case &c) { return os << c.what; }

class UnchangedText : public ::testing::TestWithParam<unchanged_case> {
protected:
    testfiles::temp_folder folder;
};

std::string write_text(const std::string &text)
{
    testfiles::write_file("t.txt", text);
    return text;
}

// A hole, then a topic: a sparse file, which is read.
std::string write_sparse()
{
    const std::string end = "\nSUBJECT: past a hole\n";
    const off_t hole = 1 << 20;
    const int fd = open("t.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    EXPECT_GE(fd, 0);
    EXPECT_EQ(pwrite(fd, end.data(), end.size(), hole), static_cast<ssize_t>(end.size()));
    EXPECT_EQ(close(fd), 0);
    return std::string(hole, '\0') + end;
}

const unchanged_case unchanged_cases[] = {
    {"read into a small buffer", [] { return write_text(text_of_topics()); },
     index_with_small_buffer, 0},
    {"mapped", [] { return write_text(text_of_topics(mapped_lines)); }, index_as_the_program, 0},
    {"empty, read", [] { return write_text(""); }, index_as_the_program, was_read},
    {"sparse, read", write_sparse, index_as_the_program, was_read},
};

TEST_P(UnchangedText, GivesItsIndex)
{
    const unchanged_case &c = GetParam();
    const std::string text = c.write();
    change = [] {};
    change_after = 0;
    change_at_write = false;
    reads = 0;
    writes = 0;
    const testchild::outcome end = c.index();
    change = nullptr;
    EXPECT_TRUE(end.exited);
    EXPECT_EQ(end.status, c.status);
    EXPECT_EQ(end.err, "");
    EXPECT_EQ(testfiles::read_file("t.idx"), indexmodel::expected_index(text));
}

INSTANTIATE_TEST_SUITE_P(Texts, UnchangedText, ::testing::ValuesIn(unchanged_cases));

} // namespace
