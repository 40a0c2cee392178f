// A C++ client of the installed library: results owned through unique_ptr
// with mem_free, operations called through vector_op pointers, compared
// bit for bit (+0.0 and -0.0 differ). Exits 1 on a wrong result.
#include <vecmath/vecmath.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// Results come from the library's own allocator, so unique_ptr's default delete would be wrong for
// them. unique_ptr skips the deleter when it holds null.
struct mem_free_deleter {
    void operator()(void *block) const { mem_free(block); }
};
using owned_block = std::unique_ptr<void, mem_free_deleter>;

bool same_bits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

struct complex_case {
    const char *what;
    vector_op *op;
    complex_value input;
    complex_value want;
};

// The signs of zero count: times j maps (re, im) to (-im, re), so 1+0i gives -0.0+1i. The root
// expected of 3-4i is -2+i, the one with a negative real part. For log10 of -1 the imaginary part
// is the plain angle pi, not pi/ln 10.
const complex_case complex_cases[] = {
    {"vec_times_j of i", vec_times_j, {0.0, 1.0}, {-1.0, 0.0}},
    {"vec_times_j of 1", vec_times_j, {1.0, 0.0}, {-0.0, 1.0}},
    {"vec_exp of 0", vec_exp, {0.0, 0.0}, {1.0, 0.0}},
    {"vec_sqrt of 3-4i", vec_sqrt, {3.0, -4.0}, {-2.0, 1.0}},
    {"vec_cos of i", vec_cos, {0.0, 1.0}, {1.5430806348152437, -0.0}},
    {"vec_log10 of -1", vec_log10, {-1.0, 0.0}, {0.0, 3.141592653589793}},
};

bool check(const complex_case &c)
{
    int32_t length = -1;
    int16_t type = -1;
    // Owned from the moment it returns, so the block is freed whichever way the comparison goes.
    owned_block result(c.op(&c.input, VT_COMPLEX, 1, &length, &type));
    const auto *z = static_cast<const complex_value *>(result.get());
    const bool ok = z != nullptr && length == 1 && type == VT_COMPLEX &&
                    same_bits(z->re, c.want.re) && same_bits(z->im, c.want.im);
    if (!ok)
        std::fprintf(stderr, "c++ consumer: FAILED: %s\n", c.what);
    return ok;
}

// Degrees: sin 90 is exactly 1, and the input vector is left as it was.
bool check_sine_in_degrees()
{
    const std::vector<double> x{90.0, 180.0};
    const std::vector<double> before = x;
    int32_t length;
    int16_t type;
    angles_in_degrees = 1;
    owned_block result(vec_sin(x.data(), VT_REAL, static_cast<int32_t>(x.size()), &length, &type));
    angles_in_degrees = 0;
    const auto *s = static_cast<const double *>(result.get());
    // 180 degrees becomes the double nearest pi, whose sine is about 1.22e-16 and not 0.
    const bool ok = s != nullptr && type == VT_REAL && same_bits(s[0], 1.0) &&
                    same_bits(s[1], 1.2246467991473532e-16) && x == before;
    if (!ok)
        std::fprintf(stderr, "c++ consumer: FAILED: vec_sin in degrees of 90, 180\n");
    return ok;
}

} // namespace

int main()
{
    bool ok = check_sine_in_degrees();
    // check(c) stands left of &&, so each case runs and reports even after an earlier one failed.
    for (const complex_case &c : complex_cases)
        ok = check(c) && ok;
    if (ok)
        std::puts("c++ consumer: passed");
    return ok ? 0 : 1;
}
