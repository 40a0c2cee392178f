// Every operation's results over one fixed input set, hashed: the figure
// must be the same at every instruction-set level and on every machine, so
// a port (or a compiler) that changes one bit of one result anywhere shows
// here. The expected figures are those of x86-64.
//
// The inputs are built from integers alone (no libm, no std:: distribution,
// whose output differs between standard libraries): uniform values from
// splitmix64, random bit patterns in every binade of both signs (NaN of
// every kind among them), special values with NaN payloads and signs, and
// the hard-to-round inputs of tests/vecmath/elementary/hard_cases, read at
// run time: each operation takes those of the functions it evaluates (sin
// those of sin and cos, and of sinh and cosh for its complex form). Each call is hashed as its
// out-type, out-length, whether it gave a block, and every result double, FNV-1a over little-endian
// bytes.
#include "support/bits.h"
#include "support/error_capture.h"
#include "support/levels.h"

#include "kernels.h"

#include <vecmath/vecmath.h>

#include <gtest/gtest.h>

#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using vecmath_detail::kernel_level;

using testbits::bits_of;
using testbits::from_bits;

uint64_t splitmix64(uint64_t &state)
{
    uint64_t z = (state += 0x9e3779b97f4a7c15);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9;
    z = (z ^ (z >> 27)) * 0x94d049bb133111eb;
    return z ^ (z >> 31);
}

// low + (high - low) u, u in [0, 1) with 53 random bits: exact steps but
// for the last two roundings, the same on every IEEE machine.
double uniform(uint64_t &state, double low, double high)
{
    return low + (high - low) * (static_cast<double>(splitmix64(state) >> 11) * 0x1p-53);
}

// The special values: zeros, the ends of the ranges, infinities and NaN of
// both kinds and signs, with and without payloads.
const uint64_t special_bits[] = {
    0x0000000000000000, 0x8000000000000000, // +-0
    0x0000000000000001, 0x800fffffffffffff, // subnormals
    0x0010000000000000, 0x7fefffffffffffff, // DBL_MIN, DBL_MAX
    0x3ff0000000000000, 0xbff0000000000000, // +-1
    0x400921fb54442d18, 0x3ff921fb54442d18, // pi, pi/2
    0x4066800000000000, 0x40f86a0000000000, // 180, 100000
    0x40862e42fefa39ef, 0xc0874910d52d3052, // near exp's overflow and underflow
    0x7ff0000000000000, 0xfff0000000000000, // +-inf
    0x7ff8000000000000, 0xfff8000000000000, // quiet NaN, no payload
    0x7ff80000deadbeef, 0xfffc000000000042, // quiet NaN with payloads
    0x7ff0000000000001, 0xfff00000000abcde, // signalling NaN
    0x7ff7ffffffffffff, 0xffffffffffffffff, // the largest payloads
};

// The hard cases of one function: C hexadecimal floats and the words inf
// and nan, which are mapped here to fixed bits (strtod's NaN is the C
// library's choice).
std::vector<double> hard_cases(const std::string &function)
{
    const std::string path = std::string(HARD_CASES_DIR) + "/" + function + ".txt";
    std::ifstream file(path);
    if (!file)
        throw std::runtime_error("cannot read " + path);
    std::vector<double> values;
    std::string word;
    while (file >> word) {
        if (word == "nan" || word == "-nan")
            values.push_back(from_bits(word[0] == '-' ? 0xfff8000000000000 : 0x7ff8000000000000));
        else if (word == "inf" || word == "-inf")
            values.push_back(from_bits(word[0] == '-' ? 0xfff0000000000000 : 0x7ff0000000000000));
        else
            values.push_back(std::strtod(word.c_str(), nullptr));
    }
    return values;
}

struct input_set {
    std::vector<double> reals;
    std::vector<double> complex; // re, im after re, im
};

