// Any operation on any bytes. The input is
//   byte 0     the operation (its index, modulo the number of operations)
//   byte 1     bit 0: degrees; bits 1-2: the type code (0: VT_REAL, 1 and 3:
//              VT_COMPLEX, 2: the raw 16-bit code in bytes 2-3)
//   bytes 4-5  an upper bound on the length (little-endian)
//   the rest   the elements, as doubles
// and the call must agree with the reference bit for bit and keep the call
// contract: exactly one heap request, of length x element size bytes, none
// for an empty input, and nothing left allocated after a range error. The
// caller-provided form must refuse a null output (and any input code but
// VT_REAL and VT_COMPLEX), and in place give the same bits, or refuse where
// the elements change size, or leave the input whole after a range error;
// it never asks the heap.
#include "compare.h"
#include "support/bits.h"

#include <vecmath/vecmath.h>

#include <sanitizer/allocator_interface.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// The hook sees every thread's requests (libFuzzer's own threads allocate
// now and then); only those of the thread making the call count.
thread_local bool counting = false;
int heap_requests = 0;

// Takes the range-error lines of the counted calls. Its buffer is static, so
// writing a line asks the heap for nothing.
FILE *report_sink = nullptr;
char report_buffer[4096];

void count_request(const volatile void *, size_t)
{
    if (counting)
        ++heap_requests;
}

void ignore_release(const volatile void *) {}

[[noreturn]] void finding(const reference::pairing &op, int16_t type, int32_t length, bool degrees,
                          const std::string &what)
{
    std::fprintf(stderr, "%s: %s\n", reference::describe_call(op, type, length, degrees).c_str(),
                 what.c_str());
    std::abort();
}

int16_t type_code(uint8_t flags, const uint8_t *bytes)
{
    switch ((flags >> 1) & 3) {
    case 0: return VT_REAL;
    case 2: return static_cast<int16_t>(bytes[2] | bytes[3] << 8);
    default: return VT_COMPLEX;
    }
}

// The caller-provided form with a null output, then in place on a copy of
// the input; `want` is the allocating form's result (null after a range
// error) and `want_type` its out-type.
void check_into(const reference::pairing &op, int16_t type, const std::vector<double> &data,
                int32_t length, bool degrees, const double *want, int16_t want_type)
{
    const bool known = type == VT_REAL || type == VT_COMPLEX;
    std::vector<double> inout = data;
    error_stream = report_sink;
    angles_in_degrees = degrees ? 1 : 0;
    heap_requests = 0;
    counting = true;
    const int32_t null_status = op.into(data.data(), type, length, nullptr, want_type);
    const int32_t status = op.into(inout.data(), type, length, inout.data(), want_type);
    counting = false;
    const int requests = heap_requests;
    angles_in_degrees = 0;
    error_stream = nullptr;

    auto expect = [&](const char *what, int32_t got, int32_t wanted) {
        if (got != wanted)
            finding(op, type, length, degrees,
                    std::string(what) + ": status " + std::to_string(got) + ", want " +
                        std::to_string(wanted));
    };
    if (requests != 0)
        finding(op, type, length, degrees, "the caller-provided form asked the heap");
    expect("null output", null_status,
           !known       ? VEC_INTO_WRONG_TYPE
           : length > 0 ? VEC_INTO_NULL_OUTPUT
                        : VEC_INTO_OK);
    const bool same_size = (type == VT_COMPLEX) == (want_type == VT_COMPLEX);
    if (!known || length == 0) {
        expect("in place", status, known ? VEC_INTO_OK : VEC_INTO_WRONG_TYPE);
    } else if (!same_size) {
        expect("in place, elements of another size", status, VEC_INTO_OVERLAP);
    } else if (want == nullptr) {
        expect("in place, range error", status, VEC_INTO_RANGE_ERROR);
    } else {
        expect("in place", status, VEC_INTO_OK);
        for (size_t k = 0; k < inout.size(); ++k)
            if (!testbits::same_value(inout[k], want[k]))
                finding(op, type, length, degrees,
                        "in place, double " + std::to_string(k) + ": got " +
                            testbits::describe(inout[k]) + ", want " + testbits::describe(want[k]));
        return;
    }
    if (!data.empty() && std::memcmp(inout.data(), data.data(), data.size() * sizeof(double)) != 0)
        finding(op, type, length, degrees, "a refused or failed call in place changed the input");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    report_sink = std::fopen("/dev/null", "w");
    if (report_sink == nullptr ||
        std::setvbuf(report_sink, report_buffer, _IOFBF, sizeof report_buffer) != 0)
        std::abort();
    __sanitizer_install_malloc_and_free_hooks(count_request, ignore_release);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *bytes, size_t size)
{
    if (size < 6)
        return 0;
    const reference::pairing &op = reference::pairings[bytes[0] % reference::pairing_count];
    const bool degrees = bytes[1] & 1;
    const int16_t type = type_code(bytes[1], bytes);
    const size_t width = reference::reads_complex(op, type) ? 2 : 1;
    const size_t available = (size - 6) / (8 * width);
    const size_t bound = static_cast<size_t>(bytes[4] | bytes[5] << 8);
    const int32_t length = static_cast<int32_t>(available < bound ? available : bound);

    // Exactly the elements of the call, so that any read past them is caught.
    std::vector<double> data(static_cast<size_t>(length) * width);
    if (!data.empty())
        std::memcpy(data.data(), bytes + 6, data.size() * sizeof(double));

    const reference::comparison c = reference::compare_call(op, type, data.data(), length, degrees);
    if (c.mismatches > 0)
        finding(op, type, length, degrees, c.first);

    // The call again, for its heap requests and its block size.
    error_stream = report_sink;
    angles_in_degrees = degrees ? 1 : 0;
    int32_t out_length = 0;
    int16_t out_type = 0;
    heap_requests = 0;
    counting = true;
    void *block = op.library(data.data(), type, length, &out_length, &out_type);
    counting = false;
    const int requests = heap_requests;
    angles_in_degrees = 0;
    error_stream = nullptr;

    if (requests != (length > 0 ? 1 : 0))
        finding(op, type, length, degrees, std::to_string(requests) + " heap requests");
    if (block != nullptr) {
        const size_t element = out_type == VT_COMPLEX ? 16 : 8;
        const size_t bytes_given = __sanitizer_get_allocated_size(block);
        if (bytes_given != static_cast<size_t>(length) * element)
            finding(op, type, length, degrees,
                    "a block of " + std::to_string(bytes_given) + " bytes");
    }
    check_into(op, type, data, length, degrees, static_cast<const double *>(block), out_type);
    mem_free(block);
    return 0;
}
