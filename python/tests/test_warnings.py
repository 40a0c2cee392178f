"""Floating-point warnings: a ufunc leaves only the flags its results imply,
as numpy's own functions do, whatever its vector kernels raised on the way
(they do raise invalid for exp(inf) or sin(1e308), underflow for cos(1e-310),
in lanes whose values they replace)."""
import sys
import warnings

import numpy as np
import pytest

import vecmath

BIG = sys.float_info.max
INF, NAN = np.inf, np.nan
TINY = 1e-310  # subnormal
SIGNALLING = np.uint64(0x7FF0000000000001).view(np.float64)

# (function, input, the warnings numpy gives for it)
CASES = [
    ("exp", 1000.0, {"overflow"}),
    ("exp", BIG, {"overflow"}),
    ("exp", -1000.0, {"underflow"}),  # 0.0
    ("exp", -745.0, {"underflow"}),  # the smallest subnormal
    ("exp", 709.0, set()),
    ("exp", INF, set()),
    ("exp", -INF, set()),  # 0.0, exactly
    ("exp", NAN, set()),
    ("exp", SIGNALLING, set()),  # comes back quiet, with no flag
    ("exp", TINY, set()),
    ("log", 0.0, {"divide by zero"}),
    ("log", -0.0, {"divide by zero"}),
    ("log", -1.0, {"invalid value"}),
    ("log", -INF, {"invalid value"}),
    ("log", -BIG, {"invalid value"}),
    ("log", INF, set()),
    ("log", NAN, set()),
    ("log", TINY, set()),
    ("log10", 0.0, {"divide by zero"}),
    ("log10", -1.0, {"invalid value"}),
    ("log10", INF, set()),
    ("log10", NAN, set()),
    ("log2", 0.0, {"divide by zero"}),
    ("log2", -1.0, {"invalid value"}),
    ("log2", INF, set()),
    ("log2", TINY, set()),
    ("log1p", -1.0, {"divide by zero"}),
    ("log1p", -2.0, {"invalid value"}),
    ("log1p", -INF, {"invalid value"}),
    ("log1p", 0.0, set()),
    ("log1p", TINY, set()),  # returns its input
    ("sin", INF, {"invalid value"}),
    ("sin", -INF, {"invalid value"}),
    ("sin", NAN, set()),
    ("sin", BIG, set()),
    ("sin", 1e22, set()),
    ("sin", TINY, set()),  # returns its input
    ("cos", INF, {"invalid value"}),
    ("cos", NAN, set()),
    ("cos", BIG, set()),
    ("cos", TINY, set()),
    ("sinh", 1000.0, {"overflow"}),
    ("sinh", -745.0, {"overflow"}),
    ("sinh", BIG, {"overflow"}),
    ("sinh", INF, set()),
    ("sinh", NAN, set()),
    ("sinh", TINY, set()),
    ("cosh", -745.0, {"overflow"}),
    ("cosh", BIG, {"overflow"}),
    ("cosh", INF, set()),
    ("cosh", -INF, set()),
    ("cosh", TINY, set()),
    ("expm1", 1000.0, {"overflow"}),
    ("expm1", BIG, {"overflow"}),
    ("expm1", -1000.0, set()),  # -1
    ("expm1", INF, set()),
    ("expm1", -INF, set()),
    ("expm1", NAN, set()),
    ("expm1", TINY, set()),  # returns its input
    ("exp2", 1024.0, {"overflow"}),
    ("exp2", BIG, {"overflow"}),
    ("exp2", -1075.0, {"underflow"}),  # 0.0
    ("exp2", -1074.5, {"underflow"}),  # the smallest subnormal, rounded
    ("exp2", -1074.0, set()),  # the smallest subnormal, exactly
    ("exp2", -1030.0, set()),  # exact
    ("exp2", INF, set()),
    ("exp2", -INF, set()),
    ("exp2", NAN, set()),
    ("exp2", TINY, set()),
    ("tanh", TINY, set()),  # returns its input
    ("tanh", 1e-300, set()),
    ("tanh", BIG, set()),
    ("tanh", INF, set()),
    ("tanh", NAN, set()),
    ("tan", INF, {"invalid value"}),
    ("tan", -INF, {"invalid value"}),
    ("tan", NAN, set()),
    ("tan", BIG, set()),
    ("tan", 1.5707963267948966, set()),  # 1.6e16 by the pole: no overflow
    ("tan", TINY, set()),  # returns its input
    ("arccosh", 0.5, {"invalid value"}),
    ("arccosh", 0.0, {"invalid value"}),
    ("arccosh", -INF, {"invalid value"}),
    ("arccosh", 1.0, set()),  # +0
    ("arccosh", INF, set()),
    ("arccosh", NAN, set()),
    ("arccosh", BIG, set()),
    ("arctanh", 1.0, {"divide by zero"}),
    ("arctanh", -1.0, {"divide by zero"}),
    ("arctanh", 2.0, {"invalid value"}),
    ("arctanh", INF, {"invalid value"}),
    ("arctanh", NAN, set()),
    ("arctanh", TINY, set()),  # returns its input
    ("arctanh", 0.9999999999999999, set()),
    ("arcsinh", TINY, set()),  # returns its input
    ("arcsinh", BIG, set()),
    ("arcsinh", -INF, set()),
    ("arcsinh", NAN, set()),
]

