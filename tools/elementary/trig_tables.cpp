// Writes vecmath/elementary/trigonometric_tables.h: the tables and constants of sin
// and cos (trigonometric_kernels.cpp, trigonometric_accurate.cpp), computed
// with MPFR at 2000 bits and rounded once. The properties the error analysis
// relies on (docs/elementary/trigonometric.md) are checked here; the program
// stops without output when one fails. Run by
// tools/elementary/generate-trig-tables.
#include <mpfr.h>

#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

static_assert(sizeof(unsigned long) == 8, "mpfr_get_ui carries a 64-bit word");

namespace {

const mpfr_prec_t working = 2000;

// Words of 2/pi after the binary point: enough for the largest double
// (2^1024 needs bits to 2^-1090 or so, then eight words more).
const int two_over_pi_words = 24;

void require(bool condition, const char *what)
{
    if (!condition) {
        std::fprintf(stderr, "trig_tables: %s\n", what);
        std::exit(1);
    }
}

// v rounded to the nearest double, and v less that double.
double take_double(mpfr_t v)
{
    const double d = mpfr_get_d(v, MPFR_RNDN);
    mpfr_sub_d(v, v, d, MPFR_RNDN);
    return d;
}

// log2 |v|, for the printed comments.
double log2_of(const mpfr_t v) { return std::log2(std::fabs(mpfr_get_d(v, MPFR_RNDN))); }

} // namespace

