// topicindexer run as a user runs it, in a temporary folder, with the index
// bytes read back.
#include "files.h"
#include "index_model.h"
#include "support/child.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using indexmodel::record;
using testfiles::exists;
using testfiles::read_file;
using testfiles::write_file;

// The signals whose default action ends the program and that it catches to
// remove its temporary file first.
std::vector<int> ending_signals()
{
    std::vector<int> sigs = {SIGINT,  SIGTERM,   SIGHUP,  SIGQUIT, SIGUSR1, SIGUSR2,
                             SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU, SIGPOLL, SIGPWR};
    for (int sig = SIGRTMIN; sig <= SIGRTMAX; sig++)
        sigs.push_back(sig);
    return sigs;
}

// The program starts with the signals it handles at their default action
// and none blocked, whatever the test runner left, with no core files, and
// with an alarm that survives exec: a run that would never return dies of
// SIGALRM and fails its test (after ten minutes: under an emulator on a
// loaded machine, the runs over gigabytes of sparse text take minutes).
// With a `setup` (shell text: a limit or umask), it runs under `sh -c`.
[[noreturn]] void exec_indexer(const std::vector<std::string> &names, const std::string &setup = "",
                               unsigned seconds = 600)
{
    for (int sig : ending_signals())
        signal(sig, SIG_DFL);
    signal(SIGPIPE, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    const rlimit no_core = {0, 0};
    setrlimit(RLIMIT_CORE, &no_core);
    alarm(seconds);
    std::vector<std::string> args = {TOPICINDEXER};
    if (!setup.empty())
        args = {"/bin/sh", "-c", setup + " && exec \"$0\" \"$@\"", TOPICINDEXER};
    args.insert(args.end(), names.begin(), names.end());
    std::vector<char *> argv;
    for (const std::string &a : args)
        argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
}

testchild::outcome run_indexer(const std::vector<std::string> &names, unsigned seconds = 600)
{
    return testchild::run([&] { exec_indexer(names, "", seconds); });
}

testchild::outcome run_indexer_after(const std::string &setup,
                                     const std::vector<std::string> &names)
{
    return testchild::run([&] { exec_indexer(names, setup); });
}

// A run that the test acts on while it goes, with standard error on err_fd
// (and standard output on /dev/null).
pid_t start_indexer(const std::vector<std::string> &names, int err_fd,
                    const std::string &setup = "")
{
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        dup2(err_fd, 2);
        exec_indexer(names, setup);
    }
    return pid;
}

// Waits for a started run to end; returns its wait status.
int wait_for(pid_t pid)
{
    int wstatus = 0;
    EXPECT_EQ(waitpid(pid, &wstatus, 0), pid);
    return wstatus;
}

// Whether a started run is still going (it is not reaped if it is).
bool still_running(pid_t pid)
{
    siginfo_t info{};
    return waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
           info.si_pid == 0;
}

// Waits up to `seconds` for a condition, looking every millisecond.
bool eventually(const std::function<bool()> &holds, double seconds = 20)
{
    for (int ms = 0; ms < seconds * 1000; ms++) {
        if (holds())
            return true;
        usleep(1000);
    }
    return holds();
}

// The names in the working folder of temporary index files, which no run
// may leave behind.
std::vector<std::string> temporaries()
{
    std::vector<std::string> found;
    for (const auto &entry : std::filesystem::directory_iterator("."))
        if (entry.path().filename().string().find(".tmp-") != std::string::npos)
            found.push_back(entry.path().filename().string());
    return found;
}

bool is_regular_file(const std::filesystem::path &name)
{
    return std::filesystem::symlink_status(name).type() == std::filesystem::file_type::regular;
}

// Every run ends with status 0 and writes nothing to standard output.
void expect_clean_end(const testchild::outcome &end)
{
    EXPECT_TRUE(end.exited);
    EXPECT_EQ(end.status, 0);
    EXPECT_EQ(end.out, "");
}

