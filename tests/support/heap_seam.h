// A test-only seam on the C heap, linked in with -Wl,--wrap=calloc and
// -Wl,--wrap=realloc: it counts the library's requests and can make the heap
// refuse them. Nothing of it is in the library itself.
#ifndef TESTS_SUPPORT_HEAP_SEAM_H
#define TESTS_SUPPORT_HEAP_SEAM_H

#include <cstddef>

namespace heap_seam {

struct record {
    int calloc_calls = 0;
    size_t last_calloc_count = 0; // the element count of the last calloc
    size_t last_calloc_size = 0;  // the element size of the last calloc
    int realloc_calls = 0;
};

// Starts counting from zero; stop() ends it and returns what was seen.
void start();
record stop();

// Every calloc / realloc from now on returns null (for use in a child process).
void refuse_calloc();
void refuse_realloc();

} // namespace heap_seam

#endif // TESTS_SUPPORT_HEAP_SEAM_H