int main()
{
    mpfr_t pi, v, w;
    mpfr_inits2(working, pi, v, w, static_cast<mpfr_ptr>(nullptr));
    mpfr_const_pi(pi, MPFR_RNDN);

    // sin(j pi/256), j in [0, 512), as hi + lo: the first quadrant from MPFR,
    // the others by symmetry, so sin(0), sin(pi/2), ... are exactly 0, 1, 0, -1.
    double sin_hi[512], sin_lo[512];
    for (int j = 0; j <= 128; ++j) {
        double hi = 0, lo = 0;
        if (j == 128) {
            hi = 1.0;
        } else if (j != 0) {
            mpfr_mul_ui(v, pi, static_cast<unsigned long>(j), MPFR_RNDN);
            mpfr_div_ui(v, v, 256, MPFR_RNDN);
            mpfr_sin(v, v, MPFR_RNDN);
            hi = take_double(v);
            lo = take_double(v);
            require(std::fabs(lo) <= std::ldexp(std::fabs(hi), -53), "lo above half an ulp of hi");
            require(log2_of(v) < std::log2(std::fabs(hi)) - 106, "the pair off by 2^-106 or more");
        }
        sin_hi[j] = hi;
        sin_lo[j] = lo;
        sin_hi[256 - j] = hi;
        sin_lo[256 - j] = lo;
        sin_hi[(256 + j) % 512] = -hi;
        sin_lo[(256 + j) % 512] = -lo;
        sin_hi[(512 - j) % 512] = -hi;
        sin_lo[(512 - j) % 512] = -lo;
    }
    sin_hi[256] = 0.0; // -hi of j = 0 would make it -0
    sin_lo[256] = 0.0;
    // Row 0's sine is -0, so that the first stage's sum keeps the sign of
    // x = -0 (-0 + -0) and of x = +0 (-0 + +0) without a case of its own.
    sin_hi[0] = -0.0;
    sin_lo[0] = 0.0;

    // pi/256 = step_1 + step_2 + step_3 + (below 2^-139): step_1 has at most
    // 26 significant bits, so k step_1 is exact for |k| < 2^27.
    mpfr_div_ui(v, pi, 256, MPFR_RNDN);
    mpfr_t s1;
    mpfr_init2(s1, 26);
    mpfr_set(s1, v, MPFR_RNDN);
    const double step_1 = mpfr_get_d(s1, MPFR_RNDN);
    mpfr_clear(s1);
    mpfr_sub_d(v, v, step_1, MPFR_RNDN);
    const double step_2 = take_double(v);
    const double step_3 = take_double(v);
    const double step_residual = log2_of(v);
    require(step_residual < -139, "pi/256 less its three parts not below 2^-139");
    require(std::fabs(step_2) <= 0x1p-33 && std::fabs(step_3) <= 0x1p-86, "parts too large");

    // pi/256 = step_hi + step_lo (within 2^-106 relative), for the huge arguments.
    mpfr_div_ui(v, pi, 256, MPFR_RNDN);
    const double step_hi = take_double(v);
    const double step_lo = take_double(v);
    require(log2_of(v) < std::log2(step_hi) - 106, "pi/256 as a pair off by 2^-106 or more");

    // The same pair and its remainder, for the reduction with a fused
    // multiply-add: pi/256 = step_hi + step_lo + step_tail + (below 2^-160).
    mpfr_div_ui(v, pi, 256, MPFR_RNDN);
    mpfr_sub_d(v, v, step_hi, MPFR_RNDN);
    mpfr_sub_d(v, v, step_lo, MPFR_RNDN);
    const double step_tail = take_double(v);
    const double tail_residual = log2_of(v);
    require(tail_residual < -160, "pi/256 less its three parts not below 2^-160");
    require(std::fabs(step_tail) <= 0x1p-113, "step_tail too large");

    // tan's first stage without FMA: step_hi = step_1 + tan_step_2 exactly, both
    // of 26 significant bits or fewer, so that k step_hi is the exact sum of
    // two exact products.
    const double tan_step_2 = step_hi - step_1;
    mpfr_set_d(v, tan_step_2, MPFR_RNDN);
    mpfr_t s2;
    mpfr_init2(s2, 26);
    require(mpfr_set(s2, v, MPFR_RNDN) == 0 && step_1 + tan_step_2 == step_hi &&
                step_hi - tan_step_2 == step_1,
            "step_hi - step_1 not exact in 26 bits");
    mpfr_clear(s2);

    mpfr_ui_div(v, 256, pi, MPFR_RNDN);
    const double inverse_step = mpfr_get_d(v, MPFR_RNDN);

    // 2/pi as 64-bit words after the binary point, truncated.
    uint64_t words[two_over_pi_words];
    mpfr_ui_div(v, 2, pi, MPFR_RNDN);
    for (int i = 0; i < two_over_pi_words; ++i) {
        mpfr_mul_2ui(v, v, 64, MPFR_RNDN);
        mpfr_floor(w, v);
        words[i] = static_cast<uint64_t>(mpfr_get_ui(w, MPFR_RNDN));
        mpfr_sub(v, v, w, MPFR_RNDN);
    }

    // pi/2 - 1 as four words (pi/2 in 256 fraction bits), truncated.
    uint64_t half_pi[4];
    mpfr_div_2ui(v, pi, 1, MPFR_RNDN);
    mpfr_sub_ui(v, v, 1, MPFR_RNDN);
    for (int i = 3; i >= 0; --i) {
        mpfr_mul_2ui(v, v, 64, MPFR_RNDN);
        mpfr_floor(w, v);
        half_pi[i] = static_cast<uint64_t>(mpfr_get_ui(w, MPFR_RNDN));
        mpfr_sub(v, v, w, MPFR_RNDN);
    }

    // 1/(2n+1)! and 1/(2n)!, n = 1 .. series_terms, in 256 fraction bits (truncated).
    const int series_terms = 27;
    uint64_t sine_series[series_terms][4], cosine_series[series_terms][4];
    for (int n = 1; n <= series_terms; ++n) {
        for (int odd = 0; odd <= 1; ++odd) {
            mpfr_fac_ui(w, static_cast<unsigned long>(2 * n + odd), MPFR_RNDN);
            require(mpfr_integer_p(w) != 0, "a factorial not exact at 2000 bits");
            mpfr_ui_div(v, 1, w, MPFR_RNDN);
            uint64_t *limbs = odd != 0 ? sine_series[n - 1] : cosine_series[n - 1];
            for (int i = 3; i >= 0; --i) {
                mpfr_mul_2ui(v, v, 64, MPFR_RNDN);
                mpfr_floor(w, v);
                limbs[i] = static_cast<uint64_t>(mpfr_get_ui(w, MPFR_RNDN));
                mpfr_sub(v, v, w, MPFR_RNDN);
            }
        }
    }

    std::printf("// The tables and constants of sin and cos (trigonometric_kernels.cpp,\n"
                "// trigonometric_accurate.cpp). Generated by tools/elementary/trig_tables.cpp\n"
                "// (tools/elementary/generate-trig-tables, MPFR at 2000 bits): do not edit.\n"
                "// docs/elementary/trigonometric.md uses them.\n"
                "#ifndef VECMATH_ELEMENTARY_TRIG_TABLES_H\n"
                "#define VECMATH_ELEMENTARY_TRIG_TABLES_H\n\n"
                "#include <cstdint>\n\n"
                "namespace vecmath_detail {\n"
                "namespace trig_tables {\n\n");
    std::printf("// x = k pi/256 + r: 256/pi rounded, and pi/256 = step_1 + step_2 + step_3\n"
                "// + (2^%.2f); step_1 has 26 significant bits.\n",
                step_residual);
    std::printf("constexpr double inverse_step = %a;\n", inverse_step);
    std::printf("constexpr double step_1 = %a;\n", step_1);
    std::printf("constexpr double step_2 = %a;\n", step_2);
    std::printf("constexpr double step_3 = %a;\n", step_3);
    std::printf("\n// pi/256 = step_hi + step_lo within 2^-106 relative.\n");
    std::printf("constexpr double step_hi = %a;\n", step_hi);
    std::printf("constexpr double step_lo = %a;\n", step_lo);
    std::printf("\n// pi/256 - step_hi - step_lo rounded (the rest is below 2^%.2f).\n",
                tail_residual);
    std::printf("constexpr double step_tail = %a;\n", step_tail);
    std::printf("\n// Taylor coefficients, rounded to nearest.\n");
    std::printf("constexpr double sin_c3 = %a;\n", -1.0 / 6);
    std::printf("constexpr double sin_c5 = %a;\n", 1.0 / 120);
    std::printf("constexpr double sin_c7 = %a;\n", -1.0 / 5040);
    std::printf("constexpr double cos_c4 = %a;\n", 1.0 / 24);
    std::printf("constexpr double cos_c6 = %a;\n", -1.0 / 720);
    std::printf("\n// The second stage's further terms, and -1/6 - sin_c3 rounded.\n");
    std::printf("constexpr double sin_c9 = %a;\n", 1.0 / 362880);
    std::printf("constexpr double cos_c8 = %a;\n", 1.0 / 40320);
    mpfr_set_si(v, -1, MPFR_RNDN);
    mpfr_div_ui(v, v, 6, MPFR_RNDN);
    mpfr_sub_d(v, v, -1.0 / 6, MPFR_RNDN);
    std::printf("constexpr double sin_c3_lo = %a;\n", mpfr_get_d(v, MPFR_RNDN));
    std::printf(
        "\n// tan's first stage: (tan r - r)/r^3 = 1/3 + 2 r^2/15 + 17 r^4/315 + 62 r^6/2835\n"
        "// + ..., each rounded to nearest.\n");
    std::printf("constexpr double tan_c3 = %a;\n", 1.0 / 3);
    std::printf("constexpr double tan_c5 = %a;\n", 2.0 / 15);
    std::printf("constexpr double tan_c7 = %a;\n", 17.0 / 315);
    std::printf("constexpr double tan_c9 = %a;\n", 62.0 / 2835);
    std::printf("\n// tan's first stage without FMA: step_hi = step_1 + tan_step_2 exactly,\n"
                "// tan_step_2 of 26 significant bits or fewer.\n");
    std::printf("constexpr double tan_step_2 = %a;\n", tan_step_2);
    // Row j: sin(j pi/256) as hi + lo, then cos(j pi/256) = sin((j + 128) pi/256)
    // the same way, four doubles, so a lane reads one aligned row.
    std::printf("\n// Row j of four: sin(j pi/256) = row[0] + row[1], cos(j pi/256) = row[2] +\n"
                "// row[3], each within 2^-106 relative.\n"
                "alignas(32) constexpr double sin_cos_rows[512 * 4] = {\n");
    for (int j = 0; j < 512; ++j)
        std::printf("    %a, %a, %a, %a,\n", sin_hi[j], sin_lo[j], sin_hi[(j + 128) % 512],
                    sin_lo[(j + 128) % 512]);
    std::printf("};\n");
    std::printf("\n// 2/pi = sum of two_over_pi[i] 2^(-64 (i + 1)), truncated after %d bits.\n",
                64 * two_over_pi_words);
    std::printf("constexpr uint64_t two_over_pi[%d] = {\n", two_over_pi_words);
    for (int i = 0; i < two_over_pi_words; i += 3) {
        std::printf("   ");
        for (int j = i; j < i + 3 && j < two_over_pi_words; ++j)
            std::printf(" 0x%016" PRIx64 "u,", words[j]);
        std::printf("\n");
    }
    std::printf("};\n");
    std::printf("\n// pi/2 - 1 in 256 fraction bits, least significant word first, truncated.\n");
    std::printf("constexpr uint64_t half_pi_fraction[4] = {\n");
    for (int i = 0; i < 4; ++i)
        std::printf("    0x%016" PRIx64 "u,\n", half_pi[i]);
    std::printf("};\n");
    for (int odd = 1; odd >= 0; --odd) {
        std::printf(
            "\n// 1/(2n%s)! for n = 1 .. %d, 256 fraction bits, least significant word first,\n"
            "// truncated.\n",
            odd != 0 ? "+1" : "", series_terms);
        std::printf("constexpr uint64_t %s[%d][4] = {\n",
                    odd != 0 ? "sine_series" : "cosine_series", series_terms);
        for (int n = 0; n < series_terms; ++n) {
            const uint64_t *limbs = odd != 0 ? sine_series[n] : cosine_series[n];
            std::printf("    {0x%016" PRIx64 "u, 0x%016" PRIx64 "u, 0x%016" PRIx64
                        "u, 0x%016" PRIx64 "u},\n",
                        limbs[0], limbs[1], limbs[2], limbs[3]);
        }
        std::printf("};\n");
    }
    std::printf("\n} // namespace trig_tables\n} // namespace vecmath_detail\n\n"
                "#endif // VECMATH_ELEMENTARY_TRIG_TABLES_H\n");
    mpfr_clears(pi, v, w, static_cast<mpfr_ptr>(nullptr));
    return 0;
}
