// Sixteen threads make their first calls of every operation at once, in a
// fresh process, then compare their results with each other's. Built under
// ThreadSanitizer in CI, where any data race (the first-call choice of the
// kernel level is the one shared state the operations touch) fails the run.
// Exits 0 when every thread got the same bits, 1 otherwise.
#include <vecmath/vecmath.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <thread>
#include <vector>

namespace {

constexpr int thread_count = 16;
constexpr int32_t length = 97; // whole vectors at every level and a tail

// Each operation with its caller-provided form.
struct operation {
    vector_op *op;
    vector_into_op *into;
};
const operation operations[] = {{vec_magnitude, vec_magnitude_into},
                                {vec_phase, vec_phase_into},
                                {vec_times_j, vec_times_j_into},
                                {vec_real_part, vec_real_part_into},
                                {vec_imag_part, vec_imag_part_into},
                                {vec_positive, vec_positive_into},
                                {vec_decibel, vec_decibel_into},
                                {vec_log10, vec_log10_into},
                                {vec_ln, vec_ln_into},
                                {vec_exp, vec_exp_into},
                                {vec_sqrt, vec_sqrt_into},
                                {vec_sin, vec_sin_into},
                                {vec_cos, vec_cos_into}};
constexpr int operation_count = sizeof operations / sizeof operations[0];

// Every thread's results, one byte string per operation and type code.
using results = std::vector<std::vector<unsigned char>>;

results run_all(const std::vector<double> &data)
{
    results out;
    for (const operation &o : operations) {
        for (int16_t type : {VT_REAL, VT_COMPLEX}) {
            const int32_t elements = type == VT_COMPLEX ? length / 2 : length;
            int32_t out_length = 0;
            int16_t out_type = 0;
            void *block = o.op(data.data(), type, elements, &out_length, &out_type);
            const size_t bytes = block == nullptr ? 0
                                                  : static_cast<size_t>(out_length) *
                                                        (out_type == VT_COMPLEX ? 16 : 8);
            const auto *first = static_cast<const unsigned char *>(block);
            out.emplace_back(first, first + bytes);
            mem_free(block);
            // The same into memory of the thread's own.
            std::vector<unsigned char> own(bytes);
            const int32_t status = o.into(data.data(), type, elements, own.data(), out_type);
            out.emplace_back(status == VEC_INTO_OK ? own : std::vector<unsigned char>());
        }
    }
    return out;
}

} // namespace

int main()
{
    std::vector<double> data(length);
    for (int32_t i = 0; i < length; ++i)
        data[static_cast<size_t>(i)] = 0.25 + 0.75 * i; // positive: every log has a result

    std::atomic<int> waiting{thread_count};
    std::vector<results> per_thread(thread_count);
    std::vector<std::thread> threads;
    for (int t = 0; t < thread_count; ++t)
        threads.emplace_back([&, t] {
            // All threads are started before any makes its first call.
            waiting.fetch_sub(1);
            while (waiting.load() > 0) {
            }
            per_thread[static_cast<size_t>(t)] = run_all(data);
        });
    for (std::thread &thread : threads)
        thread.join();

    // Every second string is the caller-provided form of the one before.
    for (size_t i = 0; i < per_thread[0].size(); i += 2) {
        if (per_thread[0][i] != per_thread[0][i + 1]) {
            std::fprintf(stderr, "result %zu: the caller-provided form differs\n", i / 2);
            return 1;
        }
    }
    for (int t = 1; t < thread_count; ++t) {
        if (per_thread[static_cast<size_t>(t)] != per_thread[0]) {
            std::fprintf(stderr, "thread %d got other results than thread 0\n", t);
            return 1;
        }
    }
    std::printf("ok: %d threads, %d operations, the same bits\n", thread_count, operation_count);
    return 0;
}
