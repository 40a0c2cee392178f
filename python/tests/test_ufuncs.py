"""The ufuncs as numpy ufuncs: signatures, casting, complex refused, the
special values, and (hypothesis) broadcasting, out=, where= and strides
giving the element-by-element results."""
import math

import numpy as np
import pytest
from hypothesis import given, strategies as st
from hypothesis.extra import numpy as hnp

import vecmath
from conftest import assert_same_bits

UNARY = ["exp", "log", "log10", "sin", "cos", "sinh", "cosh", "log2", "log1p", "expm1", "arctan",
         "exp2", "tanh", "cbrt", "arcsin", "arccos", "tan", "arccosh",
         "arctanh", "arcsinh"]
ALL = UNARY + ["arctan2", "hypot"]
PI = math.pi
INF, NAN = np.inf, np.nan
TINY = 5e-324


def one_by_one(ufunc, *arrays):
    """The results element by element: one call of length 1 for each."""
    arrays = np.broadcast_arrays(*(np.asarray(a, dtype=np.float64) for a in arrays))
    shape = arrays[0].shape
    flat = [a.ravel() for a in arrays]
    with np.errstate(all="ignore"):
        values = [ufunc(*(np.array([f[i]]) for f in flat))[0] for i in range(flat[0].size)]
    return np.array(values, dtype=np.float64).reshape(shape)


def quiet(function, *args, **kwargs):
    with np.errstate(all="ignore"):
        return function(*args, **kwargs)


@pytest.mark.parametrize("name", ALL)
def test_numpy_names_and_signatures(name):
    ufunc = getattr(vecmath, name)
    ours_numpy = getattr(np, name)
    assert isinstance(ufunc, np.ufunc)
    assert ufunc.__name__ == name
    assert (ufunc.nin, ufunc.nout) == (ours_numpy.nin, ours_numpy.nout)
    assert ufunc.types == ["dd->d"] if ufunc.nin == 2 else ufunc.types == ["d->d"]
    assert "Annex F" in ufunc.__doc__


@pytest.mark.parametrize("name", UNARY)
@pytest.mark.parametrize("dtype", [np.float32, np.float16, np.int8, np.int64, np.uint32, bool])
def test_real_inputs_are_cast_to_float64(name, dtype):
    ufunc = getattr(vecmath, name)
    x = np.arange(1, 9).astype(dtype)
    result = quiet(ufunc, x)
    assert result.dtype == np.float64
    assert_same_bits(result, quiet(ufunc, x.astype(np.float64)))


@pytest.mark.parametrize("name", ALL)
@pytest.mark.parametrize("dtype", [np.complex64, np.complex128])
def test_complex_input_is_a_type_error(name, dtype):
    ufunc = getattr(vecmath, name)
    z = np.ones(3, dtype=dtype)
    with pytest.raises(TypeError, match="not supported for the input types"):
        ufunc(*([z] * ufunc.nin))
    with pytest.raises(TypeError):
        ufunc(*([1j] * ufunc.nin))


def test_float64_out_of_a_float32_input_is_refused_for_same_kind():
    # numpy's rule for a d loop: the result is float64, which a float32 out
    # may take (same kind); an int out may not.
    out = np.empty(3, dtype=np.float32)
    vecmath.exp(np.ones(3), out=out)
    assert_same_bits(out, np.float32([vecmath.exp(1.0)] * 3))
    with pytest.raises(TypeError):
        vecmath.exp(np.ones(3), out=np.empty(3, dtype=np.int64))


