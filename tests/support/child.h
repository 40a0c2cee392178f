// Runs a piece of code in a forked child and reports how it ended and what it
// wrote to standard error, byte for byte. For paths that end the process.
#ifndef TESTS_SUPPORT_CHILD_H
#define TESTS_SUPPORT_CHILD_H

#include <functional>
#include <string>
#include <vector>

namespace testchild {

struct outcome {
    bool exited = false; // false: killed by a signal
    int status = -1;     // exit status, or the signal number
    std::string out;     // what the child wrote to standard output
    std::string err;     // what the child wrote to standard error
};

// Calls body() in a child; a body that returns exits with status 0.
outcome run(const std::function<void()> &body);

// Runs a program with arguments and extra environment entries ("NAME=value").
outcome run_program(const std::string &path, const std::vector<std::string> &args,
                    const std::vector<std::string> &env = {});

} // namespace testchild

#endif // TESTS_SUPPORT_CHILD_H
