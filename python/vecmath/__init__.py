"""vecmath for numpy.

The library's standard functions as numpy ufuncs: exp, log, log10, sin, cos,
sinh, cosh, arctan2, log2, log1p, expm1, arctan, exp2, tanh, cbrt, arcsin, arccos, hypot, tan,
arcsinh, arccosh and arctanh, with numpy's names and signatures. They are correctly
rounded for every input and give the same bits on every machine; broadcasting,
out=, where= and strided arrays work as for numpy's own. Each has a float64
loop alone: other real inputs are cast to float64, complex input is refused
with TypeError.

Floating-point warnings follow numpy's own functions: log(0) divides by zero,
log(-1) and sin(inf) are invalid, exp(1000) overflows, exp(-1000) underflows
(ignored unless np.errstate asks), and valid inputs raise nothing.

vecmath.ops holds the library's thirteen operations (magnitude ... cos) over
float64 and complex128 arrays, with their own rules and range errors.
"""
from vecmath._vecmath import __version__, arctan2, cos, cosh, exp, log, log10, sin, sinh
from vecmath._vecmath import arccos, arcsin, arctan, cbrt, exp2, expm1, hypot, log1p, log2, tan, tanh
from vecmath._vecmath import arccosh
from vecmath._vecmath import arctanh
from vecmath._vecmath import arcsinh
from vecmath import ops

__all__ = ["exp", "log", "log10", "sin", "cos", "sinh", "cosh", "arctan2", "log2", "log1p", "expm1",
           "arctan", "exp2", "tanh", "cbrt", "arcsin", "arccos", "hypot", "tan", "arccosh",
           "arctanh", "arcsinh", "ops"]