# The special values of C99 Annex F, one line each.
SPECIAL = [
    ("exp", 0.0, 1.0), ("exp", -0.0, 1.0), ("exp", INF, INF), ("exp", -INF, 0.0),
    ("exp", 1000.0, INF), ("exp", -1000.0, 0.0), ("exp", -745.0, TINY),
    ("log", 1.0, 0.0), ("log", 0.0, -INF), ("log", -0.0, -INF), ("log", INF, INF),
    ("log", -1.0, NAN), ("log", -INF, NAN), ("log", TINY, -744.4400719213812),
    ("log10", 1.0, 0.0), ("log10", 0.0, -INF), ("log10", -0.0, -INF), ("log10", INF, INF),
    ("log10", -1.0, NAN), ("log10", 1e22, 22.0), ("log10", 1e-300, -300.0),
    ("sin", 0.0, 0.0), ("sin", -0.0, -0.0), ("sin", INF, NAN), ("sin", -INF, NAN),
    ("sin", TINY, TINY), ("sin", -TINY, -TINY),
    ("cos", 0.0, 1.0), ("cos", -0.0, 1.0), ("cos", INF, NAN), ("cos", -INF, NAN),
    ("sinh", 0.0, 0.0), ("sinh", -0.0, -0.0), ("sinh", INF, INF), ("sinh", -INF, -INF),
    ("sinh", 711.0, INF), ("sinh", -711.0, -INF), ("sinh", TINY, TINY),
    ("cosh", 0.0, 1.0), ("cosh", -0.0, 1.0), ("cosh", INF, INF), ("cosh", -INF, INF),
    ("cosh", 711.0, INF), ("cosh", -711.0, INF),
    ("log2", 1.0, 0.0), ("log2", 0.0, -INF), ("log2", -0.0, -INF), ("log2", INF, INF),
    ("log2", -1.0, NAN), ("log2", TINY, -1074.0), ("log2", 2.0**1023, 1023.0),
    ("log1p", 0.0, 0.0), ("log1p", -0.0, -0.0), ("log1p", -1.0, -INF), ("log1p", INF, INF),
    ("log1p", -2.0, NAN), ("log1p", -INF, NAN), ("log1p", TINY, TINY), ("log1p", -TINY, -TINY),
    ("log1p", 2.0**-53, 2.0**-53),
    ("expm1", 0.0, 0.0), ("expm1", -0.0, -0.0), ("expm1", INF, INF), ("expm1", -INF, -1.0),
    ("expm1", 710.0, INF), ("expm1", -1000.0, -1.0), ("expm1", TINY, TINY), ("expm1", -TINY, -TINY),
    ("expm1", 2.0**-52, 2.0**-52 + 2.0**-104),
    ("tan", 0.0, 0.0), ("tan", -0.0, -0.0), ("tan", INF, NAN), ("tan", -INF, NAN),
    ("tan", TINY, TINY), ("tan", -TINY, -TINY), ("tan", PI / 2, 1.633123935319537e16),
    ("arctan", 0.0, 0.0), ("arctan", -0.0, -0.0), ("arctan", INF, PI / 2),
    ("arctan", -INF, -PI / 2), ("arctan", 1.0, PI / 4), ("arctan", TINY, TINY),
    ("arctan", -1e300, -PI / 2),
    ("exp2", 0.0, 1.0), ("exp2", -0.0, 1.0), ("exp2", INF, INF), ("exp2", -INF, 0.0),
    ("exp2", 1024.0, INF), ("exp2", -1075.0, 0.0), ("exp2", -1074.0, TINY),
    ("exp2", 3.0, 8.0), ("exp2", -1023.0, 2.0 ** -1023),
    ("tanh", 0.0, 0.0), ("tanh", -0.0, -0.0), ("tanh", INF, 1.0), ("tanh", -INF, -1.0),
    ("tanh", TINY, TINY), ("tanh", -TINY, -TINY), ("tanh", 20.0, 1.0), ("tanh", -1e300, -1.0),
    ("cbrt", 0.0, 0.0), ("cbrt", -0.0, -0.0), ("cbrt", INF, INF), ("cbrt", -INF, -INF),
    ("cbrt", -27.0, -3.0), ("cbrt", 0.125, 0.5), ("cbrt", 2.0**-1074, 2.0**-358),
    ("arcsin", 0.0, 0.0), ("arcsin", -0.0, -0.0), ("arcsin", 1.0, PI / 2),
    ("arcsin", -1.0, -PI / 2), ("arcsin", TINY, TINY), ("arcsin", 2.0, NAN),
    ("arcsin", -INF, NAN),
    ("arccos", 1.0, 0.0), ("arccos", -1.0, PI), ("arccos", 0.0, PI / 2), ("arccos", -0.0, PI / 2),
    ("arccos", -2.0, NAN), ("arccos", INF, NAN),
    ("arccosh", 1.0, 0.0), ("arccosh", INF, INF), ("arccosh", 2.0, float.fromhex("0x1.5124271980435p+0")),
    ("arccosh", 1.0 + 2.0**-52, float.fromhex("0x1.6a09e667f3bccp-26")), ("arccosh", 0.0, NAN),
    ("arccosh", -0.0, NAN), ("arccosh", -INF, NAN), ("arccosh", 1.0 - 2.0**-53, NAN),
    ("arctanh", 0.0, 0.0), ("arctanh", -0.0, -0.0), ("arctanh", 1.0, INF),
    ("arctanh", -1.0, -INF), ("arctanh", TINY, TINY), ("arctanh", -TINY, -TINY),
    ("arctanh", 2.0, NAN), ("arctanh", -INF, NAN), ("arctanh", 0.5, 0.5493061443340549),
    ("arctanh", 2.0**-26 - 2.0**-79, 2.0**-26),
    ("arcsinh", 0.0, 0.0), ("arcsinh", -0.0, -0.0), ("arcsinh", INF, INF),
    ("arcsinh", -INF, -INF), ("arcsinh", TINY, TINY), ("arcsinh", -TINY, -TINY),
    ("arcsinh", 0.75, 0.6931471805599453), ("arcsinh", 2.0**-25, 2.0**-25 - 2.0**-78),
]

