// vecmath for C++20: the operations of <vecmath/vecmath.h> over std::span,
// with results that own their block, range errors as values, and overloads
// that write into the caller's memory.
//
//   vecmath::real_result r = vecmath::magnitude(values);      // std::span<const double>
//   auto logs = vecmath::ln(values);                          // expected: check it
//   if (!logs) ... logs.error().operation ...                 // "ln"; the line went to
//   error_stream vecmath::exp(values, std::span<double>(out));             // no allocation, no
//   zero fill
//
// A result releases its block with mem_free. std::complex<double> has the
// layout of complex_value, so complex vectors pass as they are. A span
// longer than INT32_MAX elements, or an output span of the wrong length,
// throws std::length_error, and an output span of the wrong element type, or
// one that overlaps the input, std::invalid_argument, before anything is read
// or written. The caller-provided overloads give the same bits as the
// allocating calls: they run the same loops.
#ifndef VECMATH_VECMATH_HPP
#define VECMATH_VECMATH_HPP

#include <vecmath/vecmath.h>

#include <complex>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#if __has_include(<expected>)
#include <expected>
#endif

namespace vecmath {

using complex = std::complex<double>;
static_assert(sizeof(complex) == sizeof(complex_value) &&
                  alignof(complex) == alignof(complex_value),
              "std::complex<double> must have the layout of complex_value");

// A result block of the library, owned: move-only, released with mem_free.
template <class T> class result {
public:
    result() = default;
    result(T *data, std::size_t size) noexcept : data_(data), size_(size) {}
    result(result &&other) noexcept
        : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0))
    {
    }
    result &operator=(result &&other) noexcept
    {
        if (this != &other) {
            mem_free(data_);
            data_ = std::exchange(other.data_, nullptr);
            size_ = std::exchange(other.size_, 0);
        }
        return *this;
    }
    result(const result &) = delete;
    result &operator=(const result &) = delete;
    ~result() { mem_free(data_); }

    std::size_t size() const noexcept { return size_; }
    bool empty() const noexcept { return size_ == 0; }
    T *data() noexcept { return data_; }
    const T *data() const noexcept { return data_; }
    T *begin() noexcept { return data_; }
    T *end() noexcept { return data_ + size_; }
    const T *begin() const noexcept { return data_; }
    const T *end() const noexcept { return data_ + size_; }
    T &operator[](std::size_t i) noexcept { return data_[i]; }
    const T &operator[](std::size_t i) const noexcept { return data_[i]; }
    std::span<T> span() noexcept { return {data_, size_}; }
    std::span<const T> span() const noexcept { return {data_, size_}; }
    operator std::span<const T>() const noexcept { return span(); }

private:
    T *data_ = nullptr;
    std::size_t size_ = 0;
};

using real_result = result<double>;
using complex_result = result<complex>;

// The square root of a real vector is real unless an element is below zero.
using sqrt_result = std::variant<real_result, complex_result>;

// A logarithmic operation met an element outside its domain; its line went
// to error_stream. `operation` is the short name the line gives.
struct range_error {
    const char *operation;
};

#if defined(__cpp_lib_expected) && __cpp_lib_expected >= 202202L
template <class T> using expected = std::expected<T, range_error>;
using unexpected = std::unexpected<range_error>;
#else
// The part of std::expected the operations use, for C++20.
struct unexpected {
    explicit unexpected(range_error e) : error_(e) {}
    range_error error() const noexcept { return error_; }

private:
    range_error error_;
};

template <class T> class [[nodiscard]] expected {
public:
    expected(T value) : state_(std::in_place_index<0>, std::move(value)) {}
    expected(unexpected e) : state_(std::in_place_index<1>, e.error()) {}
    bool has_value() const noexcept { return state_.index() == 0; }
    explicit operator bool() const noexcept { return has_value(); }
    T &value() &
    {
        check();
        return std::get<0>(state_);
    }
    T &&value() &&
    {
        check();
        return std::get<0>(std::move(state_));
    }
    T &operator*() & { return std::get<0>(state_); }
    T &&operator*() && { return std::get<0>(std::move(state_)); }
    T *operator->() { return &std::get<0>(state_); }
    range_error error() const { return std::get<1>(state_); }

private:
    void check() const
    {
        if (!has_value())
            throw std::runtime_error(std::string("argument out of range for ") +
                                     std::get<1>(state_).operation);
    }
    std::variant<T, range_error> state_;
};

template <> class [[nodiscard]] expected<void> {
public:
    expected() = default;
    expected(unexpected e) : error_(e.error()), failed_(true) {}
    bool has_value() const noexcept { return !failed_; }
    explicit operator bool() const noexcept { return has_value(); }
    range_error error() const { return error_; }

private:
    range_error error_{nullptr};
    bool failed_ = false;
};
#endif

