// topiclookup run as a user runs it, in a temporary folder: on indexes that
// topicindexer writes, on damaged ones written byte by byte, on missing and
// odd files, and with an output that fails.
#include "files.h"
#include "index_model.h"
#include "lookup_model.h"
#include "support/child.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace std::string_literals;
using indexmodel::record;
using testfiles::read_file;
using testfiles::write_file;

// With an alarm that survives exec: a run that waits forever dies of
// SIGALRM and fails its test.
testchild::outcome run_lookup(const std::vector<std::string> &args)
{
    return testchild::run([&] {
        signal(SIGALRM, SIG_DFL);
        alarm(60);
        std::vector<std::string> all = {TOPICLOOKUP};
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char *> argv;
        for (const std::string &a : all)
            argv.push_back(const_cast<char *>(a.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    });
}

// The program with its standard output redirected as the shell word says.
testchild::outcome run_lookup_with_output(const std::string &redirection,
                                          const std::vector<std::string> &args)
{
    std::vector<std::string> sh = {"-c", "exec \"$0\" \"$@\" " + redirection, TOPICLOOKUP};
    sh.insert(sh.end(), args.begin(), args.end());
    return testchild::run_program("/bin/sh", sh);
}

// Writes the text and has the real topicindexer index it.
void write_indexed(const std::string &name, const std::string &text)
{
    write_file(name, text);
    const testchild::outcome end = testchild::run_program(TOPICINDEXER, {name});
    ASSERT_TRUE(end.exited && end.status == 0 && end.err.empty()) << "topicindexer: " << end.err;
}

struct lookup_case {
    const char *what;
    std::string text;
    std::vector<std::string> args; // the text is t.txt
    int status;
    std::string out;
    std::string err;
};

std::ostream &operator<<(std::ostream &os, const lookup_case &c) { return os << c.what; }

void expect_outcome(const testchild::outcome &end, const lookup_case &c)
{
    EXPECT_TRUE(end.exited);
    EXPECT_EQ(end.status, c.status);
    EXPECT_EQ(end.out, c.out);
    EXPECT_EQ(end.err, c.err);
}

class Lookup : public ::testing::Test {
protected:
    testfiles::temp_folder folder;
};

class Indexed : public Lookup, public ::testing::WithParamInterface<lookup_case> {};

TEST_P(Indexed, AnswersFromTheIndexerOutput)
{
    const lookup_case &c = GetParam();
    write_indexed("t.txt", c.text);
    expect_outcome(run_lookup(c.args), c);
}

std::string s(const char *bytes, std::size_t n) { return std::string(bytes, n); }
const std::string example = "Intro\nSUBJECT: Alpha\nText\nSUBJECT: Beta\n";
const std::string b64(64, 'b');

// clang-format off
const lookup_case indexed_cases[] = {
    {"list", example, {"t.txt"}, 0, "6\tAlpha\n26\tBeta\n", ""},
    {"a topic up to the next", example, {"t.txt", "Alpha"}, 0, "SUBJECT: Alpha\nText\n", ""},
    {"the last topic up to the end", example, {"t.txt", "Beta"}, 0, "SUBJECT: Beta\n", ""},
    {"not found", example, {"t.txt", "Gamma"}, 1, "", "t.idx: no topic Gamma\n"},
    {"exact: a prefix is not found", example, {"t.txt", "Alph"}, 1, "", "t.idx: no topic Alph\n"},
    {"exact: case matters", example, {"t.txt", "alpha"}, 1, "", "t.idx: no topic alpha\n"},
    {"prefix", example, {"-p", "t.txt", "Al"}, 0, "SUBJECT: Alpha\nText\n", ""},
    {"prefix: the whole subject", example, {"-p", "t.txt", "Beta"}, 0, "SUBJECT: Beta\n", ""},
    {"prefix longer than the subject", example, {"-p", "t.txt", "Betas"}, 1, "", "t.idx: no topic beginning Betas\n"},
    {"empty prefix: every topic", example, {"-p", "t.txt", ""}, 0, "SUBJECT: Alpha\nText\nSUBJECT: Beta\n", ""},
    {"every topic of a subject, in order", "SUBJECT: a\n1\nSUBJECT: b\n2\nSUBJECT: a\n3",
     {"t.txt", "a"}, 0, "SUBJECT: a\n1\nSUBJECT: a\n3", ""},
    {"near misses do not end a topic",
     "SUBJECT: a\nSUBJECT:x\n SUBJECT: y\nsubject: z\nSUBJECT\nsee SUBJECT: w\nSUBJECT: b\n",
     {"t.txt", "a"}, 0, "SUBJECT: a\nSUBJECT:x\n SUBJECT: y\nsubject: z\nSUBJECT\nsee SUBJECT: w\n", ""},
    {"the text ends in part of a prefix", "SUBJECT: a\nSUBJECT:", {"t.txt", "a"}, 0, "SUBJECT: a\nSUBJECT:", ""},
    {"the topic line alone, no line feed", "SUBJECT: a", {"t.txt", "a"}, 0, "SUBJECT: a", ""},
    {"CR LF: subjects without the CR, text as stored", "SUBJECT: dos\r\ntext\r\nSUBJECT: two\r\n",
     {"t.txt", "dos"}, 0, "SUBJECT: dos\r\ntext\r\n", ""},
    {"CR LF list", "SUBJECT: dos\r\ntext\r\nSUBJECT: two\r\n", {"t.txt"}, 0, "0\tdos\n20\ttwo\n", ""},
    {"64-byte subject listed whole", "SUBJECT: " + b64 + "cd\n", {"t.txt"}, 0, "0\t" + b64 + "\n", ""},
    {"64-byte subject found by its 64 bytes", "SUBJECT: " + b64 + "cd\nx\n", {"t.txt", b64}, 0,
     "SUBJECT: " + b64 + "cd\nx\n", ""},
    {"a subject longer than the field is never found", "SUBJECT: " + b64 + "cd\n", {"t.txt", b64 + "cd"}, 1,
     "", "t.idx: no topic " + b64 + "cd\n"},
    {"a zero byte ends the subject, the text is printed as stored", s("SUBJECT: ab\0cd\nx\n", 17),
     {"t.txt", "ab"}, 0, s("SUBJECT: ab\0cd\nx\n", 17), ""},
    {"empty subject", "SUBJECT: \nbody\nSUBJECT: x\n", {"t.txt", ""}, 0, "SUBJECT: \nbody\n", ""},
    {"no topics: empty list", "one\ntwo\n", {"t.txt"}, 0, "", ""},
    {"no topics: not found", "one\ntwo\n", {"t.txt", "one"}, 1, "", "t.idx: no topic one\n"},
    {"-- ends the options", "SUBJECT: -p\n", {"--", "t.txt", "-p"}, 0, "SUBJECT: -p\n", ""},
    {"-p then --", "SUBJECT: -x\n", {"-p", "--", "t.txt", "-"}, 0, "SUBJECT: -x\n", ""},
    {"-pp is -p", example, {"-pp", "t.txt", "B"}, 0, "SUBJECT: Beta\n", ""},
    // A later piece of a line past 511 characters that begins with the
    // prefix has a record of its own, 511 bytes into its line; its text runs
    // to the next topic line as any other's.
    {"a record for a later piece of a long line", "SUBJECT: " + std::string(502, 'x') + "SUBJECT: later\n",
     {"t.txt", "later"}, 0, "SUBJECT: later\n", ""},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Text, Indexed, ::testing::ValuesIn(indexed_cases));

// Indexes written byte by byte beside the example text.
struct damaged_case {
    const char *what;
    std::string index;
    std::vector<std::string> args;
    int status;
    std::string out;
    std::string err;
    std::string text = example;
};

std::ostream &operator<<(std::ostream &os, const damaged_case &c) { return os << c.what; }

class Damaged : public Lookup, public ::testing::WithParamInterface<damaged_case> {};

TEST_P(Damaged, IsReportedBeforeAnyOutput)
{
    const damaged_case &c = GetParam();
    write_file("t.txt", c.text);
    write_file("t.idx", c.index);
    expect_outcome(run_lookup(c.args), {c.what, c.text, c.args, c.status, c.out, c.err});
}

const std::string alpha = record("Alpha", 6);
const std::string beta = record("Beta", 26);
const std::string out_of_date = "t.idx is out of date for t.txt\n";
// The example with one topic line's subject rewritten, the size kept.
const std::string rewritten = "Intro\nSUBJECT: Alphb\nText\nSUBJECT: Beta\n";

// clang-format off
const damaged_case damaged_cases[] = {
    {"one byte short", alpha.substr(0, 67), {"t.txt"}, 2, "", "t.idx: size 67 is not a multiple of 68\n"},
    {"one byte over", alpha + "x", {"t.txt", "Alpha"}, 2, "", "t.idx: size 69 is not a multiple of 68\n"},
    {"second record cut", alpha + beta.substr(0, 67), {"t.txt"}, 2, "", "t.idx: size 135 is not a multiple of 68\n"},
    // Offsets where topicindexer cannot have found a topic.
    {"offset -1", record("Alpha", 0xffffffffu), {"t.txt"}, 2, "", out_of_date},
    {"smallest offset", alpha + record("Beta", 0x80000000u), {"t.txt"}, 2, "", out_of_date},
    {"offset at the end of the text", record("Beta", 40), {"t.txt"}, 2, "", out_of_date},
    {"largest offset", record("Beta", 0x7fffffffu), {"t.txt", "Beta"}, 2, "", out_of_date},
    {"offset at a line that is no topic", record("Intro", 0), {"t.txt"}, 2, "", out_of_date},
    {"offset inside a topic line", record("Alpha", 7), {"t.txt"}, 2, "", out_of_date},
    {"offset at the line feed before a topic", record("Alpha", 5), {"t.txt"}, 2, "", out_of_date},
    {"offset at a prefix inside a line", record("x", 4), {"t.txt"}, 2, "", out_of_date, "see SUBJECT: x\n"},
    {"offset at a prefix after a CR", record("x", 2), {"t.txt"}, 2, "", out_of_date, "a\rSUBJECT: x\n"},
    {"offset with less than a prefix left", record("Beta", 35), {"t.txt"}, 2, "", out_of_date},
    {"offset 1022 bytes into a line, subject not the text's", record("x", 1022), {"t.txt"}, 2, "", out_of_date,
     std::string(1022, 'y') + "SUBJECT: y\n"},
    // Every record is checked, also those that do not match and those after
    // the ones that do.
    {"a bad record after good ones", alpha + beta + record("x", 1), {"t.txt"}, 2, "", out_of_date},
    {"a bad record of another subject", alpha + record("Beta", 27), {"t.txt", "Alpha"}, 2, "", out_of_date},
    // Records that point right but are not what topicindexer writes there:
    // the text was changed since, or the index was made by hand.
    {"a subject other than the line's", record("Other", 26), {"t.txt", "Other"}, 2, "", out_of_date},
    {"a subject rewritten since: list", alpha + beta, {"t.txt"}, 2, "", out_of_date, rewritten},
    {"a subject rewritten since: a topic still there", alpha + beta, {"t.txt", "Beta"}, 2, "", out_of_date,
     rewritten},
    {"a line moved since", alpha + beta, {"t.txt", "Beta"}, 2, "", out_of_date, "Intro!\nSUBJECT: Alpha\nText\nSUBJECT: Beta\n"},
    {"a subject cut short", record("Alph", 6) + beta, {"t.txt"}, 2, "", out_of_date},
    {"a subject without a zero byte", std::string(64, 'q') + "\x06\0\0\0"s + beta, {"t.txt"}, 2, "", out_of_date},
    {"bytes after the first zero byte", "Alpha"s + '\0' + std::string(58, 'j') + "\x06\0\0\0"s, {"t.txt"}, 2, "",
     out_of_date},
    {"bytes after the first zero byte, looked up", "Alpha"s + '\0' + std::string(58, 'j') + "\x06\0\0\0"s,
     {"t.txt", "Alpha"}, 2, "", out_of_date},
    {"records out of the text's order", beta + alpha, {"t.txt"}, 2, "", out_of_date},
    {"the same record twice", alpha + alpha, {"t.txt", "Alpha"}, 2, "", out_of_date},
    // Records that are the text's.
    {"empty index: empty list", "", {"t.txt"}, 0, "", ""},
    {"empty index: not found", "", {"t.txt", "Alpha"}, 1, "", "t.idx: no topic Alpha\n"},
    {"some of the topics, in order", beta, {"t.txt"}, 0, "26\tBeta\n", ""},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Index, Damaged, ::testing::ValuesIn(damaged_cases));

// Missing and odd files, and command lines that are not understood. The
// folder holds one file or directory of each kind.
struct files_case {
    const char *what;
    std::vector<std::string> args;
    int status;
    std::string err;
};

std::ostream &operator<<(std::ostream &os, const files_case &c) { return os << c.what; }

class Files : public Lookup, public ::testing::WithParamInterface<files_case> {};

TEST_P(Files, OneLineAndAStatus)
{
    const files_case &c = GetParam();
    write_indexed("ok.txt", example);
    write_file("noindex.txt", example);
    write_file("dirindex.txt", example);
    std::filesystem::create_directory("dirindex.idx");
    std::filesystem::create_directory("dirtext.txt");
    write_file("dirtext.idx", "");
    write_file("notes", example);
    write_file("notes.idx", alpha);
    std::filesystem::create_symlink("/dev/zero", "endless.txt");
    std::filesystem::create_symlink("/dev/zero", "endless.idx");
    write_file("zeroindex.txt", example);
    std::filesystem::create_symlink("/dev/zero", "zeroindex.idx");
    ASSERT_EQ(mkfifo("fifo.txt", 0644), 0);
    ASSERT_EQ(mkfifo("notes.fifo", 0644), 0);
    write_file("fifoindex.txt", example);
    ASSERT_EQ(mkfifo("fifoindex.idx", 0644), 0);
    const testchild::outcome end = run_lookup(c.args);
    EXPECT_TRUE(end.exited);
    EXPECT_EQ(end.status, c.status);
    EXPECT_EQ(end.out, "");
    EXPECT_EQ(end.err, c.err);
}

const std::string usage = "usage: topiclookup [-p] [--] file.txt [subject]\n";

// clang-format off
const files_case files_cases[] = {
    {"no text", {"missing.txt"}, 2, "missing.txt: No such file or directory\n"},
    {"no index", {"noindex.txt", "Alpha"}, 2, "noindex.idx: No such file or directory\n"},
    {"the index is a directory", {"dirindex.txt"}, 2, "dirindex.idx: Is a directory\n"},
    {"the text is a directory", {"dirtext.txt"}, 2, "dirtext.txt: Is a directory\n"},
    {"a name without .txt", {"notes"}, 2, "notes does not end in .txt\n"},
    {"a missing name without .txt", {"missing"}, 2, "missing: No such file or directory\n"},
    // Only regular files are read, and none is waited for: a FIFO without
    // a writer, a device that never ends.
    {"a device as text and index", {"endless.txt", "x"}, 2, "endless.txt is not a regular file\n"},
    {"a device as index", {"zeroindex.txt"}, 2, "zeroindex.idx is not a regular file\n"},
    {"a FIFO as text", {"fifo.txt"}, 2, "fifo.txt is not a regular file\n"},
    {"a FIFO as index", {"fifoindex.txt", "Alpha"}, 2, "fifoindex.idx is not a regular file\n"},
    {"a FIFO without .txt", {"notes.fifo"}, 2, "notes.fifo does not end in .txt\n"},
    {"no arguments", {}, 2, usage},
    {"an unknown option", {"-x", "ok.txt"}, 2, usage},
    {"an unknown option among known ones", {"-px", "ok.txt", "A"}, 2, usage},
    {"three names", {"ok.txt", "Alpha", "Beta"}, 2, usage},
    {"-p without a subject", {"-p", "ok.txt"}, 2, usage},
    {"options only", {"-p", "--"}, 2, usage},
    {"- is a name", {"-"}, 2, "-: No such file or directory\n"},
    {"an option after the name is a subject", {"ok.txt", "-p"}, 1, "ok.idx: no topic -p\n"},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Name, Files, ::testing::ValuesIn(files_cases));

TEST_F(Lookup, UnreadableIndex)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "root reads any file";
    write_indexed("t.txt", example);
    ASSERT_EQ(chmod("t.idx", 0), 0);
    const testchild::outcome end = run_lookup({"t.txt"});
    EXPECT_EQ(end.status, 2);
    EXPECT_EQ(end.err, "t.idx: Permission denied\n");
}

// A write that fails is reported, in both kinds of answer, and is a failure;
// with nothing to write, a closed output costs nothing.
TEST_F(Lookup, OutputThatFails)
{
    write_indexed("t.txt", example);
    const struct {
        const char *redirection;
        std::vector<std::string> args;
        int status;
        std::string err;
    } cases[] = {
        {">/dev/full", {"t.txt"}, 2, "standard output: No space left on device\n"},
        {">/dev/full", {"t.txt", "Alpha"}, 2, "standard output: No space left on device\n"},
        {">&-", {"t.txt"}, 2, "standard output: Bad file descriptor\n"},
        {">&-", {"t.txt", "Beta"}, 2, "standard output: Bad file descriptor\n"},
        {">&-", {"t.txt", "Gamma"}, 1, "t.idx: no topic Gamma\n"},
        {">&-", {"-x"}, 2, usage},
    };
    for (const auto &c : cases) {
        const testchild::outcome end = run_lookup_with_output(c.redirection, c.args);
        EXPECT_TRUE(end.exited) << c.redirection << " " << c.args.back();
        EXPECT_EQ(end.status, c.status) << c.redirection << " " << c.args.back();
        EXPECT_EQ(end.err, c.err) << c.redirection << " " << c.args.back();
    }
}

// An output larger than any buffer fails while it is written, not only when
// it is closed: the report still gives the write's error.
TEST_F(Lookup, LargeOutputToAFullDisk)
{
    std::string text = "SUBJECT: big\n";
    for (int i = 0; i < 100000; i++)
        text += "line " + std::to_string(i) + "\n";
    write_indexed("t.txt", text);
    const testchild::outcome end = run_lookup_with_output(">/dev/full", {"t.txt", "big"});
    EXPECT_EQ(end.status, 2);
    EXPECT_EQ(end.err, "standard output: No space left on device\n");
}

// Piped into a reader that stops early, the program ends on SIGPIPE without
// a word, as a filter should.
TEST_F(Lookup, PipeClosedEarlyEndsOnSigpipe)
{
    std::string text = "SUBJECT: big\n" + std::string(1 << 20, 'x') + "\n";
    write_indexed("t.txt", text);
    const std::string lookup = TOPICLOOKUP;
    const testchild::outcome end = testchild::run([&] {
        signal(SIGPIPE, SIG_DFL); // whatever the test runner does with it
        execl("/bin/sh", "sh", "-c", "(\"$0\" t.txt big; echo $? >status) | head -c 10 >/dev/null",
              lookup.c_str(), static_cast<char *>(nullptr));
        _exit(127);
    });
    EXPECT_EQ(end.status, 0);
    EXPECT_EQ(end.err, "");
    EXPECT_EQ(read_file("status"), std::to_string(128 + SIGPIPE) + "\n");
}

// A text of a few MiB with many topics, indexed by topicindexer: the list
// and the lookups agree with the plain model, offsets past 16 bits
// included. Subjects come from a small set, so that many repeat and share
// beginnings; long lines carry no prefix at a piece's start.
std::string topic_text(uint32_t seed, std::size_t size)
{
    std::mt19937 rng(seed);
    auto below = [&](uint32_t n) { return static_cast<uint32_t>(rng() % n); };
    const char *subjects[] = {"alpha", "alphabet", "beta", "", "gamma ray", "delta"};
    std::string text;
    while (text.size() < size) {
        switch (below(10)) {
        case 0: text += "SUBJECT: " + std::string(subjects[below(6)]) + "\n"; break;
        case 1: text += "SUBJECT: " + std::string(subjects[below(6)]) + "\r\n"; break;
        case 2: text += "SUBJECT: " + std::string(70, 'L') + "\n"; break;
        case 3: text += "SUBJECT:" + std::string(subjects[below(6)]) + "\n"; break;
        case 4: text += std::string(400 + below(1200), 'w') + "\n"; break;
        case 5: text += "SUBJ\n"; break;
        default: text += "body line " + std::to_string(below(1000)) + "\n"; break;
        }
    }
    return text;
}

TEST_F(Lookup, LargeTextsAgreeWithTheModel)
{
    using lookupmodel::how;
    for (uint32_t seed : {3u, 4u}) {
        const std::string text = topic_text(seed, 2u << 20);
        write_indexed("big.txt", text);
        const std::string index = read_file("big.idx");
        ASSERT_GT(index.size(), 68u * 1000);
        const struct {
            std::vector<std::string> args;
            how match;
            std::string subject;
        } queries[] = {
            {{"big.txt"}, how::list, ""},
            {{"big.txt", "alpha"}, how::exact, "alpha"},
            {{"big.txt", ""}, how::exact, ""},
            {{"big.txt", std::string(64, 'L')}, how::exact, std::string(64, 'L')},
            {{"-p", "big.txt", "alpha"}, how::prefix, "alpha"},
            {{"-p", "big.txt", "gamma "}, how::prefix, "gamma "},
        };
        for (const auto &q : queries) {
            const lookupmodel::answer want = lookupmodel::expected(text, index, q.match, q.subject);
            ASSERT_EQ(want.status, 0);
            const testchild::outcome end = run_lookup(q.args);
            EXPECT_EQ(end.status, 0) << "seed " << seed << ", " << q.args.back();
            EXPECT_EQ(end.err, "") << "seed " << seed << ", " << q.args.back();
            EXPECT_TRUE(end.out == want.out) << "seed " << seed << ", " << q.args.back();
        }
    }
}

} // namespace
