// One program with a C++20 and a C++23 translation unit that both use the
// header's `expected` results (mixed_standards_check.cpp, compiled twice).
// The two copies must agree on every type the header defines, in either
// link order. Exits 1 when a check fails.
#include <vecmath/vecmath.h>

#include <cstdio>

int checks_in_cxx20();
int checks_in_cxx23();

int main()
{
    std::FILE *quiet = std::tmpfile();
    error_stream = quiet;
    const int failures = checks_in_cxx20() + checks_in_cxx23();
    error_stream = nullptr;
    if (quiet != nullptr)
        std::fclose(quiet);
    if (failures != 0) {
        std::printf("%d checks failed\n", failures);
        return 1;
    }
    return 0;
}