namespace detail {

inline int32_t length_of(std::size_t n)
{
    if (n > static_cast<std::size_t>(std::numeric_limits<int32_t>::max()))
        throw std::length_error("vecmath: a vector holds at most INT32_MAX elements");
    return static_cast<int32_t>(n);
}

template <class In> constexpr int16_t type_of = std::is_same_v<In, complex> ? VT_COMPLEX : VT_REAL;

template <class T>
constexpr int16_t element_type_of = std::is_same_v<T, complex> ? VT_COMPLEX : VT_REAL;

// One call of a C operation: the block it returns, owned, as a result of Out.
template <class Out, class In> result<Out> call(vector_op *op, std::span<const In> in)
{
    int32_t length = 0;
    int16_t type = 0;
    void *block = op(in.data(), type_of<In>, length_of(in.size()), &length, &type);
    return result<Out>(static_cast<Out *>(block), block ? static_cast<std::size_t>(length) : 0);
}

template <class Out, class In>
expected<result<Out>> call_in_domain(vector_op *op, const char *name, std::span<const In> in)
{
    int32_t length = 0;
    int16_t type = 0;
    void *block = op(in.data(), type_of<In>, length_of(in.size()), &length, &type);
    if (block == nullptr && length != 0)
        return unexpected(range_error{name});
    return result<Out>(static_cast<Out *>(block), block ? static_cast<std::size_t>(length) : 0);
}

// One call into the caller's span. VEC_INTO_RANGE_ERROR is the only failure
// left once the lengths and types have been checked here.
template <class In, class Out>
int32_t call_into(vector_into_op *op, std::span<const In> in, std::span<Out> out)
{
    if (out.size() != in.size())
        throw std::length_error("vecmath: the output span must have the input's length");
    const auto in_first = reinterpret_cast<std::uintptr_t>(in.data());
    const auto out_first = reinterpret_cast<std::uintptr_t>(out.data());
    if (!in.empty() && in_first < out_first + out.size_bytes() &&
        out_first < in_first + in.size_bytes())
        throw std::invalid_argument("vecmath: the output span overlaps the input");
    const int32_t status =
        op(in.data(), type_of<In>, length_of(in.size()), out.data(), element_type_of<Out>);
    if (status == VEC_INTO_WRONG_TYPE)
        throw std::invalid_argument("vecmath: the output span has the wrong element type");
    return status;
}

template <class In, class Out>
expected<void> call_into_in_domain(vector_into_op *op, const char *name, std::span<const In> in,
                                   std::span<Out> out)
{
    if (call_into(op, in, out) == VEC_INTO_RANGE_ERROR)
        return unexpected(range_error{name});
    return {};
}

} // namespace detail

// An operation with no domain test: called on a real or a complex span, it
// returns a new result; given an output span too, it writes into that.
template <vector_op *Op, vector_into_op *Into, class RealOut, class ComplexOut> struct operation {
    result<RealOut> operator()(std::span<const double> x) const
    {
        return detail::call<RealOut>(Op, x);
    }
    result<ComplexOut> operator()(std::span<const complex> z) const
    {
        return detail::call<ComplexOut>(Op, z);
    }
    void operator()(std::span<const double> x, std::span<RealOut> out) const
    {
        detail::call_into(Into, x, out);
    }
    void operator()(std::span<const complex> z, std::span<ComplexOut> out) const
    {
        detail::call_into(Into, z, out);
    }
};

// A logarithmic operation: the same, with the range error as a value.
template <vector_op *Op, vector_into_op *Into, class ComplexOut> struct domain_operation {
    const char *short_name;

    expected<real_result> operator()(std::span<const double> x) const
    {
        return detail::call_in_domain<double>(Op, short_name, x);
    }
    expected<result<ComplexOut>> operator()(std::span<const complex> z) const
    {
        return detail::call_in_domain<ComplexOut>(Op, short_name, z);
    }
    expected<void> operator()(std::span<const double> x, std::span<double> out) const
    {
        return detail::call_into_in_domain(Into, short_name, x, out);
    }
    expected<void> operator()(std::span<const complex> z, std::span<ComplexOut> out) const
    {
        return detail::call_into_in_domain(Into, short_name, z, out);
    }
};

inline constexpr operation<vec_magnitude, vec_magnitude_into, double, double> magnitude{};
inline constexpr operation<vec_phase, vec_phase_into, double, double> phase{};
inline constexpr operation<vec_times_j, vec_times_j_into, complex, complex> times_j{};
inline constexpr operation<vec_real_part, vec_real_part_into, double, double> real_part{};
inline constexpr operation<vec_imag_part, vec_imag_part_into, double, double> imag_part{};
inline constexpr operation<vec_positive, vec_positive_into, double, double> positive{};
inline constexpr domain_operation<vec_decibel, vec_decibel_into, double> decibel{"db"};
inline constexpr domain_operation<vec_log10, vec_log10_into, complex> log10{"log"};
inline constexpr domain_operation<vec_ln, vec_ln_into, complex> ln{"ln"};
inline constexpr operation<vec_exp, vec_exp_into, double, complex> exp{};
inline constexpr operation<vec_sin, vec_sin_into, double, complex> sin{};
inline constexpr operation<vec_cos, vec_cos_into, double, complex> cos{};

// The square root of a real vector: real, or complex when an element is
// below zero. Into the caller's memory, the element type of `out` must be
// the one the input gives (std::invalid_argument otherwise, nothing written):
// sqrt_is_complex tells which.
inline sqrt_result sqrt(std::span<const double> x)
{
    int32_t length = 0;
    int16_t type = 0;
    void *block = vec_sqrt(x.data(), VT_REAL, detail::length_of(x.size()), &length, &type);
    const std::size_t n = block ? static_cast<std::size_t>(length) : 0;
    if (type == VT_COMPLEX)
        return complex_result(static_cast<complex *>(block), n);
    return real_result(static_cast<double *>(block), n);
}

inline complex_result sqrt(std::span<const complex> z)
{
    return detail::call<complex>(vec_sqrt, z);
}

inline bool sqrt_is_complex(std::span<const double> x)
{
    for (double v : x)
        if (v < 0)
            return true;
    return false;
}

inline void sqrt(std::span<const double> x, std::span<double> out)
{
    detail::call_into(vec_sqrt_into, x, out);
}

inline void sqrt(std::span<const double> x, std::span<complex> out)
{
    detail::call_into(vec_sqrt_into, x, out);
}

inline void sqrt(std::span<const complex> z, std::span<complex> out)
{
    detail::call_into(vec_sqrt_into, z, out);
}

} // namespace vecmath

#endif // VECMATH_VECMATH_HPP
