/*
 * Runs a function or a program in a forked child and returns how it ended and what it wrote to
 * descriptors 1 and 2. Both entry points hand a lambda to run_child, which redirects the
 * descriptors to temporary files, runs the lambda in the child, waits for it and only then reads
 * the files, when the output is complete.
 */
#include "child.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testchild {
namespace {

// Reads a temporary file back from its start.
std::string slurp(FILE *file)
{
    const int fd = fileno(file);
    // The child shares this file offset, which its writes left at the end.
    lseek(fd, 0, SEEK_SET);
    std::string text;
    char chunk[4096];
    ssize_t n;
    while ((n = read(fd, chunk, sizeof chunk)) > 0)
        text.append(chunk, static_cast<size_t>(n));
    return text;
}

outcome run_child(const std::function<void()> &in_child)
{
    // Files rather than pipes: a chatty child cannot block on a full pipe.
    FILE *out = std::tmpfile();
    FILE *err = std::tmpfile();
    // Text still buffered at the fork would be copied into the child and written twice.
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(fileno(out), 1);
        dup2(fileno(err), 2);
        in_child();
        std::fflush(nullptr);
        _exit(0);
    }
    outcome result;
    int wstatus = 0;
    waitpid(pid, &wstatus, 0);
    result.exited = WIFEXITED(wstatus);
    // An exit code or, if exited is false, the number of the signal that ended the child.
    result.status = result.exited ? WEXITSTATUS(wstatus) : WTERMSIG(wstatus);
    result.out = slurp(out);
    result.err = slurp(err);
    std::fclose(out);
    std::fclose(err);
    return result;
}

} // namespace

outcome run(const std::function<void()> &body)
{
    return run_child([&] {
        body();
        std::fflush(nullptr);
        std::exit(0);
    });
}

outcome run_program(const std::string &path, const std::vector<std::string> &args,
                    const std::vector<std::string> &env)
{
    return run_child([&] {
        std::vector<char *> argv;
        argv.push_back(const_cast<char *>(path.c_str()));
        for (const std::string &a : args)
            argv.push_back(const_cast<char *>(a.c_str()));
        argv.push_back(nullptr);
        for (const std::string &e : env)
            putenv(const_cast<char *>(e.c_str()));
        execv(path.c_str(), argv.data());
        // Reached only when execv fails; 127 is the shell's status for a command not found.
        _exit(127);
    });
}

} // namespace testchild
