// The long run: for each correctly rounded function, `count` random inputs
// (a third over every binade of its domain, a third over its main range, a
// third over the range near its hardest region) through the array form at
// the level this processor runs, each result against MPFR; and the share of
// lanes the fast path sent to the accurate form, counted by wrapping the
// accurate forms at link time (CMakeLists.txt). Prints one markdown table.
//   long_run [count-per-function] [threads]
// atan2 takes pairs (run_atan2_part).
#include "elementary/elementary.h"
#include "kernels.h"

#include <mpfr.h>

#include <atomic>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <thread>
#include <vector>

using mpfr_function = int (*)(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t);

// The counting wrappers: each accurate call of this thread.
thread_local long long accurate_calls = 0;

#define COUNTED(form)                                                                              \
    extern "C" double __real__ZN14vecmath_detail##form(double);                                    \
    extern "C" double __wrap__ZN14vecmath_detail##form(double x)                                   \
    {                                                                                              \
        ++accurate_calls;                                                                          \
        return __real__ZN14vecmath_detail##form(x);                                                \
    }
COUNTED(12accurate_expEd)
COUNTED(12accurate_logEd)
COUNTED(14accurate_log10Ed)
COUNTED(13accurate_sinhEd)
COUNTED(13accurate_coshEd)
COUNTED(12accurate_sinEd)
COUNTED(12accurate_cosEd)
COUNTED(14accurate_expm1Ed)
COUNTED(13accurate_atanEd)
COUNTED(13accurate_exp2Ed)
COUNTED(13accurate_tanhEd)
COUNTED(13accurate_cbrtEd)
COUNTED(13accurate_asinEd)
COUNTED(13accurate_acosEd)
COUNTED(12accurate_tanEd)
COUNTED(14accurate_acoshEd)
COUNTED(14accurate_atanhEd)
COUNTED(14accurate_asinhEd)
#undef COUNTED

extern "C" double __real__ZN14vecmath_detail14accurate_atan2Edd(double, double);
extern "C" double __wrap__ZN14vecmath_detail14accurate_atan2Edd(double y, double x)
{
    ++accurate_calls;
    return __real__ZN14vecmath_detail14accurate_atan2Edd(y, x);
}