ARCTAN2_SPECIAL = [
    (0.0, -0.0, PI), (-0.0, -0.0, -PI), (0.0, 0.0, 0.0), (-0.0, 0.0, -0.0),
    (0.0, -1.0, PI), (-0.0, -1.0, -PI), (0.0, 1.0, 0.0), (-0.0, 1.0, -0.0),
    (1.0, 0.0, PI / 2), (1.0, -0.0, PI / 2), (-1.0, 0.0, -PI / 2), (-1.0, -0.0, -PI / 2),
    (1.0, -INF, PI), (-1.0, -INF, -PI), (1.0, INF, 0.0), (-1.0, INF, -0.0),
    (INF, 1.0, PI / 2), (-INF, 1.0, -PI / 2),
    (INF, -INF, 3 * PI / 4), (-INF, -INF, -3 * PI / 4),
    (INF, INF, PI / 4), (-INF, INF, -PI / 4),
]

BIG = 1.7976931348623157e308
HYPOT_SPECIAL = [
    (INF, NAN, INF), (NAN, -INF, INF), (-INF, 1.0, INF), (0.0, -INF, INF),
    (-3.0, 0.0, 3.0), (-0.0, -0.0, 0.0), (0.0, TINY, TINY), (3.0, -4.0, 5.0),
    (BIG, BIG, INF), (BIG, 1.0, BIG), (TINY, TINY, TINY), (3 * TINY, 4 * TINY, 5 * TINY),
    (3e300, 4e300, 5e300), (3e-300, 4e-300, 5e-300),
]

# NaNs: an input NaN comes back quieted with its sign and payload.
SIGNALLING = np.uint64(0x7FF0000000000123).view(np.float64)
PAYLOAD = np.uint64(0xFFF8000000000abc).view(np.float64)


def nan_bits(x):
    return int(np.float64(x).view(np.uint64)) | 0x0008000000000000


