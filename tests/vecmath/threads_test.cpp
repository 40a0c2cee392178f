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

vector_op *const operations[] = {
    vec_magnitude, vec_phase, vec_times_j, vec_real_part, vec_imag_part, vec_positive, vec_decibel,
    vec_log10,     vec_ln,    vec_exp,     vec_sqrt,      vec_sin,       vec_cos};
constexpr int operation_count = sizeof operations / sizeof operations[0];

// Every thread's results, one byte string per operation and type code.
using results = std::vector<std::vector<unsigned char>>;

results run_all(const std::vector<double> &data)
{
    results out;
    for (vector_op *op : operations) {
        for (int16_t type : {VT_REAL, VT_COMPLEX}) {
            const int32_t elements = type == VT_COMPLEX ? length / 2 : length;
            int32_t out_length = 0;
            int16_t out_type = 0;
            void *block = op(data.data(), type, elements, &out_length, &out_type);
            const size_t bytes = block == nullptr ? 0
                                                  : static_cast<size_t>(out_length) *
                                                        (out_type == VT_COMPLEX ? 16 : 8);
            const auto *first = static_cast<const unsigned char *>(block);
            out.emplace_back(first, first + bytes);
            mem_free(block);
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

    for (int t = 1; t < thread_count; ++t) {
        if (per_thread[static_cast<size_t>(t)] != per_thread[0]) {
            std::fprintf(stderr, "thread %d got other results than thread 0\n", t);
            return 1;
        }
    }
    std::printf("ok: %d threads, %d operations, the same bits\n", thread_count, operation_count);
    return 0;
}
