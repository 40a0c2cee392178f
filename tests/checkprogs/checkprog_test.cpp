// The check programs' verdicts: the real programs pass against the library,
// and the same main routines linked against a stand-in operation pass or fail
// on chosen results.
#include "support/child.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct verdict_case {
    const char *program; // stand-in build of the program
    const char *re;
    const char *im;
    int want_status;
};

std::ostream &operator<<(std::ostream &os, const verdict_case &c)
{
    return os << c.program << " on " << c.re << " + " << c.im << "i";
}

std::string stand_in_path(const std::string &program)
{
    return std::string(STAND_IN_DIR) + "/" + program + "_stand_in";
}

class Verdict : public ::testing::TestWithParam<verdict_case> {};

TEST_P(Verdict, ExitStatusFollowsTheComparison)
{
    const verdict_case &c = GetParam();
    const testchild::outcome end = testchild::run_program(
        stand_in_path(c.program), {},
        {std::string("STAND_IN_RE=") + c.re, std::string("STAND_IN_IM=") + c.im});
    EXPECT_TRUE(end.exited);
    EXPECT_EQ(end.status, c.want_status);
    EXPECT_EQ(end.out, "");
    EXPECT_EQ(end.err, "");
}

// clang-format off
const verdict_case verdict_cases[] = {
    {"anglecheck", "1.5707963267948966", "0", 0},  // the double nearest pi/2
    {"anglecheck", "1.5707963267948963", "0", 1},  // one ulp below
    {"anglecheck", "1.5707963267948968", "0", 1},  // one ulp above
    {"anglecheck", "90", "0", 1},                  // degrees
    {"anglecheck", "nan", "0", 1},
    {"anglecheck", "-1.5707963267948966", "0", 1},
    {"rotorcheck", "-1", "0", 0},
    {"rotorcheck", "-1", "-0.0", 0},               // -0.0 equals 0.0
    {"rotorcheck", "-0x1.0000000000001p+0", "0", 1}, // -1 - 1 ulp
    {"rotorcheck", "-0x1.fffffffffffffp-1", "0", 1}, // -1 + 1 ulp
    {"rotorcheck", "-1", "4.9e-324", 1},
    {"rotorcheck", "-1", "nan", 1},
    {"rotorcheck", "nan", "0", 1},
    {"rotorcheck", "0", "1", 1},
    {"moduluscheck", "1", "0", 0},
    {"moduluscheck", "0x1.0000000000001p+0", "0", 1}, // next above 1
    {"moduluscheck", "0x1.fffffffffffffp-1", "0", 1}, // next below 1
    {"moduluscheck", "nan", "0", 1},
    {"moduluscheck", "-1", "0", 1},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(StandIn, Verdict, ::testing::ValuesIn(verdict_cases));

// With the real library every program passes, ignores its arguments and prints nothing.
TEST(CheckPrograms, PassSilentlyWithAnyArguments)
{
    for (const char *program : {"anglecheck", "rotorcheck", "moduluscheck"}) {
        const std::string path = std::string(PROGRAM_DIR) + "/" + program;
        for (const std::vector<std::string> &args :
             {std::vector<std::string>{}, std::vector<std::string>{"--help", "x", ""}}) {
            const testchild::outcome end = testchild::run_program(path, args);
            EXPECT_TRUE(end.exited) << program;
            EXPECT_EQ(end.status, 0) << program;
            EXPECT_EQ(end.out, "") << program;
            EXPECT_EQ(end.err, "") << program;
        }
    }
}

} // namespace
