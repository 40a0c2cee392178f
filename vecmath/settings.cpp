// The two library-wide settings and the one diagnostic the library writes.
#include "operation.h"

#include <cstdio>

extern "C" {
uint8_t angles_in_degrees = 0;
FILE *error_stream = nullptr;
}

void vecmath_detail::report_range_error(const char *short_name)
{
    // A client that never set the stream still gets the line, on standard error.
    FILE *stream = error_stream != nullptr ? error_stream : stderr;
    std::fprintf(stream, "Error: argument out of range for %s\n", short_name);
}