namespace {

struct function_run {
    const char *name;
    mpfr_function reference;
    vecmath_detail::kernel<double, double> vecmath_detail::kernel_table::*array;
    // The three ranges: every binade (exponents), the main range, the hard region.
    int min_exponent, max_exponent;
    double main_low, main_high;
    double near_low, near_high;
};

const function_run functions[] = {
    {"exp", mpfr_exp, &vecmath_detail::kernel_table::exp, -1074, 9, -745.2, 709.8, -1.0, 1.0},
    {"log", mpfr_log, &vecmath_detail::kernel_table::log, -1074, 1023, 0.0, 1e6, 0.5, 2.0},
    {"log10", mpfr_log10, &vecmath_detail::kernel_table::log10, -1074, 1023, 0.0, 1e6, 0.5, 2.0},
    {"sinh", mpfr_sinh, &vecmath_detail::kernel_table::sinh, -1074, 9, -710.5, 710.5, -1.0, 1.0},
    {"cosh", mpfr_cosh, &vecmath_detail::kernel_table::cosh, -1074, 9, -710.5, 710.5, -1.0, 1.0},
    {"sin", mpfr_sin, &vecmath_detail::kernel_table::sin, -1074, 1023, -1e6, 1e6, -4.0, 4.0},
    {"cos", mpfr_cos, &vecmath_detail::kernel_table::cos, -1074, 1023, -1e6, 1e6, -4.0, 4.0},
    {"expm1", mpfr_expm1, &vecmath_detail::kernel_table::expm1, -1074, 9, -746.0, 709.8, -0.25,
     0.25},
    {"atan", mpfr_atan, &vecmath_detail::kernel_table::atan, -1074, 1023, -64.0, 64.0, -1.0, 1.0},
    {"exp2", mpfr_exp2, &vecmath_detail::kernel_table::exp2, -1074, 9, -1075.5, 1024.0, -1.0, 1.0},
    {"tanh", mpfr_tanh, &vecmath_detail::kernel_table::tanh, -1074, 4, -20.0, 20.0, -0.25, 0.25},
    {"cbrt", mpfr_cbrt, &vecmath_detail::kernel_table::cbrt, -1074, 1023, -1e6, 1e6, 1.0, 8.0},
    {"asin", mpfr_asin, &vecmath_detail::kernel_table::asin, -1074, -1, -1.0, 1.0, 0.9, 1.0},
    {"acos", mpfr_acos, &vecmath_detail::kernel_table::acos, -1074, -1, -1.0, 1.0, -1.0, -0.9},
    {"tan", mpfr_tan, &vecmath_detail::kernel_table::tan, -1074, 1023, -1e6, 1e6, -2.0, 2.0},
    {"acosh", mpfr_acosh, &vecmath_detail::kernel_table::acosh, 0, 1023, 1.0, 1e6, 1.0, 1.001},
    {"atanh", mpfr_atanh, &vecmath_detail::kernel_table::atanh, -1074, -1, -1.0, 1.0, 0.9, 1.0},
    {"asinh", mpfr_asinh, &vecmath_detail::kernel_table::asinh, -1074, 1023, -1e3, 1e3, -4.0, 4.0},
};

double correctly_rounded(mpfr_function f, mpfr_t in, mpfr_t out, double x)
{
    mpfr_set_d(in, x, MPFR_RNDN);
    int inexact = f(out, in, MPFR_RNDN);
    inexact = mpfr_check_range(out, inexact, MPFR_RNDN);
    mpfr_subnormalize(out, inexact, MPFR_RNDN);
    return mpfr_get_d(out, MPFR_RNDN);
}

bool same(double a, double b)
{
    return (std::isnan(a) && std::isnan(b)) || std::memcmp(&a, &b, sizeof a) == 0;
}

struct tally {
    std::atomic<long long> mismatches{0}, accurate{0};
};

void run_part(const function_run &f, uint64_t seed, long long count, tally &t)
{
    mpfr_set_emin(-1073);
    mpfr_set_emax(1024);
    mpfr_t in, out;
    mpfr_init2(in, 53);
    mpfr_init2(out, 53);
    std::mt19937_64 random(seed);
    std::uniform_real_distribution<double> significand(1.0, 2.0);
    std::uniform_int_distribution<int> exponent(f.min_exponent, f.max_exponent);
    std::uniform_real_distribution<double> main_range(f.main_low, f.main_high);
    std::uniform_real_distribution<double> near_range(f.near_low, f.near_high);
    const bool signed_inputs = f.main_low < 0;
    const auto &table = vecmath_detail::kernels();
    constexpr long long chunk = 1 << 14;
    std::vector<double> x(chunk), y(chunk);
    long long mismatches = 0;
    accurate_calls = 0;
    for (long long done = 0; done < count; done += chunk) {
        const long long n = count - done < chunk ? count - done : chunk;
        for (long long i = 0; i < n; ++i) {
            const long long k = (done + i) % 3;
            double v = k == 0   ? std::ldexp(significand(random), exponent(random))
                       : k == 1 ? main_range(random)
                                : near_range(random);
            if (k == 0 && signed_inputs && (random() & 1))
                v = -v;
            x[static_cast<size_t>(i)] = v;
        }
        (table.*f.array)(x.data(), y.data(), static_cast<int32_t>(n));
        for (long long i = 0; i < n; ++i) {
            const size_t j = static_cast<size_t>(i);
            if (!same(y[j], correctly_rounded(f.reference, in, out, x[j]))) {
                if (++mismatches <= 3)
                    std::fprintf(stderr, "%s(%a): got %a\n", f.name, x[j], y[j]);
            }
        }
    }
    t.mismatches += mismatches;
    t.accurate += accurate_calls;
    mpfr_clear(in);
    mpfr_clear(out);
    mpfr_free_cache();
}

// atan2 on pairs: a third with both parts over every binade and sign, a
// third uniform in (-1, 1)^2, a third with ratios within 2^+-12.
void run_atan2_part(uint64_t seed, long long count, tally &t)
{
    mpfr_set_emin(-1073);
    mpfr_set_emax(1024);
    mpfr_t y_in, x_in, out;
    mpfr_inits2(53, y_in, x_in, out, static_cast<mpfr_ptr>(nullptr));
    std::mt19937_64 random(seed);
    std::uniform_real_distribution<double> significand(1.0, 2.0);
    std::uniform_int_distribution<int> exponent(-1074, 1023), near_exponent(-12, 12);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    const auto &table = vecmath_detail::kernels();
    constexpr long long chunk = 1 << 14;
    std::vector<double> y(chunk), x(chunk), r(chunk);
    long long mismatches = 0;
    accurate_calls = 0;
    for (long long done = 0; done < count; done += chunk) {
        const long long n = count - done < chunk ? count - done : chunk;
        for (long long i = 0; i < n; ++i) {
            const size_t j = static_cast<size_t>(i);
            const long long k = (done + i) % 3;
            if (k == 0) {
                y[j] = std::ldexp(significand(random), exponent(random));
                x[j] = std::ldexp(significand(random), exponent(random));
            } else if (k == 1) {
                y[j] = unit(random);
                x[j] = unit(random);
            } else {
                x[j] = significand(random);
                y[j] = std::ldexp(significand(random), near_exponent(random));
            }
            if (random() & 1)
                y[j] = -y[j];
            if (random() & 1)
                x[j] = -x[j];
        }
        table.atan2(y.data(), x.data(), r.data(), static_cast<int32_t>(n));
        for (long long i = 0; i < n; ++i) {
            const size_t j = static_cast<size_t>(i);
            mpfr_set_d(y_in, y[j], MPFR_RNDN);
            mpfr_set_d(x_in, x[j], MPFR_RNDN);
            int inexact = mpfr_atan2(out, y_in, x_in, MPFR_RNDN);
            inexact = mpfr_check_range(out, inexact, MPFR_RNDN);
            mpfr_subnormalize(out, inexact, MPFR_RNDN);
            if (!same(r[j], mpfr_get_d(out, MPFR_RNDN)) && ++mismatches <= 3)
                std::fprintf(stderr, "atan2(%a, %a): got %a\n", y[j], x[j], r[j]);
        }
    }
    t.mismatches += mismatches;
    t.accurate += accurate_calls;
    mpfr_clears(y_in, x_in, out, static_cast<mpfr_ptr>(nullptr));
    mpfr_free_cache();
}

} // namespace