class Indexer : public ::testing::Test {
protected:
    testfiles::temp_folder folder;
};

TEST_F(Indexer, WorkedExample)
{
    write_file("help.txt", "Intro\nSUBJECT: Alpha\nText\nSUBJECT: Beta\n");
    const testchild::outcome end = run_indexer({"help.txt"});
    expect_clean_end(end);
    EXPECT_EQ(end.err, "");
    const std::string index = read_file("help.idx");
    ASSERT_EQ(index.size(), 136u);
    EXPECT_EQ(index, "Alpha" + std::string(59, '\0') + std::string("\x06\0\0\0", 4) + "Beta" +
                         std::string(60, '\0') + std::string("\x1a\0\0\0", 4));
}

struct text_case {
    const char *what;
    std::string text;
    std::string want; // the index bytes
};

std::ostream &operator<<(std::ostream &os, const text_case &c) { return os << c.what; }

class Topics : public Indexer, public ::testing::WithParamInterface<text_case> {};

TEST_P(Topics, IndexHoldsTheTopicPieces)
{
    const text_case &c = GetParam();
    write_file("t.txt", c.text);
    const testchild::outcome end = run_indexer({"t.txt"});
    expect_clean_end(end);
    EXPECT_EQ(end.err, "");
    EXPECT_EQ(read_file("t.idx"), c.want);
}

std::string s(const char *bytes, std::size_t n) { return std::string(bytes, n); }
const std::string x502(502, 'x');

// clang-format off
const text_case text_cases[] = {
    {"empty text", "", ""},
    {"no topic lines", "one\ntwo\n", ""},
    {"topic on the first line", "SUBJECT: first\nrest\n", record("first", 0)},
    {"63 characters", "SUBJECT: " + std::string(63, 'a') + "\n", record(std::string(63, 'a'), 0)},
    {"64 characters, no terminator", "SUBJECT: " + std::string(64, 'b') + "\n", record(std::string(64, 'b'), 0)},
    {"65 characters, cut to 64", "SUBJECT: " + std::string(64, 'c') + "d\n", record(std::string(64, 'c'), 0)},
    {"empty subject", "SUBJECT: \nSUBJECT: ", record("", 0) + record("", 10)},
    {"last line without a line feed", "a\nSUBJECT: tail", record("tail", 2)},
    {"a zero byte ends the text", s("SUBJECT: ab\0cd\nSUBJECT: e\n", 26), record("ab", 0) + record("e", 15)},
    {"a zero byte in the prefix", s("SUBJ\0CT: x\n", 11), ""},
    {"near misses", "subject: a\nSUBJECT:b\nSUBJECT :c\n SUBJECT: d\nSubject: e\nSUBJECT\nSUBJECT:", ""},
    {"prefix inside a line", "see SUBJECT: x\n", ""},
    // A line read takes at most 511 characters; the rest of a longer line is
    // read as pieces of its own, each tested for the prefix.
    {"later piece of a long topic line", "SUBJECT: " + x502 + "SUBJECT: later\n",
     record(std::string(64, 'x'), 0) + record("later", 511)},
    {"third piece of a long line", std::string(1022, 'y') + "SUBJECT: third\n", record("third", 1022)},
    {"prefix astride a piece end", std::string(507, 'y') + "SUBJECT: no\n", ""},
    {"line of 511 with its line feed", std::string(510, 'y') + "\nSUBJECT: next\n", record("next", 511)},
    {"line of 512: its line feed is a piece", std::string(511, 'y') + "\nSUBJECT: next\n", record("next", 512)},
    // CR LF: the CR goes with the LF; offsets stay byte positions as stored.
    {"CR LF line ends", "x\r\nSUBJECT: dos\r\nSUBJECT: \r\n", record("dos", 3) + record("", 17)},
    {"CR not before the LF stays", "SUBJECT: a\rb\nSUBJECT: c\r", record("a\rb", 0) + record("c\r", 13)},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Text, Topics, ::testing::ValuesIn(text_cases));

