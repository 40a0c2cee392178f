// The look-up of recorded MPFR values (recorded_lookup.h). The file is read
// once into a table of numbers, in the file's order, and searched there: a
// search over the text itself (a formatted key, then string comparisons)
// took several microseconds under an emulator, and a cross run looks up
// some four million values.
#include "recorded_lookup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace elementary_test {
namespace {

// "name  a-bits           b-bits           value-bits\n"
constexpr size_t name_length = 5;
constexpr size_t line_length = name_length + 3 * (1 + 16) + 1;

struct entry {
    uint64_t name; // the name's five characters, space-padded, the first highest
    uint64_t a, b, value;
};

bool before(const entry &x, const entry &y)
{
    if (x.name != y.name)
        return x.name < y.name;
    if (x.a != y.a)
        return x.a < y.a;
    return x.b < y.b;
}

// Packed so that the numbers sort as the file's lines do (LC_ALL=C).
uint64_t packed_name(const char *name)
{
    uint64_t packed = 0;
    bool ended = false;
    for (size_t i = 0; i < name_length; ++i) {
        ended = ended || name[i] == '\0';
        packed = packed << 8 | static_cast<unsigned char>(ended ? ' ' : name[i]);
    }
    return packed;
}

bool hex_field(const char *text, uint64_t &value)
{
    value = 0;
    for (size_t i = 0; i < 16; ++i) {
        const char c = text[i];
        const int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
        if (digit < 0)
            return false;
        value = value << 4 | static_cast<uint64_t>(digit);
    }
    return true;
}

[[noreturn]] void refuse(const char *path, const char *why)
{
    std::fprintf(stderr, "%s: %s\n", path, why);
    std::exit(2);
}

std::vector<entry> read_table(const char *path)
{
    FILE *file = std::fopen(path, "rb");
    if (file == nullptr) {
        std::perror(path);
        std::exit(2);
    }
    std::vector<entry> table;
    char line[line_length + 1];
    size_t got;
    while ((got = std::fread(line, 1, line_length, file)) == line_length) {
        entry e;
        e.name = packed_name(line);
        uint64_t *fields[] = {&e.a, &e.b, &e.value};
        for (size_t k = 0; k < 3; ++k) {
            const char *at = line + name_length + k * 17;
            if (at[0] != ' ' || !hex_field(at + 1, *fields[k]))
                refuse(path, "not a file of recorded values");
        }
        if (line[line_length - 1] != '\n')
            refuse(path, "not a file of recorded values");
        if (!table.empty() && !before(table.back(), e))
            refuse(path, "the recorded values are not sorted (LC_ALL=C sort -u)");
        table.push_back(e);
    }
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed || got != 0)
        refuse(path, "not a file of recorded values");
    return table;
}

} // namespace

double recorded_value(const char *path, const char *name, double a, double b)
{
    static const std::vector<entry> table = read_table(path);
    entry key{packed_name(name), 0, 0, 0};
    std::memcpy(&key.a, &a, sizeof a);
    std::memcpy(&key.b, &b, sizeof b);
    const auto found = std::lower_bound(table.begin(), table.end(), key, before);
    if (found != table.end() && !before(key, *found)) {
        double value;
        std::memcpy(&value, &found->value, sizeof value);
        return value;
    }
    char shown[64];
    std::snprintf(shown, sizeof shown, "%-5s %016" PRIx64 " %016" PRIx64, name, key.a, key.b);
    ADD_FAILURE() << "no recorded value for \"" << shown
                  << "\": the recording run did not ask for it";
    return std::nan("");
}

} // namespace elementary_test
