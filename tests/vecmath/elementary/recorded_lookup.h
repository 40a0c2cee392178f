// MPFR's values as a recording run wrote them (VECMATH_RECORD_REFERENCE):
// sorted fixed-width lines "name a-bits b-bits value-bits", looked up in
// place. MPFR's results do not depend on the machine, so a run on another
// machine, or under an emulator, can check against them instead of
// running MPFR itself.
#ifndef TESTS_ELEMENTARY_RECORDED_LOOKUP_H
#define TESTS_ELEMENTARY_RECORDED_LOOKUP_H

namespace elementary_test {

// name(a, b) as the file at path gives it (b is 0 for functions of one
// double). The first call maps the file; every later call looks in that
// same file. A value the file lacks fails the test that asked for it: the
// run asked for an input that the recording run did not.
double recorded_value(const char *path, const char *name, double a, double b);

} // namespace elementary_test

#endif // TESTS_ELEMENTARY_RECORDED_LOOKUP_H