// Texts of a few MiB cross the read buffer many times.
TEST_F(Indexer, LargeTextsMatchTheModel)
{
    for (uint32_t seed : {7u, 8u}) {
        const std::string text = indexmodel::random_text(seed, 3u << 20);
        write_file("big.txt", text);
        const testchild::outcome end = run_indexer({"big.txt"});
        expect_clean_end(end);
        EXPECT_EQ(end.err, "");
        EXPECT_EQ(read_file("big.idx"), indexmodel::expected_index(text)) << "seed " << seed;
    }
}

TEST_F(Indexer, NoNamesNoOutput)
{
    const testchild::outcome end = run_indexer({});
    expect_clean_end(end);
    EXPECT_EQ(end.err, "");
    EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
}

// Names are taken from the last to the first, and each refusal is one line.
TEST_F(Indexer, NamesLastToFirst)
{
    std::filesystem::create_directory("dir.d");
    for (const char *name : {"a.txt", "notes.TXT", "nodot", "dir.d/file", "z.txt.bak", "b.txt"})
        write_file(name, "SUBJECT: x\n");
    const testchild::outcome end = run_indexer({"a.txt", "notes.TXT", "missing.txt", "nodot",
                                                "dir.d/file", "missing", "z.txt.bak", "b.txt"});
    expect_clean_end(end);
    EXPECT_EQ(end.err, "z.txt.bak does not end in .txt\n"
                       "missing: No such file or directory\n" // opened before it is examined
                       "dir.d/file does not end in .txt\n"
                       "nodot does not end in .txt\n"
                       "missing.txt: No such file or directory\n"
                       "notes.TXT does not end in .txt\n");
    EXPECT_EQ(read_file("a.idx"), record("x", 0));
    EXPECT_EQ(read_file("b.idx"), record("x", 0));
    for (const char *name : {"notes.idx", "missing.idx", "dir.d/file.idx", "z.txt.idx", "z.idx"})
        EXPECT_FALSE(exists(name)) << name;
}

TEST_F(Indexer, IndexNameReplacesTheLastSuffix)
{
    write_file("a.b.txt", "SUBJECT: ab\n");
    write_file(".txt", "SUBJECT: dot\n");
    const testchild::outcome end = run_indexer({"a.b.txt", ".txt"});
    expect_clean_end(end);
    EXPECT_EQ(end.err, "");
    EXPECT_EQ(read_file("a.b.idx"), record("ab", 0));
    EXPECT_EQ(read_file(".idx"), record("dot", 0));
}

TEST_F(Indexer, ExistingIndexIsRewritten)
{
    write_file("a.txt", "SUBJECT: new\n");
    write_file("a.idx", std::string(1000, '\x55'));
    write_file("empty.txt", "no topics\n");
    write_file("empty.idx", std::string(68, '\x55'));
    expect_clean_end(run_indexer({"a.txt", "empty.txt"}));
    EXPECT_EQ(read_file("a.idx"), record("new", 0));
    EXPECT_EQ(read_file("empty.idx"), "");
}

TEST_F(Indexer, IndexThatCannotBeCreated)
{
    write_file("a.txt", "SUBJECT: x\n");
    std::filesystem::create_directory("a.idx");
    write_file("b.txt", "SUBJECT: y\n");
    const testchild::outcome end = run_indexer({"b.txt", "a.txt"});
    expect_clean_end(end);
    EXPECT_EQ(end.err, "a.idx: Is a directory\n");
    EXPECT_TRUE(std::filesystem::is_directory("a.idx"));
    EXPECT_EQ(read_file("b.idx"), record("y", 0));
}

