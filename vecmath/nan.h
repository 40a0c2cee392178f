// The NaN the library returns: chosen here, never left to the processor,
// whose default NaN, payload propagation and choice between two NaN
// operands differ by architecture (RISC-V keeps no payload at all).
//
//   - A result part that is NaN is the element's own NaN, quieted (quiet
//     bit set, sign and payload kept): for a complex element the real
//     part's when it is NaN, else the imaginary part's.
//   - An element without a NaN that gives one (sin of an infinity, 0 * inf
//     or inf / inf inside a complex rule) gives generated_nan, +NaN with
//     no payload.
//
// Only bit operations, comparisons and selects: they keep every bit on
// every machine. Internal linkage, like operation.h's rules: each level's
// kernels get their own copy. Internal to the library.
#ifndef VECMATH_NAN_H
#define VECMATH_NAN_H

#include <bit>
#include <cstdint>

namespace vecmath_detail {
namespace {

inline constexpr uint64_t quiet_bit = 0x0008000000000000;

// C's NAN and numpy's nan.
inline constexpr double generated_nan = std::bit_cast<double>(uint64_t{0x7ff8000000000000});

inline bool is_nan(double x) { return x != x; }

// x with the quiet bit set: a signalling NaN made quiet, a quiet one as it is.
inline double quieted(double x)
{
    return std::bit_cast<double>(std::bit_cast<uint64_t>(x) | quiet_bit);
}

// The NaN of a result computed from x alone.
inline double nan_from(double x) { return is_nan(x) ? quieted(x) : generated_nan; }

// The NaN of a result computed from the parts of a complex element.
inline double nan_from(double re, double im) { return is_nan(re) ? quieted(re) : nan_from(im); }

// v, or the rule's NaN in its place when v is NaN.
inline double settled(double v, double x) { return is_nan(v) ? nan_from(x) : v; }

inline double settled(double v, double re, double im) { return is_nan(v) ? nan_from(re, im) : v; }

} // namespace
} // namespace vecmath_detail

#endif // VECMATH_NAN_H
