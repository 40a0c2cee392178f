// Captures what the library writes to error_stream: a memory stream, so a
// capture costs no system call (the differential test makes millions).
#ifndef TESTS_SUPPORT_ERROR_CAPTURE_H
#define TESTS_SUPPORT_ERROR_CAPTURE_H

#include <vecmath/vecmath.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace testsupport {

class error_capture {
public:
    error_capture() : file_(open_memstream(&text_, &size_)) {}
    ~error_capture()
    {
        std::fclose(file_);
        std::free(text_);
    }
    error_capture(const error_capture &) = delete;
    error_capture &operator=(const error_capture &) = delete;

    // Points error_stream at the capture; returns the mark to read from.
    long start()
    {
        if (std::ftell(file_) > (1L << 20))
            std::rewind(file_); // stays small over millions of calls
        error_stream = file_;
        return std::ftell(file_);
    }

    // What was written since `mark`; error_stream is null again.
    std::string since(long mark)
    {
        error_stream = nullptr;
        const long end = std::ftell(file_);
        if (end == mark)
            return {};
        std::fflush(file_);
        return std::string(text_ + mark, static_cast<size_t>(end - mark));
    }

private:
    char *text_ = nullptr;
    size_t size_ = 0;
    FILE *file_;
};

} // namespace testsupport

#endif // TESTS_SUPPORT_ERROR_CAPTURE_H