// A directory opens for reading here but fails on the first read: that is
// an error, not an empty text, and no index is left.
TEST_F(Indexer, ReadErrorLeavesNoIndex)
{
    std::filesystem::create_directory("x.txt");
    write_file("x.idx", record("stale", 0));
    const testchild::outcome end = run_indexer({"x.txt"});
    expect_clean_end(end);
    EXPECT_EQ(end.err, "x.txt: Is a directory\n");
    EXPECT_FALSE(exists("x.idx"));
}

// Only a regular file is read: a FIFO would hold the run until a writer
// came, a device may never end. Each such text is one line and no index
// (an earlier one goes), and nothing waits: a FIFO at the index name is
// replaced like any other file. The run has 10 seconds before its alarm.
TEST_F(Indexer, TextsThatAreNotRegularFiles)
{
    ASSERT_EQ(mkfifo("notes.fifo", 0644), 0);
    ASSERT_EQ(mkfifo("f.txt", 0644), 0);
    write_file("f.idx", record("stale", 0));
    std::filesystem::create_symlink("/dev/null", "dev.txt");
    const int sock = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(sock, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, "sock.txt");
    ASSERT_EQ(bind(sock, reinterpret_cast<const sockaddr *>(&address), sizeof address), 0);
    ASSERT_EQ(close(sock), 0);
    write_file("ok.txt", "SUBJECT: ok\n");
    ASSERT_EQ(mkfifo("ok.idx", 0644), 0);

    const testchild::outcome end =
        run_indexer({"ok.txt", "sock.txt", "dev.txt", "f.txt", "notes.fifo"}, 10);
    expect_clean_end(end);
    EXPECT_EQ(end.err, "notes.fifo does not end in .txt\n"
                       "f.txt is not a regular file\n"
                       "dev.txt is not a regular file\n"
                       "sock.txt: No such device or address\n"); // a socket cannot be opened
    for (const char *name : {"notes.idx", "f.idx", "dev.idx", "sock.idx"})
        EXPECT_FALSE(exists(name)) << name;
    EXPECT_TRUE(is_regular_file("ok.idx"));
    EXPECT_EQ(read_file("ok.idx"), record("ok", 0));
    EXPECT_EQ(temporaries(), std::vector<std::string>{});
}

// A report that cannot be written (standard error is a pipe nobody reads)
// must not end the run: the other names are indexed and the status is 0.
TEST_F(Indexer, ClosedStandardError)
{
    write_file("ok.txt", "SUBJECT: ok\n");
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    ASSERT_EQ(close(fds[0]), 0);
    const testchild::outcome end = testchild::run([&] {
        dup2(fds[1], 2);
        exec_indexer({"ok.txt", "w.txt"}); // w.txt, reported first, does not exist
    });
    ASSERT_EQ(close(fds[1]), 0);
    EXPECT_TRUE(end.exited) << "ended by signal " << end.status;
    EXPECT_EQ(end.status, 0);
    EXPECT_EQ(read_file("ok.idx"), record("ok", 0));
}

// The clean-up of a failed name comes before its report: while the report
// waits on a full pipe, neither the partial index nor the stale one is
// there, and a run ended then leaves nothing either.
TEST_F(Indexer, CleanUpBeforeTheReport)
{
    std::string text;
    for (int i = 0; i < 1000; i++)
        text += "SUBJECT: topic\n";
    write_file("x.txt", text);
    write_file("x.idx", record("stale", 0));
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    ASSERT_EQ(fcntl(fds[1], F_SETFL, O_NONBLOCK), 0);
    const std::string chunk(4096, 'f');
    while (write(fds[1], chunk.data(), chunk.size()) > 0) {
    }
    ASSERT_EQ(fcntl(fds[1], F_SETFL, 0), 0); // full: the next write waits

    const pid_t pid = start_indexer({"x.txt"}, fds[1], "ulimit -f 16");
    const bool cleaned = eventually([] { return !exists("x.idx") && temporaries().empty(); }, 10);
    EXPECT_TRUE(cleaned) << "index or temporary still there while the report waits";
    EXPECT_TRUE(still_running(pid)) << "the report should be waiting on the pipe";
    kill(pid, SIGTERM);
    const int wstatus = wait_for(pid);
    EXPECT_TRUE(WIFSIGNALED(wstatus) && WTERMSIG(wstatus) == SIGTERM) << "wait status " << wstatus;
    EXPECT_FALSE(exists("x.idx"));
    EXPECT_EQ(temporaries(), std::vector<std::string>{});
    EXPECT_EQ(close(fds[0]), 0);
    EXPECT_EQ(close(fds[1]), 0);
}

