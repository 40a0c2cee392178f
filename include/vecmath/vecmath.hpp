// vecmath for C++20: the operations of <vecmath/vecmath.h> over std::span,
// with results that own their block, range errors as values, and overloads
// that write into the caller's memory; and in vecmath::cr, its standard
// functions over spans (at the end). In a function:
//
// clang-format off
//   std::vector<double> values = {4.0, -1.0, 0.25};
//   vecmath::real_result moduli = vecmath::magnitude(values); // owns its block
//   std::vector<double> copy = moduli;                        // a copy of its elements
//   auto logs = vecmath::ln(values);                          // an expected: check it
//   if (!logs)
//       std::puts(logs.error().operation); // "ln"; the line went to error_stream
//   std::vector<double> out(values.size());
//   vecmath::exp(values, out);             // into out: no allocation, no zero fill
//   vecmath::sqrt(copy, copy);             // in place
//   std::vector<double> logs_cr = vecmath::cr::log(values); // C99's log: NaN for -1.0
//   vecmath::cr::sin(values, out);                          // sin into out
// clang-format on
//
// A result releases its block with mem_free and converts to std::vector.
// std::complex<double> has the layout of complex_value, so complex vectors
// pass as they are.
//
// The operations' errors, thrown before anything is read or written: a span
// longer than INT32_MAX elements, an output span of the wrong length, or a
// result over the library's block limit (INT32_MAX bytes: 2^28 - 1 real or
// 2^27 - 1 complex elements), std::length_error; an output span of the wrong
// element type, or one that overlaps the input other than being the input
// itself, std::invalid_argument. The caller-provided overloads give the same bits as
// the allocating calls: they run the same loops.
//
// The logarithmic operations return vecmath::expected, the library's own
// type in every language mode (never std::expected, whose presence depends
// on the mode: one type keeps C++20 and C++23 code of one program
// compatible). It has the parts of std::expected the operations need;
// value() of an error throws vecmath::bad_expected_access, and error() of a
// value, or * and -> of an error, std::logic_error.
//
// The operations are objects, so generic code takes each of them as it is
// (std::invoke(vecmath::sqrt, x)). Call them qualified, or through a
// namespace alias: after `using namespace vecmath`, an unqualified exp, sin,
// cos, log10 or sqrt is ambiguous with the C library's and std's functions.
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
#include <vector>