// The inputs of an operation that takes the hard cases of `hard`, function
// names separated by spaces ("atan2": its pairs, as x + iy).
input_set build_inputs(const std::string &hard)
{
    input_set s;
    uint64_t state = 20260401;
    for (int i = 0; i < 4096; ++i)
        s.reals.push_back(uniform(state, -8.0, 8.0));
    for (int i = 0; i < 4096; ++i)
        s.reals.push_back(uniform(state, -1000.0, 1000.0));
    for (uint64_t sign = 0; sign < 2; ++sign)
        for (uint64_t exponent = 0; exponent < 2048; ++exponent)
            for (int k = 0; k < 3; ++k)
                s.reals.push_back(
                    from_bits(sign << 63 | exponent << 52 | (splitmix64(state) & 0xfffffffffffff)));
    for (uint64_t b : special_bits)
        s.reals.push_back(from_bits(b));
    std::vector<std::string> functions;
    std::istringstream words(hard);
    for (std::string function; words >> function;)
        functions.push_back(function);
    for (const std::string &function : functions)
        if (function != "atan2")
            for (double v : hard_cases(function))
                s.reals.push_back(v);

    // As complex: the reals side by side, every special beside every other,
    // and atan2's hard pairs (y x a line) as x + iy.
    s.complex = s.reals;
    if (s.complex.size() % 2 != 0)
        s.complex.pop_back();
    for (uint64_t re : special_bits)
        for (uint64_t im : special_bits) {
            s.complex.push_back(from_bits(re));
            s.complex.push_back(from_bits(im));
        }
    for (const std::string &function : functions)
        if (function == "atan2") {
            const std::vector<double> pairs = hard_cases("atan2");
            for (size_t i = 0; i + 1 < pairs.size(); i += 2) {
                s.complex.push_back(pairs[i + 1]);
                s.complex.push_back(pairs[i]);
            }
        }
    return s;
}

const input_set &inputs(const std::string &hard)
{
    static std::map<std::string, input_set> made;
    auto found = made.find(hard);
    if (found == made.end())
        found = made.emplace(hard, build_inputs(hard)).first;
    return found->second;
}

class fnv1a {
public:
    void add(uint64_t value, int bytes)
    {
        for (int i = 0; i < bytes; ++i) {
            hash_ ^= (value >> (8 * i)) & 0xff;
            hash_ *= 0x100000001b3;
        }
    }
    uint64_t value() const { return hash_; }

private:
    uint64_t hash_ = 0xcbf29ce484222325;
};

// The logarithms end a call at the first element outside their domain, so
// they also take the elements inside it alone: x >= 0 (x > 0 for decibels),
// the modulus as the library forms it for complex elements.
enum class domain { none, non_negative, positive };

bool inside(domain d, double x) { return d == domain::positive ? x > 0 : x >= 0; }

std::vector<double> inside_only(domain d, const std::vector<double> &values, bool complex)
{
    std::vector<double> kept;
    const size_t width = complex ? 2 : 1;
    for (size_t i = 0; i + width <= values.size(); i += width) {
        const double x =
            complex ? std::sqrt(values[i + 1] * values[i + 1] + values[i] * values[i]) : values[i];
        if (inside(d, x))
            kept.insert(kept.end(), values.begin() + static_cast<long>(i),
                        values.begin() + static_cast<long>(i + width));
    }
    return kept;
}

void hash_call(fnv1a &h, vector_op *op, int16_t type, const std::vector<double> &values)
{
    static testsupport::error_capture capture;
    const int32_t length = static_cast<int32_t>(values.size() / (type == VT_COMPLEX ? 2 : 1));
    int32_t out_length = 0;
    int16_t out_type = 0;
    const long mark = capture.start();
    double *out = static_cast<double *>(op(values.data(), type, length, &out_length, &out_type));
    capture.since(mark);
    h.add(static_cast<uint16_t>(out_type), 2);
    h.add(static_cast<uint32_t>(out_length), 4);
    h.add(out != nullptr ? 1 : 0, 1);
    if (out == nullptr)
        return;
    const size_t doubles = static_cast<size_t>(out_length) * (out_type == VT_COMPLEX ? 2 : 1);
    for (size_t k = 0; k < doubles; ++k)
        h.add(bits_of(out[k]), 8);
    mem_free(out);
}