// A text that takes long to read: a topic line, then a hole of 256 GiB
// (zero bytes, read fast and stored in no blocks). Its run is ended long
// before it could get through.
void write_endless_text(const char *name)
{
    const int fd = open(name, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(write(fd, "SUBJECT: long\n", 14), 14);
    ASSERT_EQ(ftruncate(fd, off_t{256} << 30), 0);
    ASSERT_EQ(close(fd), 0);
}

// Every signal whose default action ends the program, in the middle of an
// index: the run removes its temporary file and ends by the same signal;
// the earlier index stays as it was. SIGKILL cannot be caught: the
// temporary it leaves says what it is. A signal the program was started to
// ignore (nohup, or a trap) stays ignored: a later SIGTERM is what ends it.
TEST_F(Indexer, EndingSignals)
{
    const bool have_shm = access("/dev/shm", W_OK) == 0;
    testfiles::temp_folder sparse(have_shm ? "/dev/shm" : testfiles::temp_folder::default_parent());
    write_endless_text("huge.txt");
    struct signal_case {
        std::string what;
        std::vector<int> sent;
        const char *setup;
        int ends_by;
        bool temporary_left;
    };
    std::vector<signal_case> cases;
    for (int sig : ending_signals())
        cases.push_back(
            {strsignal(sig) + (" (" + std::to_string(sig) + ")"), {sig}, "", sig, false});
    cases.push_back({"SIGKILL", {SIGKILL}, "", SIGKILL, true});
    cases.push_back(
        {"SIGHUP ignored, then SIGTERM", {SIGHUP, SIGTERM}, "trap '' HUP", SIGTERM, false});
    cases.push_back(
        {"SIGUSR1 ignored, then SIGTERM", {SIGUSR1, SIGTERM}, "trap '' USR1", SIGTERM, false});
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        for (const std::string &name : temporaries())
            std::filesystem::remove(name);
        write_file("huge.idx", record("earlier", 0));
        const pid_t pid = start_indexer({"huge.txt"}, 2, c.setup);
        EXPECT_TRUE(eventually([] { return !temporaries().empty(); }))
            << "no temporary file appeared";
        for (int sig : c.sent)
            kill(pid, sig);
        const int wstatus = wait_for(pid);
        EXPECT_TRUE(WIFSIGNALED(wstatus) && WTERMSIG(wstatus) == c.ends_by)
            << "wait status " << wstatus;
        const std::vector<std::string> left = temporaries();
        if (c.temporary_left) {
            ASSERT_EQ(left.size(), 1u);
            EXPECT_EQ(left[0].substr(0, 13), "huge.idx.tmp-");
            EXPECT_EQ(left[0].size(), 19u);
        } else {
            EXPECT_EQ(left, std::vector<std::string>{});
        }
        EXPECT_EQ(read_file("huge.idx"), record("earlier", 0));
    }
}