# (x1, x2, warnings) for arctan2
ARCTAN2_CASES = [
    (1e-310, BIG, {"underflow"}),  # 0.0
    (1.0, BIG, {"underflow"}),  # subnormal
    (BIG, TINY, set()),
    (INF, NAN, set()),
    (NAN, 1.0, set()),
    (INF, INF, set()),
    (0.0, 0.0, set()),
    (0.0, -0.0, set()),
]


# (x1, x2, warnings) for hypot: overflow alone, where the result is inf.
HYPOT_CASES = [
    (BIG, BIG, {"overflow"}),
    (BIG, 1.0, set()),
    (1e-310, 1e-310, set()),  # subnormal from subnormal inputs
    (1e-200, 1e-200, set()),
    (INF, NAN, set()),
    (NAN, 1.0, set()),
    (0.0, -0.0, set()),
]


def raised(function, *args):
    """The warnings numpy would give for a call, by name."""
    seen = set()
    previous = np.seterrcall(lambda kind, flag: seen.add(kind))
    try:
        with np.errstate(all="call"):
            function(*args)
    finally:
        np.seterrcall(previous)
    return seen


def among_others(value, filler=1.5):
    """value in one lane of a vector of ordinary inputs, and alone."""
    x = np.full(19, filler)
    x[5] = value
    return [x, np.array([value])]


# The ordinary inputs beside a case where 1.5 is outside the domain.
FILLERS = {"arctanh": 0.5}


@pytest.mark.parametrize("name,value,expected", CASES, ids=lambda c: repr(c))
def test_flags_are_those_of_the_results(name, value, expected):
    for x in among_others(value, FILLERS.get(name, 1.5)):
        assert raised(getattr(vecmath, name), x) == expected


@pytest.mark.parametrize("y,x,expected", ARCTAN2_CASES, ids=lambda c: repr(c))
def test_arctan2_flags(y, x, expected):
    for a, b in zip(among_others(y), among_others(x, 2.5)):
        assert raised(vecmath.arctan2, a, b) == expected


@pytest.mark.parametrize("x,y,expected", HYPOT_CASES, ids=lambda c: repr(c))
def test_hypot_flags(x, y, expected):
    for a, b in zip(among_others(x), among_others(y, 2.5)):
        assert raised(vecmath.hypot, a, b) == expected