uint64_t digest_of(vector_op *op, domain d, const char *hard)
{
    const input_set &s = inputs(hard);
    fnv1a h;
    hash_call(h, op, VT_REAL, s.reals);
    hash_call(h, op, VT_COMPLEX, s.complex);
    if (d != domain::none) {
        hash_call(h, op, VT_REAL, inside_only(d, s.reals, false));
        hash_call(h, op, VT_COMPLEX, inside_only(d, s.complex, true));
    }
    return h.value();
}

struct digest_case {
    const char *name;
    vector_op *op;
    domain d;
    bool degrees;
    const char *hard; // the functions whose hard cases it takes
    uint64_t want;    // on x86-64
};

std::ostream &operator<<(std::ostream &os, const digest_case &c) { return os << c.name; }

// clang-format off
const digest_case digests[] = {
    {"magnitude", vec_magnitude, domain::none, false, "", 0xf5333de5fdfa3adc},
    {"phase", vec_phase, domain::none, false, "atan2", 0x6e9e780baf826e9d},
    {"phase_degrees", vec_phase, domain::none, true, "atan2", 0x463acb38683bdd85},
    {"times_j", vec_times_j, domain::none, false, "", 0x6bf44f62e8a8258f},
    {"real_part", vec_real_part, domain::none, false, "", 0x2339c6dc007f6753},
    {"imag_part", vec_imag_part, domain::none, false, "", 0x79bd9f07fff6cc61},
    {"positive", vec_positive, domain::none, false, "", 0x7b3ca507053aec80},
    {"decibel", vec_decibel, domain::positive, false, "log10", 0x474dbba9a8e9a1f0},
    {"log10", vec_log10, domain::non_negative, false, "log10", 0x2d791e4f8e6799f3},
    {"ln", vec_ln, domain::non_negative, false, "log", 0xcea94f9c88effa21},
    {"exp", vec_exp, domain::none, false, "exp sin cos", 0x3c36415005d7ae05},
    {"sqrt", vec_sqrt, domain::none, false, "", 0x954e1e8d9bf1379e},
    {"sin", vec_sin, domain::none, false, "sin cos sinh cosh", 0xe7245b5b550049aa},
    {"sin_degrees", vec_sin, domain::none, true, "", 0x8b41c037f606c605},
    {"cos", vec_cos, domain::none, false, "cos sin cosh sinh", 0xb94a699866f3bffe},
    {"cos_degrees", vec_cos, domain::none, true, "", 0xa0f0e041d3bee578},
};
// clang-format on

class Digest : public ::testing::TestWithParam<digest_case> {
protected:
    void TearDown() override
    {
        angles_in_degrees = 0;
        kernel_level widest = kernel_level::baseline;
        for (kernel_level level : vecmath_detail::all_kernel_levels)
            if (vecmath_detail::kernel_level_available(level))
                widest = level;
        vecmath_detail::use_kernel_level(widest);
    }
};

TEST_P(Digest, IsTheSameAtEveryLevelAndOnEveryMachine)
{
    const digest_case &c = GetParam();
    for (kernel_level level : vecmath_detail::all_kernel_levels) {
        if (!level_under_test(level))
            continue;
        vecmath_detail::use_kernel_level(level);
        angles_in_degrees = c.degrees ? 1 : 0;
        const uint64_t got = digest_of(c.op, c.d, c.hard);
        angles_in_degrees = 0;
        std::printf("digest %-14s %-8s 0x%016" PRIx64 "\n", c.name,
                    vecmath_detail::kernel_level_name(level), got);
        EXPECT_EQ(got, c.want) << c.name << " at " << vecmath_detail::kernel_level_name(level)
                               << ": got 0x" << std::hex << got << ", want 0x" << c.want;
    }
}

INSTANTIATE_TEST_SUITE_P(Operations, Digest, ::testing::ValuesIn(digests),
                         [](const ::testing::TestParamInfo<digest_case> &info) {
                             return std::string(info.param.name);
                         });

} // namespace