// Runs on the same text at the same time: the run that ends last decides
// what is left, its complete index or, when it fails, none. Here a run
// fails (at a file size limit, at its first write) while another is in the
// middle of the same index: the failing one removes the earlier index and
// its own temporary file, not the other's, and the other then puts its
// complete index in place. The text is 2,000 topic lines before a hole
// that ends at 4 GiB, so the first run is still reading when the second
// has failed.
TEST_F(Indexer, ConcurrentRunsFailingFirst)
{
    const bool have_shm = access("/dev/shm", W_OK) == 0;
    testfiles::temp_folder sparse(have_shm ? "/dev/shm" : testfiles::temp_folder::default_parent());
    std::string topics;
    for (int i = 0; i < 2000; i++)
        topics += "SUBJECT: topic " + std::to_string(i) + "\n";
    write_file("big.txt", topics);
    ASSERT_EQ(truncate("big.txt", off_t{4} << 30), 0);
    write_file("big.idx", record("earlier", 0));

    write_file("first.err", "");
    const int err_fd = open("first.err", O_WRONLY);
    ASSERT_GE(err_fd, 0);
    const pid_t first = start_indexer({"big.txt"}, err_fd);
    ASSERT_EQ(close(err_fd), 0);
    // Begun: a temporary file, or (written in place) the earlier index gone.
    EXPECT_TRUE(eventually(
        [] { return !temporaries().empty() || read_file("big.idx") != record("earlier", 0); }));
    const std::vector<std::string> first_temporary = temporaries();

    const testchild::outcome second = run_indexer_after("ulimit -f 16", {"big.txt"});
    expect_clean_end(second);
    EXPECT_EQ(second.err, "big.idx: File too large\n");
    EXPECT_FALSE(exists("big.idx"));
    EXPECT_EQ(temporaries(), first_temporary);
    EXPECT_TRUE(still_running(first)) << "the first run should end last";

    const int wstatus = wait_for(first);
    EXPECT_TRUE(WIFEXITED(wstatus) && WEXITSTATUS(wstatus) == 0) << "wait status " << wstatus;
    EXPECT_EQ(read_file("first.err"), "");
    const std::string index = read_file("big.idx");
    EXPECT_EQ(index.size(), 2000u * 68);
    EXPECT_TRUE(index == indexmodel::expected_index(topics)); // 136,000 bytes: not printed
    EXPECT_EQ(temporaries(), std::vector<std::string>{});
}

// Runs that all succeed, started together: however they interleave, each
// has a temporary file of its own, and what is left is one complete index.
TEST_F(Indexer, ConcurrentRunsSucceeding)
{
    const std::string text = indexmodel::random_text(11, 4u << 20);
    write_file("t.txt", text);
    const std::string want = indexmodel::expected_index(text);
    for (int round = 0; round < 5; round++) {
        std::vector<pid_t> runs;
        for (int i = 0; i < 4; i++)
            runs.push_back(start_indexer({"t.txt"}, 2));
        for (pid_t pid : runs) {
            const int wstatus = wait_for(pid);
            EXPECT_TRUE(WIFEXITED(wstatus) && WEXITSTATUS(wstatus) == 0)
                << "wait status " << wstatus;
        }
        ASSERT_TRUE(read_file("t.idx") == want) << "round " << round;
        ASSERT_EQ(temporaries(), std::vector<std::string>{}) << "round " << round;
    }
}

// Writing the index fails (here at a file size limit; the fault checks also
// fill a small disk): reported for the index name, no index left (the stale
// one goes too), the text untouched, and the run goes on.
TEST_F(Indexer, FailedWriteRemovesTheIndex)
{
    std::string text;
    for (int i = 0; i < 1000; i++)
        text += "SUBJECT: topic\n";
    write_file("x.txt", text);
    write_file("x.idx", record("stale", 0));
    write_file("y.txt", "SUBJECT: y\n");
    // 16 blocks (of 512 or 1024 bytes) hold y's index but not x's 68,000 bytes.
    const testchild::outcome end = run_indexer_after("ulimit -f 16", {"y.txt", "x.txt"});
    expect_clean_end(end);
    EXPECT_EQ(end.err, "x.idx: File too large\n");
    EXPECT_FALSE(exists("x.idx"));
    EXPECT_EQ(read_file("x.txt"), text);
    EXPECT_EQ(read_file("y.idx"), record("y", 0));
    EXPECT_EQ(temporaries(), std::vector<std::string>{});
}

