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

// fast(x, sure) returns f(x) in every lane and sets sure's lanes where that
// is the correctly rounded result; accurate(x) is the scalar form. `padding`
// fills the unused lanes of the last vector: an input the fast path is sure
// of, so it costs nothing.
template <class Fast>
inline void each_lane(const double *in, double *out, int32_t n, Fast fast,
                      double (*accurate)(double), double padding)
{
    for (int32_t i = 0; i < n; i += lanes) {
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

// The same for a pair of functions of one argument (sin and cos): fast(x,
// first, second) returns `sure` for the lanes where both results are; each
// other lane takes accurate(x, first, second).
template <class Fast>
inline void each_lane_pair(const double *in, double *first_out, double *second_out, int32_t n,
                           Fast fast, void (*accurate)(double, double &, double &), double padding)
{
    for (int32_t i = 0; i < n; i += lanes) {
        const int32_t count = n - i < lanes ? n - i : lanes;
        const size_t bytes = sizeof(double) * static_cast<size_t>(count);
        vdouble x;
        if (count == lanes) {
            x = load(in + i);
        } else {
            double part[lanes];
            for (int j = 0; j < lanes; ++j)
                part[j] = padding;
            std::memcpy(part, in + i, bytes);
            x = load(part);
        }
        vdouble first, second;
        const vmask sure = fast(x, first, second);
        if (count == lanes) {
            store(first_out + i, first);
            store(second_out + i, second);
        } else {
            double part[lanes];
            store(part, first);
            std::memcpy(first_out + i, part, bytes);
            store(part, second);
            std::memcpy(second_out + i, part, bytes);
        }
        if (!all_of(sure))
            for (int32_t j = 0; j < count; ++j)
                if (!sure[j])
                    accurate(in[i + j], first_out[i + j], second_out[i + j]);
    }
}

} // namespace
} // namespace vecmath_detail

#endif // VECMATH_ELEMENTARY_LANES_H
