// The correctly rounded values on a target without MPFR: looked up in the
// file that the MPFR build wrote on another machine while running the same
// tests with the same seeds and counts (VECMATH_RECORD_REFERENCE; MPFR's
// results do not depend on the machine), its lines sorted. The file is
// VECMATH_RECORDED_REFERENCE_FILE, else the one this build was configured
// with; it is mapped, not read, since every test process looks in it. A
// value the file lacks fails the test that asked for it: the run on the
// target asked for an input the recording run did not.
#include "mpfr_reference.h"

#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace elementary_test {
namespace {

// "name  a-bits           b-bits           value-bits\n"
constexpr size_t key_length = 5 + 1 + 16 + 1 + 16;
constexpr size_t line_length = key_length + 1 + 16 + 1;

uint64_t bits_of(double x)
{
    uint64_t b;
    std::memcpy(&b, &x, sizeof b);
    return b;
}

struct recorded_lines {
    const char *text;
    size_t count;
};

const recorded_lines &recorded()
{
    static const recorded_lines lines = [] {
        const char *given = std::getenv("VECMATH_RECORDED_REFERENCE_FILE");
        const char *path = given != nullptr ? given : RECORDED_REFERENCE_FILE;
        const int fd = open(path, O_RDONLY);
        struct stat st;
        if (fd < 0 || fstat(fd, &st) != 0) {
            std::perror(path);
            std::exit(2);
        }
        const size_t size = static_cast<size_t>(st.st_size);
        if (size % line_length != 0) {
            std::fprintf(stderr, "%s: not a file of recorded values\n", path);
            std::exit(2);
        }
        void *text = size == 0 ? nullptr : mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
        if (text == MAP_FAILED) {
            std::perror(path);
            std::exit(2);
        }
        close(fd);
        return recorded_lines{static_cast<const char *>(text), size / line_length};
    }();
    return lines;
}

double look_up(const char *name, double a, double b)
{
    char key[key_length + 1];
    std::snprintf(key, sizeof key, "%-5s %016" PRIx64 " %016" PRIx64, name, bits_of(a), bits_of(b));
    const recorded_lines &lines = recorded();
    size_t low = 0, high = lines.count;
    while (low < high) {
        const size_t middle = low + (high - low) / 2;
        const char *line = lines.text + middle * line_length;
        const int order = std::memcmp(line, key, key_length);
        if (order == 0) {
            uint64_t y = std::strtoull(line + key_length + 1, nullptr, 16);
            double value;
            std::memcpy(&value, &y, sizeof value);
            return value;
        }
        if (order < 0)
            low = middle + 1;
        else
            high = middle;
    }
    ADD_FAILURE() << "no recorded value for \"" << key
                  << "\": the recording run did not ask for it";
    return std::nan("");
}

const char *const names[] = {"exp",  "log",  "log10", "sinh",  "cosh", "sin",
                             "cos",  "log2", "log1p", "expm1", "atan", "exp2",
                             "tanh", "cbrt", "asin",  "acos",  "tan",  "asinh"};

} // namespace

double correctly_rounded(mpfr_function f, double x) { return look_up(names[f], x, 0.0); }

double correctly_rounded(mpfr_function2 f, double a, double b)
{
    return look_up(f == mpfr_hypot ? "hypot" : "atan2", a, b);
}

} // namespace elementary_test