// Whatever the index name holds is replaced by the new index, never written
// through: a link to the text must not empty it, a link elsewhere must not
// reach out of the folder.
struct link_case {
    const char *what;
    std::function<void()> make; // puts something at a.idx
    const char *kept;           // a file that must keep its bytes, or null
};

std::ostream &operator<<(std::ostream &os, const link_case &c) { return os << c.what; }

class IndexName : public Indexer, public ::testing::WithParamInterface<link_case> {};

const char precious[] = "SUBJECT: precious\nbody\n";

TEST_P(IndexName, IsReplacedNotWrittenThrough)
{
    const link_case &c = GetParam();
    write_file("a.txt", precious);
    std::filesystem::create_directory("elsewhere");
    write_file("elsewhere/file", "not an index\n");
    c.make();
    const testchild::outcome end = run_indexer({"a.txt"});
    expect_clean_end(end);
    EXPECT_EQ(end.err, "");
    EXPECT_TRUE(is_regular_file("a.idx"));
    EXPECT_EQ(read_file("a.idx"), record("precious", 0));
    EXPECT_EQ(read_file("a.txt"), precious);
    EXPECT_EQ(read_file("elsewhere/file"), "not an index\n");
    if (c.kept != nullptr)
        EXPECT_TRUE(is_regular_file(c.kept)) << c.kept;
    EXPECT_EQ(temporaries(), std::vector<std::string>{});
}

// clang-format off
const link_case link_cases[] = {
    {"symlink to the text", [] { std::filesystem::create_symlink("a.txt", "a.idx"); }, "a.txt"},
    {"hard link to the text", [] { std::filesystem::create_hard_link("a.txt", "a.idx"); }, "a.txt"},
    {"symlink to a file elsewhere", [] { std::filesystem::create_symlink("elsewhere/file", "a.idx"); },
     "elsewhere/file"},
    {"symlink to a full device", [] { std::filesystem::create_symlink("/dev/full", "a.idx"); }, nullptr},
    {"dangling symlink", [] { std::filesystem::create_symlink("nowhere/a.idx", "a.idx"); }, nullptr},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Links, IndexName, ::testing::ValuesIn(link_cases));

// The new index takes the permission bits of the regular file it replaces,
// or those the umask gives a new file; never the 0600 of a bare temporary
// file, nor the bits of what a link points to.
TEST_F(Indexer, IndexPermissions)
{
    struct {
        const char *what;
        const char *umask;
        std::function<void()> make;
        unsigned want;
    } const cases[] = {
        {"new, umask 022", "022", [] {}, 0644},
        {"new, umask 077", "077", [] {}, 0600},
        {"new, umask 002", "002", [] {}, 0664},
        {"replacing 0640", "022",
         [] {
             write_file("a.idx", "old");
             chmod("a.idx", 0640);
         },
         0640},
        {"replacing read-only 0444", "077",
         [] {
             write_file("a.idx", "old");
             chmod("a.idx", 0444);
         },
         0444},
        {"replacing a symlink to a 0600 file", "027",
         [] {
             write_file("elsewhere", "x");
             chmod("elsewhere", 0600);
             std::filesystem::create_symlink("elsewhere", "a.idx");
         },
         0640},
    };
    for (const auto &c : cases) {
        std::error_code ignored;
        std::filesystem::remove("a.idx", ignored);
        std::filesystem::remove("elsewhere", ignored);
        write_file("a.txt", "SUBJECT: p\n");
        c.make();
        const testchild::outcome end =
            run_indexer_after(std::string("umask ") + c.umask, {"a.txt"});
        expect_clean_end(end);
        EXPECT_EQ(end.err, "") << c.what;
        struct stat st {};
        ASSERT_EQ(lstat("a.idx", &st), 0) << c.what;
        EXPECT_TRUE(S_ISREG(st.st_mode)) << c.what;
        EXPECT_EQ(st.st_mode & 07777, c.want) << c.what;
        EXPECT_EQ(read_file("a.idx"), record("p", 0)) << c.what;
    }
    EXPECT_EQ(temporaries(), std::vector<std::string>{});
}