namespace vecmath {

using complex = std::complex<double>;
static_assert(sizeof(complex) == sizeof(complex_value) &&
                  alignof(complex) == alignof(complex_value),
              "std::complex<double> must have the layout of complex_value");

// A result block of the library, owned: move-only, released with mem_free.
template <class T> class [[nodiscard]] result {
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
    operator std::vector<T>() const { return std::vector<T>(begin(), end()); }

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

// Thrown by value() of an expected that holds a range error.
class bad_expected_access : public std::runtime_error {
public:
    explicit bad_expected_access(range_error e)
        : std::runtime_error(std::string("vecmath: argument out of range for ") + e.operation),
          error_(e)
    {
    }
    range_error error() const noexcept { return error_; }

private:
    range_error error_;
};

struct unexpected {
    explicit unexpected(range_error e) : error_(e) {}
    range_error error() const noexcept { return error_; }

private:
    range_error error_;
};

namespace detail {

[[noreturn]] inline void misused(const char *what) { throw std::logic_error(what); }

} // namespace detail

// A value of T, or the range error of the call that should have made it.
template <class T> class [[nodiscard]] expected {
public:
    expected(T value) : state_(std::in_place_index<0>, std::move(value)) {}
    expected(unexpected e) : state_(std::in_place_index<1>, e.error()) {}
    bool has_value() const noexcept { return state_.index() == 0; }
    explicit operator bool() const noexcept { return has_value(); }

    T &value() &
    {
        check_value();
        return *std::get_if<0>(&state_);
    }
    const T &value() const &
    {
        check_value();
        return *std::get_if<0>(&state_);
    }
    T &&value() && { return std::move(value()); }

    T &operator*() &
    {
        check_held();
        return *std::get_if<0>(&state_);
    }
    const T &operator*() const &
    {
        check_held();
        return *std::get_if<0>(&state_);
    }
    T &&operator*() && { return std::move(**this); }
    T *operator->() { return &**this; }
    const T *operator->() const { return &**this; }

    template <class U> T value_or(U &&fallback) const &
    {
        return has_value() ? **this : static_cast<T>(std::forward<U>(fallback));
    }
    template <class U> T value_or(U &&fallback) &&
    {
        return has_value() ? std::move(**this) : static_cast<T>(std::forward<U>(fallback));
    }

    range_error error() const
    {
        if (has_value())
            detail::misused("vecmath: error() of an expected that holds a value");
        return *std::get_if<1>(&state_);
    }

private:
    void check_value() const
    {
        if (!has_value())
            throw bad_expected_access(*std::get_if<1>(&state_));
    }
    // * and -> assume a value, as std::expected's do; here it is checked.
    void check_held() const
    {
        if (!has_value())
            detail::misused("vecmath: the value of an expected that holds a range error");
    }

    std::variant<T, range_error> state_;
};

template <> class [[nodiscard]] expected<void> {
public:
    expected() = default;
    expected(unexpected e) : error_(e.error()), failed_(true) {}
    bool has_value() const noexcept { return !failed_; }
    explicit operator bool() const noexcept { return has_value(); }
    void value() const
    {
        if (failed_)
            throw bad_expected_access(error_);
    }
    range_error error() const
    {
        if (!failed_)
            detail::misused("vecmath: error() of an expected that holds a value");
        return error_;
    }

private:
    range_error error_{nullptr};
    bool failed_ = false;
};

namespace detail {

inline int32_t length_of(std::size_t n)
{
    if (n > static_cast<std::size_t>(std::numeric_limits<int32_t>::max()))
        throw std::length_error("vecmath: a vector holds at most INT32_MAX elements");
    return static_cast<int32_t>(n);
}

// The C API allocates a result of n elements as one block of n times the
// element size in a 32-bit byte count, and ends the process when that is
// over INT32_MAX: refused here first, as an exception.
template <class Out> bool fits_in_a_block(std::size_t n)
{
    return n <= static_cast<std::size_t>(std::numeric_limits<int32_t>::max()) / sizeof(Out);
}

[[noreturn]] inline void over_block_limit()
{
    throw std::length_error("vecmath: the result would be over the block limit, INT32_MAX bytes");
}

template <class Out> void check_block(std::size_t n)
{
    if (!fits_in_a_block<Out>(n))
        over_block_limit();
}

template <class T> constexpr int16_t type_of = std::is_same_v<T, complex> ? VT_COMPLEX : VT_REAL;

// One call of a C operation: the block it returns, owned, as a result of Out.
template <class Out, class In> result<Out> call(vector_op *op, std::span<const In> in)
{
    const int32_t n = length_of(in.size());
    check_block<Out>(in.size());
    int32_t length = 0;
    int16_t type = 0;
    void *block = op(in.data(), type_of<In>, n, &length, &type);
    return result<Out>(static_cast<Out *>(block), block ? static_cast<std::size_t>(length) : 0);
}

template <class Out, class In>
expected<result<Out>> call_in_domain(vector_op *op, const char *name, std::span<const In> in)
{
    const int32_t n = length_of(in.size());
    check_block<Out>(in.size());
    int32_t length = 0;
    int16_t type = 0;
    void *block = op(in.data(), type_of<In>, n, &length, &type);
    if (block == nullptr && length != 0)
        return unexpected(range_error{name});
    return result<Out>(static_cast<Out *>(block), block ? static_cast<std::size_t>(length) : 0);
}

// The output may be the input itself, element for element (each element is
// read before its result is written), but may not overlap it otherwise.
template <class In, class Out> void check_overlap(std::span<const In> in, std::span<Out> out)
{
    const auto in_first = reinterpret_cast<std::uintptr_t>(in.data());
    const auto out_first = reinterpret_cast<std::uintptr_t>(out.data());
    if (in.empty() || (in_first == out_first && in.size_bytes() == out.size_bytes()))
        return;
    if (in_first < out_first + out.size_bytes() && out_first < in_first + in.size_bytes())
        throw std::invalid_argument("vecmath: the output span overlaps the input");
}

// One call into the caller's span. VEC_INTO_RANGE_ERROR is the only failure
// left once the lengths and the overlap have been checked here.
template <class In, class Out>
int32_t call_into(vector_into_op *op, std::span<const In> in, std::span<Out> out)
{
    if (out.size() != in.size())
        throw std::length_error("vecmath: the output span must have the input's length");
    check_overlap(in, out);
    const int32_t status =
        op(in.data(), type_of<In>, length_of(in.size()), out.data(), type_of<Out>);
    switch (status) {
    case VEC_INTO_WRONG_TYPE:
        throw std::invalid_argument("vecmath: the output span has the wrong element type");
    case VEC_INTO_OVERLAP:
        throw std::invalid_argument("vecmath: the output span overlaps the input");
    case VEC_INTO_NULL_OUTPUT: throw std::invalid_argument("vecmath: the output span is null");
    default: return status;
    }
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

inline bool sqrt_is_complex(std::span<const double> x)
{
    for (double v : x)
        if (v < 0)
            return true;
    return false;
}

// The square root: of a real vector real, or complex when an element is
// below zero. Into the caller's memory, the element type of `out` must be
// the one the input gives (std::invalid_argument otherwise, nothing written):
// sqrt_is_complex tells which.
struct square_root {
    [[nodiscard]] sqrt_result operator()(std::span<const double> x) const
    {
        const int32_t n = detail::length_of(x.size());
        // A complex result takes twice the bytes of a real one: only a
        // vector whose complex result would be too large needs the scan.
        if (!detail::fits_in_a_block<double>(x.size()) ||
            (!detail::fits_in_a_block<complex>(x.size()) && sqrt_is_complex(x)))
            detail::over_block_limit();
        int32_t length = 0;
        int16_t type = 0;
        void *block = vec_sqrt(x.data(), VT_REAL, n, &length, &type);
        const std::size_t size = block ? static_cast<std::size_t>(length) : 0;
        if (type == VT_COMPLEX)
            return complex_result(static_cast<complex *>(block), size);
        return real_result(static_cast<double *>(block), size);
    }
    complex_result operator()(std::span<const complex> z) const
    {
        return detail::call<complex>(vec_sqrt, z);
    }
    void operator()(std::span<const double> x, std::span<double> out) const
    {
        detail::call_into(vec_sqrt_into, x, out);
    }
    void operator()(std::span<const double> x, std::span<complex> out) const
    {
        detail::call_into(vec_sqrt_into, x, out);
    }
    void operator()(std::span<const complex> z, std::span<complex> out) const
    {
        detail::call_into(vec_sqrt_into, z, out);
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
inline constexpr square_root sqrt{};
inline constexpr operation<vec_sin, vec_sin_into, double, complex> sin{};
inline constexpr operation<vec_cos, vec_cos_into, double, complex> cos{};

// The standard functions of <vecmath/vecmath.h> (vecmath_exp and the
// others: correctly rounded, C99's special values, no settings), over spans
// of any length: into the caller's spans, or into a new std::vector. They
// live apart from the operations above, whose rules differ (vecmath::exp of
// a real vector is the operation, vecmath::cr::exp the function); like them
// they are objects.
//
// Errors, thrown before anything is written: spans of different lengths,
// std::length_error; an output that overlaps an input other than being it
// (or for sincos, the sines overlapping the cosines at all),
// std::invalid_argument.
namespace cr {

struct sincos_result {
    std::vector<double> sin;
    std::vector<double> cos;
};

} // namespace cr

namespace detail {

using standard_c_function = void(std::size_t n, const double *x, double *y);

inline void check_same_length(std::size_t a, std::size_t b)
{
    if (a != b)
        throw std::length_error("vecmath: the spans must have the same length");
}

// Two outputs must not share an element.
inline void check_apart(std::span<const double> a, std::span<const double> b)
{
    const auto a_first = reinterpret_cast<std::uintptr_t>(a.data());
    const auto b_first = reinterpret_cast<std::uintptr_t>(b.data());
    if (!a.empty() && !b.empty() && a_first < b_first + b.size_bytes() &&
        b_first < a_first + a.size_bytes())
        throw std::invalid_argument("vecmath: the output spans overlap");
}

template <standard_c_function *F> struct standard_function {
    void operator()(std::span<const double> x, std::span<double> y) const
    {
        check_same_length(x.size(), y.size());
        check_overlap(x, y);
        F(x.size(), x.data(), y.data());
    }
    [[nodiscard]] std::vector<double> operator()(std::span<const double> x) const
    {
        std::vector<double> y(x.size());
        F(x.size(), x.data(), y.data());
        return y;
    }
};

struct standard_sincos {
    void operator()(std::span<const double> x, std::span<double> s, std::span<double> c) const
    {
        check_same_length(x.size(), s.size());
        check_same_length(x.size(), c.size());
        check_overlap(x, s);
        check_overlap(x, c);
        check_apart(s, c);
        vecmath_sincos(x.size(), x.data(), s.data(), c.data());
    }
    [[nodiscard]] cr::sincos_result operator()(std::span<const double> x) const
    {
        cr::sincos_result r{std::vector<double>(x.size()), std::vector<double>(x.size())};
        vecmath_sincos(x.size(), x.data(), r.sin.data(), r.cos.data());
        return r;
    }
};

using standard_c_function2 = void(std::size_t n, const double *a, const double *b, double *out);

// out[i] = f(a[i], b[i]): atan2(y, x) (y first, as in C) and hypot(x, y).
template <standard_c_function2 *F> struct standard_function2 {
    void operator()(std::span<const double> a, std::span<const double> b,
                    std::span<double> out) const
    {
        check_same_length(a.size(), b.size());
        check_same_length(a.size(), out.size());
        check_overlap(a, out);
        check_overlap(b, out);
        F(a.size(), a.data(), b.data(), out.data());
    }
    [[nodiscard]] std::vector<double> operator()(std::span<const double> a,
                                                 std::span<const double> b) const
    {
        check_same_length(a.size(), b.size());
        std::vector<double> out(a.size());
        F(a.size(), a.data(), b.data(), out.data());
        return out;
    }
};

} // namespace detail

namespace cr {

inline constexpr detail::standard_function<vecmath_exp> exp{};
inline constexpr detail::standard_function<vecmath_log> log{};
inline constexpr detail::standard_function<vecmath_log10> log10{};
inline constexpr detail::standard_function<vecmath_sin> sin{};
inline constexpr detail::standard_function<vecmath_cos> cos{};
inline constexpr detail::standard_function<vecmath_sinh> sinh{};
inline constexpr detail::standard_function<vecmath_cosh> cosh{};
inline constexpr detail::standard_sincos sincos{};
inline constexpr detail::standard_function2<vecmath_atan2> atan2{};
inline constexpr detail::standard_function<vecmath_log2> log2{};
inline constexpr detail::standard_function<vecmath_log1p> log1p{};
inline constexpr detail::standard_function<vecmath_expm1> expm1{};
inline constexpr detail::standard_function<vecmath_atan> atan{};
inline constexpr detail::standard_function<vecmath_exp2> exp2{};
inline constexpr detail::standard_function<vecmath_tanh> tanh{};
inline constexpr detail::standard_function<vecmath_cbrt> cbrt{};
inline constexpr detail::standard_function<vecmath_asin> asin{};
inline constexpr detail::standard_function<vecmath_acos> acos{};
inline constexpr detail::standard_function2<vecmath_hypot> hypot{};
inline constexpr detail::standard_function<vecmath_tan> tan{};
inline constexpr detail::standard_function<vecmath_acosh> acosh{};
inline constexpr detail::standard_function<vecmath_atanh> atanh{};
inline constexpr detail::standard_function<vecmath_asinh> asinh{};

} // namespace cr

} // namespace vecmath

#endif // VECMATH_VECMATH_HPP