@pytest.mark.parametrize("where", [0, 9000, 49999])
def test_flags_of_earlier_loops_are_kept(where):
    # Cast through numpy's buffers, one call is many calls of the loop: each
    # puts back what the ones before it raised, then adds its own.
    x = np.ones(50000, dtype=np.float32)
    x[where] = 0.0
    assert raised(vecmath.log, x) == {"divide by zero"}
    mask = np.ones(x.size, dtype=bool)
    mask[1::2] = False
    mask[where] = True
    assert raised(lambda: vecmath.log(x, out=np.zeros(x.size), where=mask)) == {"divide by zero"}


def test_the_documented_three_under_errstate():
    with np.errstate(divide="raise"):
        with pytest.raises(FloatingPointError, match="divide by zero"):
            vecmath.log(np.array([0.0]))
    with np.errstate(invalid="raise"):
        with pytest.raises(FloatingPointError, match="invalid value"):
            vecmath.log(np.array([-1.0]))
    with np.errstate(over="raise"):
        with pytest.raises(FloatingPointError, match="overflow"):
            vecmath.exp(np.array([1000.0]))
    with np.errstate(all="ignore"):
        assert vecmath.log(0.0) == -INF


# Inputs with no flag to imply, each function over a range of ordinary
# values mixed with the special ones that imply none.
VALID = {
    "exp": (-700.0, 700.0, [INF, -INF, NAN]),
    "log": (1e-300, 1e300, [INF, NAN]),
    "log10": (1e-300, 1e300, [INF, NAN]),
    "log2": (1e-300, 1e300, [INF, NAN]),
    "log1p": (-0.999, 1e300, [INF, NAN, TINY, -0.0]),
    "sin": (-1e300, 1e300, [NAN, TINY, -0.0]),
    "cos": (-1e300, 1e300, [NAN, TINY, -0.0]),
    "sinh": (-700.0, 700.0, [INF, -INF, NAN, TINY]),
    "cosh": (-700.0, 700.0, [INF, -INF, NAN, TINY]),
    "arctan": (-1e300, 1e300, [INF, -INF, NAN, TINY, -0.0]),
    "exp2": (-1020.0, 1020.0, [INF, -INF, NAN, TINY, -1074.0]),
    "tanh": (-30.0, 30.0, [INF, -INF, NAN, TINY, -0.0]),
    "cbrt": (-1e300, 1e300, [INF, -INF, NAN, TINY, -0.0]),
    "arcsin": (-1.0, 1.0, [NAN, TINY, -0.0, 1.0, -1.0]),
    "arccos": (-1.0, 1.0, [NAN, TINY, -0.0, 1.0, -1.0]),
    "tan": (-1e300, 1e300, [NAN, TINY, -0.0]),
    "arccosh": (1.0, 1e300, [INF, NAN, 1.0, 1.0 + 2.0**-52]),
    "arctanh": (-0.9999, 0.9999, [NAN, TINY, -0.0]),
    "arcsinh": (-1e300, 1e300, [INF, -INF, NAN, TINY, -0.0]),
}


@pytest.mark.parametrize("name", sorted(VALID))
def test_valid_inputs_raise_no_warning(name):
    low, high, specials = VALID[name]
    rng = np.random.default_rng(7)
    x = rng.uniform(low, high, 5000)
    x[rng.integers(0, x.size, 200)] = rng.choice(specials, 200)
    with warnings.catch_warnings():
        warnings.simplefilter("error")
        with np.errstate(all="raise"):
            getattr(vecmath, name)(x)
            getattr(vecmath, name)(x[::3])


def test_arctan2_valid_inputs_raise_no_warning():
    rng = np.random.default_rng(7)
    y, x = rng.uniform(-1e300, 1e300, (2, 5000))
    y[::7], x[::11] = INF, -INF
    with np.errstate(all="raise"):
        vecmath.arctan2(y, x)


def test_hypot_valid_inputs_raise_no_warning():
    rng = np.random.default_rng(7)
    x, y = rng.uniform(-1e300, 1e300, (2, 5000))
    x[::7], y[::11] = INF, -INF
    x[::13] = 2.0**-1070
    with np.errstate(all="raise"):
        vecmath.hypot(x, y)