// A name longer than any fixed buffer: nested folders and a long file name.
TEST_F(Indexer, LongName)
{
    std::filesystem::path dir;
    for (int level = 0; level < 6; level++)
        dir /= std::string(120, static_cast<char>('a' + level));
    std::filesystem::create_directories(dir);
    const std::filesystem::path text = dir / (std::string(200, 'n') + ".txt");
    write_file(text, "SUBJECT: deep\n");
    ASSERT_GT(text.string().size(), 900u);
    const testchild::outcome end = run_indexer({text.string()});
    expect_clean_end(end);
    EXPECT_EQ(end.err, "");
    EXPECT_EQ(read_file(dir / (std::string(200, 'n') + ".idx")), record("deep", 0));
}

// The temporary file beside the index must not make a name too long that
// the index name itself fits: a file name of the longest length (255 here).
TEST_F(Indexer, LongestFileName)
{
    const std::string stem(255 - 4, 'm');
    write_file(stem + ".txt", "SUBJECT: longest\n");
    const testchild::outcome end = run_indexer({stem + ".txt"});
    expect_clean_end(end);
    EXPECT_EQ(end.err, "");
    EXPECT_EQ(read_file(stem + ".idx"), record("longest", 0));
    EXPECT_EQ(temporaries(), std::vector<std::string>{});
}

// Every stream is closed as soon as its name is done.
TEST_F(Indexer, ThousandsOfNamesUnderDescriptorLimit)
{
    std::vector<std::string> args = {"-c", "ulimit -n 64 && exec \"$0\" \"$@\"", TOPICINDEXER};
    for (int i = 0; i < 3000; i++) {
        const std::string name = "t" + std::to_string(i) + ".txt";
        write_file(name, "SUBJECT: " + std::to_string(i) + "\n");
        args.push_back(name);
    }
    const testchild::outcome end = testchild::run_program("/bin/sh", args);
    expect_clean_end(end);
    EXPECT_EQ(end.err, "");
    for (int i = 0; i < 3000; i++)
        ASSERT_EQ(read_file("t" + std::to_string(i) + ".idx"), record(std::to_string(i), 0)) << i;
}

// Writes `tail` so that it ends a sparse file at 2 GiB + `past` bytes.
void write_sparse(const char *name, const std::string &tail, long long end)
{
    const int fd = open(name, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    const off_t at = static_cast<off_t>(end - static_cast<long long>(tail.size()));
    ASSERT_EQ(pwrite(fd, tail.data(), tail.size(), at), static_cast<ssize_t>(tail.size()));
    ASSERT_EQ(close(fd), 0);
}

// The offset field holds positions up to 2^31 - 1; a topic line further on
// cannot be represented, and a wrapped offset would send a reader astray.
TEST_F(Indexer, OffsetsPastTheFieldAreRefused)
{
    // Reading holes is fast on tmpfs and can be slow on disk file systems.
    const bool have_shm = access("/dev/shm", W_OK) == 0;
    testfiles::temp_folder sparse(have_shm ? "/dev/shm" : testfiles::temp_folder::default_parent());
    const long long two_gib = 1LL << 31;
    write_sparse("edge.txt", "\nSUBJECT: edge", two_gib - 1 + 13); // topic at 2^31 - 1
    write_sparse("over.txt", "\nSUBJECT: x", two_gib + 10);        // topic at 2^31
    const testchild::outcome end = run_indexer({"over.txt", "edge.txt"});
    expect_clean_end(end);
    EXPECT_EQ(end.err, "over.txt: File too large\n");
    EXPECT_EQ(read_file("edge.idx"), record("edge", 0x7fffffff));
    EXPECT_FALSE(exists("over.idx"));
}

} // namespace