@pytest.mark.parametrize("name,x,expected", SPECIAL, ids=lambda c: repr(c))
def test_special_values(name, x, expected):
    ufunc = getattr(vecmath, name)
    # Alone, and in one lane among ordinary inputs.
    assert_same_bits(quiet(ufunc, np.array([x])), np.array([expected]))
    among = np.full(17, 0.75)
    among[9] = x
    assert_same_bits(quiet(ufunc, among)[9:10], np.array([expected]))


@pytest.mark.parametrize("y,x,expected", ARCTAN2_SPECIAL, ids=lambda c: repr(c))
def test_arctan2_special_values(y, x, expected):
    assert_same_bits(vecmath.arctan2(np.array([y]), np.array([x])), np.array([expected]))


@pytest.mark.parametrize("name", UNARY)
@pytest.mark.parametrize("nan", [NAN, -NAN, SIGNALLING, PAYLOAD])
def test_nan_inputs_come_back_quieted(name, nan):
    result = quiet(getattr(vecmath, name), np.array([1.0, nan, 2.0]))
    assert int(result[1:2].view(np.uint64)[0]) == nan_bits(nan)


def test_arctan2_nan_rule():
    y = np.array([PAYLOAD, NAN, 1.0, SIGNALLING])
    x = np.array([NAN, PAYLOAD, PAYLOAD, 1.0])
    expected = [nan_bits(PAYLOAD), nan_bits(NAN), nan_bits(PAYLOAD), nan_bits(SIGNALLING)]
    assert vecmath.arctan2(y, x).view(np.uint64).tolist() == expected


@pytest.mark.parametrize("x,y,expected", HYPOT_SPECIAL, ids=lambda c: repr(c))
def test_hypot_special_values(x, y, expected):
    assert_same_bits(quiet(vecmath.hypot, np.array([x]), np.array([y])), np.array([expected]))


def test_hypot_nan_rule():
    # x's NaN when both are NaN, as for the modulus of x + iy.
    x = np.array([PAYLOAD, NAN, 1.0, SIGNALLING, -0.0])
    y = np.array([NAN, PAYLOAD, PAYLOAD, 1.0, -NAN])
    expected = [nan_bits(PAYLOAD), nan_bits(NAN), nan_bits(PAYLOAD), nan_bits(SIGNALLING),
                nan_bits(-NAN)]
    assert vecmath.hypot(x, y).view(np.uint64).tolist() == expected


def test_a_nan_made_from_a_number_is_the_default_nan():
    result = quiet(vecmath.log, np.array([-1.0, -INF]))
    assert result.view(np.uint64).tolist() == [0x7FF8000000000000] * 2


# Any double, the special ones often.
doubles = st.floats(width=64, allow_nan=True, allow_infinity=True) | st.sampled_from(
    [0.0, -0.0, INF, -INF, NAN, TINY, 1e-310, 710.0, -745.5, 1e300, 3.0])
functions = st.sampled_from(UNARY)


def vectors(min_size=0, max_size=1300):
    # Long enough to cross a loop's block of 512 elements.
    return hnp.arrays(np.float64, st.integers(min_size, max_size), elements=doubles)


@given(functions, hnp.arrays(np.float64, hnp.array_shapes(max_dims=3, max_side=7),
                             elements=doubles))
def test_any_shape(name, x):
    ufunc = getattr(vecmath, name)
    assert_same_bits(quiet(ufunc, x), one_by_one(ufunc, x), [x])


@given(hnp.mutually_broadcastable_shapes(num_shapes=2, max_dims=3, max_side=6), st.data())
def test_arctan2_broadcasts(shapes, data):
    y = data.draw(hnp.arrays(np.float64, shapes.input_shapes[0], elements=doubles))
    x = data.draw(hnp.arrays(np.float64, shapes.input_shapes[1], elements=doubles))
    result = vecmath.arctan2(y, x)
    assert result.shape == shapes.result_shape
    assert_same_bits(result, one_by_one(vecmath.arctan2, y, x))


