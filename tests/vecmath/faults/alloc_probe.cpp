// Asks the library for a block the process may not have; run it under a
// small `ulimit -v`. Each mode must end the process with status 1 after the
// memory service's line on standard error:
//   alloc_probe alloc BYTES    mem_alloc(BYTES)
//   alloc_probe realloc BYTES  mem_realloc of a 16-byte block to BYTES
//   alloc_probe op LENGTH      vec_times_j of LENGTH real elements
//                              (a result of 16 x LENGTH bytes)
// Returning at all is the fault: it prints "returned" and exits 0.
#include <vecmath/vecmath.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: alloc_probe alloc|realloc|op COUNT\n");
        return 2;
    }
    const int32_t count = static_cast<int32_t>(std::strtol(argv[2], nullptr, 10));
    error_stream = stdout;
    if (std::strcmp(argv[1], "alloc") == 0) {
        mem_alloc(count);
    } else if (std::strcmp(argv[1], "realloc") == 0) {
        mem_realloc(mem_alloc(16), count);
    } else if (std::strcmp(argv[1], "op") == 0) {
        const double *input = static_cast<const double *>(mem_alloc(count * 8));
        int32_t out_length;
        int16_t out_type;
        vec_times_j(input, VT_REAL, count, &out_length, &out_type);
    } else {
        std::fprintf(stderr, "alloc_probe: unknown mode %s\n", argv[1]);
        return 2;
    }
    std::printf("returned\n");
    return 0;
}
