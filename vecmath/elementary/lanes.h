// The loop every <f>_array runs: the vector fast path over whole vectors and
// a last, padded one, then the accurate scalar form for each lane the fast
// path was not sure of. Compiled into each level's kernels. Internal.
#ifndef VECMATH_ELEMENTARY_LANES_H
#define VECMATH_ELEMENTARY_LANES_H

#include "vector.h"

#include <cstdint>
#include <cstring>

namespace vecmath_detail {
namespace {

// How far ahead of the vector in hand the input is prefetched, in doubles:
// a long fast path (sinh and cosh at AVX-512) keeps too few loads in flight
// for the hardware prefetcher to hide memory behind it (twice as slow at 1M
// elements without).
constexpr int32_t prefetch_distance = 256;

// fast(x, sure) returns f(x) in every lane and sets sure's lanes where that
// is the correctly rounded result; accurate(x) is the scalar form. `padding`
// fills the unused lanes of the last vector: an input the fast path is sure
// of, so it costs nothing.
template <class Fast>
inline void each_lane(const double *in, double *out, int32_t n, Fast fast,
                      double (*accurate)(double), double padding)
{
    for (int32_t i = 0; i < n; i += lanes) {
        if (n - i > prefetch_distance)
            __builtin_prefetch(in + i + prefetch_distance);
        const int32_t count = n - i < lanes ? n - i : lanes;
        vdouble x;
        if (count == lanes) {
            x = load(in + i);
        } else {
            double part[lanes];
            for (int j = 0; j < lanes; ++j)
                part[j] = padding;
            std::memcpy(part, in + i, sizeof(double) * static_cast<size_t>(count));
            x = load(part);
        }
        vmask sure;
        const vdouble y = fast(x, sure);
        if (count == lanes) {
            store(out + i, y);
        } else {
            double part[lanes];
            store(part, y);
            std::memcpy(out + i, part, sizeof(double) * static_cast<size_t>(count));
        }
        if (!all_of(sure))
            for (int32_t j = 0; j < count; ++j)
                if (!sure[j])
                    out[i + j] = accurate(in[i + j]);
    }
}

} // namespace
} // namespace vecmath_detail

#endif // VECMATH_ELEMENTARY_LANES_H