@given(vectors(), st.data())
def test_broadcast_scalar_and_row(x, data):
    # A row against a column: a zero stride in each input.
    ufunc = vecmath.arctan2
    column = data.draw(hnp.arrays(np.float64, st.integers(1, 4), elements=doubles))[:, None]
    assert_same_bits(ufunc(column, x), one_by_one(ufunc, column, x))
    value = data.draw(doubles)
    assert_same_bits(ufunc(value, x), one_by_one(ufunc, value, x))
    assert_same_bits(ufunc(x, value), one_by_one(ufunc, x, value))


@given(functions, vectors())
def test_out(name, x):
    ufunc = getattr(vecmath, name)
    expected = one_by_one(ufunc, x)
    out = np.full_like(x, 7.0)
    assert quiet(ufunc, x, out=out) is out
    assert_same_bits(out, expected)
    # In place.
    y = x.copy()
    quiet(ufunc, y, out=y)
    assert_same_bits(y, expected)


@given(vectors(), vectors(), st.booleans())
def test_arctan2_out_in_place(y, x, into_first):
    n = min(y.size, x.size)
    y, x = y[:n].copy(), x[:n].copy()
    expected = one_by_one(vecmath.arctan2, y, x)
    target = y if into_first else x
    vecmath.arctan2(y, x, out=target)
    assert_same_bits(target, expected)


@given(functions, vectors(), st.data())
def test_where(name, x, data):
    ufunc = getattr(vecmath, name)
    mask = data.draw(hnp.arrays(np.bool_, x.shape))
    out = np.full_like(x, -7.0)
    quiet(ufunc, x, out=out, where=mask)
    expected = np.where(mask, one_by_one(ufunc, x), -7.0)
    assert_same_bits(out, expected)


steps = st.sampled_from([1, 2, 3, 7, -1, -2, -5])


@given(functions, vectors(max_size=2500), steps, steps, st.booleans())
def test_strides(name, base, step, out_step, in_place):
    ufunc = getattr(vecmath, name)
    x = base[::step]
    expected = one_by_one(ufunc, x)
    assert_same_bits(quiet(ufunc, x), expected)
    if in_place:
        quiet(ufunc, x, out=x)
        assert_same_bits(x, expected)
    else:
        storage = np.full(x.size * abs(out_step), 5.0)
        out = storage[::out_step][: x.size]
        quiet(ufunc, x, out=out)
        assert_same_bits(out, expected)


@given(hnp.arrays(np.float64, (5, 40), elements=doubles), st.data())
def test_strided_two_dimensional(grid, data):
    # Columns, a transposed view and a Fortran-ordered copy.
    ufunc = getattr(vecmath, data.draw(functions))
    for x in (grid[:, ::3], grid.T, np.asfortranarray(grid), grid[::-2, 1::4]):
        assert_same_bits(quiet(ufunc, x), one_by_one(ufunc, x))


@given(vectors(max_size=1500), vectors(max_size=1500), steps, steps)
def test_arctan2_strides(a, b, step_a, step_b):
    y, x = a[::step_a], b[::step_b]
    n = min(y.size, x.size)
    y, x = y[:n], x[:n]
    assert_same_bits(vecmath.arctan2(y, x), one_by_one(vecmath.arctan2, y, x))


def test_large_strided_run_in_place():
    # Many blocks of 512, with the tails near a block's end; the elements
    # between the strided ones stay as they were.
    rng = np.random.default_rng(3)
    for n in (511, 512, 513, 1023, 1025, 4099):
        base = rng.uniform(-50.0, 50.0, 3 * n)
        before = base.copy()
        x = base[::3]
        expected = vecmath.exp(x.copy())
        vecmath.exp(x, out=x)
        assert_same_bits(x, expected)
        assert_same_bits(base[1::3], before[1::3])
        assert_same_bits(base[2::3], before[2::3])
