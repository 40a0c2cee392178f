"""The ufuncs against MPFR (gmpy2) rounding to nearest in double precision,
bit for bit: random inputs of every binade, subnormals included, and the
shared hard-to-round lists of the library's tests."""
import pathlib

import gmpy2
import numpy as np
import pytest

import vecmath
from conftest import assert_same_bits

HARD_CASES = pathlib.Path(__file__).resolve().parents[2] / "tests/vecmath/elementary/hard_cases"

# Double precision: 53 bits, exponents of the subnormals to the largest finite.
DOUBLE = gmpy2.context(precision=53, emin=-1073, emax=1024, subnormalize=True,
                       round=gmpy2.RoundToNearest)

UNARY = {
    "exp": (vecmath.exp, gmpy2.exp),
    "log": (vecmath.log, gmpy2.log),
    "log10": (vecmath.log10, gmpy2.log10),
    "sin": (vecmath.sin, gmpy2.sin),
    "cos": (vecmath.cos, gmpy2.cos),
    "sinh": (vecmath.sinh, gmpy2.sinh),
    "cosh": (vecmath.cosh, gmpy2.cosh),
    "log2": (vecmath.log2, gmpy2.log2),
    "log1p": (vecmath.log1p, gmpy2.log1p),
    "expm1": (vecmath.expm1, gmpy2.expm1),
    "atan": (vecmath.arctan, gmpy2.atan),
    "exp2": (vecmath.exp2, gmpy2.exp2),
    "tanh": (vecmath.tanh, gmpy2.tanh),
    "cbrt": (vecmath.cbrt, gmpy2.cbrt),
    "asin": (vecmath.arcsin, gmpy2.asin),
    "acos": (vecmath.arccos, gmpy2.acos),
    "tan": (vecmath.tan, gmpy2.tan),
    "acosh": (vecmath.arccosh, gmpy2.acosh),
    "atanh": (vecmath.arctanh, gmpy2.atanh),
    "asinh": (vecmath.arcsinh, gmpy2.asinh),
}

QUIET = 0x0008000000000000
GENERATED_NAN = 0x7FF8000000000000


def reference(function, *args):
    """MPFR's correctly rounded value as bits; a NaN as the library makes it:
    an input NaN quieted (the first argument's first), else the default NaN."""
    with gmpy2.local_context(DOUBLE):
        value = function(*(gmpy2.mpfr(float(a)) for a in args))
        result = float(value)
    if result == result:
        return np.float64(result).view(np.uint64)
    for a in args:
        if a != a:
            return np.uint64(int(np.float64(a).view(np.uint64)) | QUIET)
    return np.uint64(GENERATED_NAN)


def every_binade(rng, per_binade):
    """per_binade random significands in each exponent of either sign,
    the subnormals' included (no infinities or NaNs)."""
    exponents = np.repeat(np.arange(0, 2047, dtype=np.uint64), per_binade)
    significands = rng.integers(0, 1 << 52, exponents.size, dtype=np.uint64)
    signs = rng.integers(0, 2, exponents.size, dtype=np.uint64)
    return ((signs << np.uint64(63)) | (exponents << np.uint64(52)) | significands).view(np.float64)


def compare(ufunc, mpfr_function, *inputs):
    expected = np.array([reference(mpfr_function, *args) for args in zip(*inputs)],
                        dtype=np.uint64).view(np.float64)
    with np.errstate(all="ignore"):
        actual = ufunc(*inputs)
    assert_same_bits(actual, expected, inputs)
    return len(expected)


def hard_cases(name, columns):
    path = HARD_CASES / f"{name}.txt"
    if not path.exists():
        pytest.skip(f"{path} not found")
    rows = [line.split() for line in path.read_text().splitlines() if line.strip()]
    return [np.array([float.fromhex(row[i]) for row in rows]) for i in range(columns)]


@pytest.mark.parametrize("name", sorted(UNARY))
def test_every_binade(name):
    ufunc, mpfr_function = UNARY[name]
    x = every_binade(np.random.default_rng(20261220), 2)
    assert compare(ufunc, mpfr_function, x) == 2 * 2047


BINARY = {
    "atan2": (vecmath.arctan2, gmpy2.atan2),
    "hypot": (vecmath.hypot, gmpy2.hypot),
}


@pytest.mark.parametrize("name", sorted(BINARY))
def test_binary_every_binade(name):
    ufunc, mpfr_function = BINARY[name]
    rng = np.random.default_rng(20261220)
    # The first through every binade against the second of a random one,
    # then the other way.
    a, b = every_binade(rng, 1), rng.permutation(every_binade(rng, 1))
    assert compare(ufunc, mpfr_function, np.concatenate([a, b]),
                   np.concatenate([b, a])) == 2 * 2047


@pytest.mark.parametrize("name", sorted(UNARY))
def test_hard_cases(name):
    ufunc, mpfr_function = UNARY[name]
    compare(ufunc, mpfr_function, *hard_cases(name, 1))


@pytest.mark.parametrize("name", sorted(BINARY))
def test_binary_hard_cases(name):
    ufunc, mpfr_function = BINARY[name]
    compare(ufunc, mpfr_function, *hard_cases(name, 2))