int main(int argc, char **argv)
{
    const long long count = argc > 1 ? std::atoll(argv[1]) : 1000000000LL;
    const unsigned hardware = std::thread::hardware_concurrency();
    const unsigned threads =
        argc > 2 ? static_cast<unsigned>(std::atoi(argv[2])) : (hardware > 0 ? hardware : 1);
    std::printf("%lld random inputs per function, %u threads\n\n", count, threads);
    std::printf("| function | inputs | mismatches with MPFR | accurate-path share |\n");
    std::printf("|---|---:|---:|---:|\n");
    for (const function_run &f : functions) {
        tally t;
        std::vector<std::thread> workers;
        for (unsigned w = 0; w < threads; ++w) {
            const long long part = count / threads + (w < count % threads ? 1 : 0);
            workers.emplace_back(run_part, std::cref(f), 0x5eed0000u + w, part, std::ref(t));
        }
        for (std::thread &w : workers)
            w.join();
        std::printf("| %s | %lld | %lld | %.3g |\n", f.name, count, t.mismatches.load(),
                    static_cast<double>(t.accurate.load()) / static_cast<double>(count));
        std::fflush(stdout);
    }
    tally t;
    std::vector<std::thread> workers;
    for (unsigned w = 0; w < threads; ++w) {
        const long long part = count / threads + (w < count % threads ? 1 : 0);
        workers.emplace_back(run_atan2_part, 0xa7a20000u + w, part, std::ref(t));
    }
    for (std::thread &w : workers)
        w.join();
    std::printf("| atan2 | %lld | %lld | %.3g |\n", count, t.mismatches.load(),
                static_cast<double>(t.accurate.load()) / static_cast<double>(count));
    return 0;
}
