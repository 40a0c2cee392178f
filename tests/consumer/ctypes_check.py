"""Calls the installed shared library from Python through ctypes: the
operations, the two settings as exported variables, the memory services and
two standard functions. Results are compared bit for bit.
Usage: ctypes_check.py LIBRARY"""
import ctypes
import struct
import sys


class complex_value(ctypes.Structure):
    _fields_ = [("re", ctypes.c_double), ("im", ctypes.c_double)]


VT_REAL = 1
VT_COMPLEX = 2


def bits(x):
    return struct.pack("<d", x)


def load(path):
    lib = ctypes.CDLL(path)
    for name in ("vec_magnitude", "vec_phase", "vec_sqrt", "vec_decibel"):
        op = getattr(lib, name)
        op.restype = ctypes.c_void_p
        op.argtypes = [ctypes.c_void_p, ctypes.c_int16, ctypes.c_int32,
                       ctypes.POINTER(ctypes.c_int32), ctypes.POINTER(ctypes.c_int16)]
    double_array = ctypes.POINTER(ctypes.c_double)
    lib.vecmath_exp.restype = None
    lib.vecmath_exp.argtypes = [ctypes.c_size_t, double_array, double_array]
    lib.vecmath_expm1.restype = None
    lib.vecmath_expm1.argtypes = [ctypes.c_size_t, double_array, double_array]
    lib.vecmath_atan2.restype = None
    lib.vecmath_exp2.restype = None
    lib.vecmath_exp2.argtypes = [ctypes.c_size_t, double_array, double_array]
    lib.vecmath_tanh.restype = None
    lib.vecmath_tanh.argtypes = [ctypes.c_size_t, double_array, double_array]
    lib.vecmath_atan2.argtypes = [ctypes.c_size_t, double_array, double_array, double_array]
    lib.vecmath_atan.restype = None
    lib.vecmath_atan.argtypes = [ctypes.c_size_t, double_array, double_array]
    lib.vecmath_cbrt.restype = None
    lib.vecmath_cbrt.argtypes = [ctypes.c_size_t, double_array, double_array]
    for name in ("vecmath_asin", "vecmath_acos"):
        getattr(lib, name).restype = None
        getattr(lib, name).argtypes = [ctypes.c_size_t, double_array, double_array]
    lib.vecmath_hypot.restype = None
    lib.vecmath_hypot.argtypes = [ctypes.c_size_t, double_array, double_array, double_array]
    lib.vecmath_tan.restype = None
    lib.vecmath_tan.argtypes = [ctypes.c_size_t, double_array, double_array]
    lib.vecmath_acosh.restype = None
    lib.vecmath_acosh.argtypes = [ctypes.c_size_t, double_array, double_array]
    lib.vecmath_atanh.restype = None
    lib.vecmath_atanh.argtypes = [ctypes.c_size_t, double_array, double_array]
    lib.vecmath_asinh.restype = None
    lib.vecmath_asinh.argtypes = [ctypes.c_size_t, double_array, double_array]
    lib.mem_alloc.restype = ctypes.c_void_p
    lib.mem_alloc.argtypes = [ctypes.c_int32]
    lib.mem_free.restype = None
    lib.mem_free.argtypes = [ctypes.c_void_p]
    return lib


def call(lib, name, data, type_code):
    """Returns (result pointer, out-length, out-type)."""
    length = ctypes.c_int32(-1)
    out_type = ctypes.c_int16(-1)
    result = getattr(lib, name)(ctypes.cast(data, ctypes.c_void_p), type_code, len(data),
                                ctypes.byref(length), ctypes.byref(out_type))
    return result, length.value, out_type.value


def main():
    lib = load(sys.argv[1])
    libc = ctypes.CDLL(None)
    libc.tmpfile.restype = ctypes.c_void_p
    libc.fgets.restype = ctypes.c_char_p
    libc.fgets.argtypes = [ctypes.c_char_p, ctypes.c_int, ctypes.c_void_p]
    libc.rewind.argtypes = [ctypes.c_void_p]
    libc.fclose.argtypes = [ctypes.c_void_p]
    failures = []

    def expect(ok, what):
        if not ok:
            failures.append(what)

    angles_in_degrees = ctypes.c_uint8.in_dll(lib, "angles_in_degrees")
    error_stream = ctypes.c_void_p.in_dll(lib, "error_stream")
    expect(angles_in_degrees.value == 0, "angles_in_degrees starts at 0")
    expect(error_stream.value is None, "error_stream starts null")

    z = (complex_value * 2)(complex_value(3.0, 4.0), complex_value(-1.0, 3.0))
    result, length, out_type = call(lib, "vec_magnitude", z, VT_COMPLEX)
    m = ctypes.cast(result, ctypes.POINTER(ctypes.c_double))
    expect((length, out_type) == (2, VT_REAL), "vec_magnitude length and type")
    expect(bits(m[0]) == bits(5.0), "vec_magnitude of 3+4i")
    lib.mem_free(result)

    angles_in_degrees.value = 1
    result, _, _ = call(lib, "vec_phase", z, VT_COMPLEX)
    angles_in_degrees.value = 0
    phase = ctypes.cast(result, ctypes.POINTER(ctypes.c_double))
    expect(bits(phase[1]) == bits(108.43494882292201), "vec_phase in degrees of -1+3i")
    lib.mem_free(result)

    x = (ctypes.c_double * 3)(-0.0, float("nan"), 4.0)
    result, length, out_type = call(lib, "vec_sqrt", x, VT_REAL)
    root = ctypes.cast(result, ctypes.POINTER(ctypes.c_double))
    expect((length, out_type) == (3, VT_REAL), "vec_sqrt of -0, NaN, 4 stays real")
    expect(bits(root[0]) == bits(-0.0) and root[1] != root[1] and bits(root[2]) == bits(2.0),
           "vec_sqrt of -0, NaN, 4")
    lib.mem_free(result)

    stream = libc.tmpfile()
    error_stream.value = stream
    zero = (ctypes.c_double * 1)(0.0)
    result, length, out_type = call(lib, "vec_decibel", zero, VT_REAL)
    error_stream.value = None
    line = ctypes.create_string_buffer(80)
    libc.rewind(stream)
    libc.fgets(line, 80, stream)
    libc.fclose(stream)
    expect(result is None and (length, out_type) == (1, VT_REAL), "vec_decibel of 0 gives null")
    expect(line.value == b"Error: argument out of range for db\n", "the range-error line")

    x = (ctypes.c_double * 3)(float("-inf"), 0.0, 1.0)
    lib.vecmath_exp(3, x, x)
    expect([bits(v) for v in x] == [bits(0.0), bits(1.0), bits(2.718281828459045)],
           "vecmath_exp in place of -inf, 0, 1")
    y = (ctypes.c_double * 2)(-0.0, float("inf"))
    x = (ctypes.c_double * 2)(-1.0, float("-inf"))
    angle = (ctypes.c_double * 2)()
    lib.vecmath_atan2(2, y, x, angle)
    expect(bits(angle[0]) == bits(-3.141592653589793) and bits(angle[1]) == bits(2.356194490192345),
           "vecmath_atan2 of (-0, -1), (inf, -inf)")
    x = (ctypes.c_double * 2)(-0.0, 1e-10)
    lib.vecmath_expm1(2, x, x)
    expect([bits(v) for v in x] == [bits(-0.0), bits(1.00000000005e-10)],
           "vecmath_expm1 in place of -0, 1e-10")
    x = (ctypes.c_double * 2)(-0.0, float("inf"))
    lib.vecmath_atan(2, x, x)
    expect([bits(v) for v in x] == [bits(-0.0), bits(1.5707963267948966)],
           "vecmath_atan in place of -0, inf")
    x = (ctypes.c_double * 3)(float("-inf"), -1075.0, 0.5)
    lib.vecmath_exp2(3, x, x)
    expect([bits(v) for v in x] == [bits(0.0), bits(0.0), bits(1.4142135623730951)],
           "vecmath_exp2 in place of -inf, -1075, 0.5")
    x = (ctypes.c_double * 3)(-0.0, 1.0, float("inf"))
    lib.vecmath_tanh(3, x, x)
    expect([bits(v) for v in x] == [bits(-0.0), bits(0.7615941559557649), bits(1.0)],
           "vecmath_tanh in place of -0, 1, inf")
    x = (ctypes.c_double * 2)(-8.0, float("-inf"))
    lib.vecmath_cbrt(2, x, x)
    expect([bits(v) for v in x] == [bits(-2.0), bits(float("-inf"))],
           "vecmath_cbrt in place of -8, -inf")
    x = (ctypes.c_double * 2)(-0.0, 1.0)
    lib.vecmath_asin(2, x, x)
    expect([bits(v) for v in x] == [bits(-0.0), bits(1.5707963267948966)],
           "vecmath_asin in place of -0, 1")
    x = (ctypes.c_double * 2)(1.0, -1.0)
    lib.vecmath_acos(2, x, x)
    expect([bits(v) for v in x] == [bits(0.0), bits(3.141592653589793)],
           "vecmath_acos in place of 1, -1")
    x = (ctypes.c_double * 2)(-3.0, float("nan"))
    y = (ctypes.c_double * 2)(4.0, float("-inf"))
    lib.vecmath_hypot(2, x, y, x)
    expect([bits(v) for v in x] == [bits(5.0), bits(float("inf"))],
           "vecmath_hypot in place of (-3, 4), (nan, -inf)")
    x = (ctypes.c_double * 2)(-0.0, 1.0)
    lib.vecmath_tan(2, x, x)
    expect([bits(v) for v in x] == [bits(-0.0), bits(1.5574077246549023)],
           "vecmath_tan in place of -0, 1")
    x = (ctypes.c_double * 2)(1.0, 2.0)
    lib.vecmath_acosh(2, x, x)
    expect([bits(v) for v in x] == [bits(0.0), bits(float.fromhex("0x1.5124271980435p+0"))],
           "vecmath_acosh in place of 1, 2")
    x = (ctypes.c_double * 3)(-0.0, 0.5, 1.0)
    lib.vecmath_atanh(3, x, x)
    expect([bits(v) for v in x] == [bits(-0.0), bits(0.5493061443340549), bits(float("inf"))],
           "vecmath_atanh in place of -0, 0.5, 1")
    x = (ctypes.c_double * 2)(-0.0, 0.75)
    lib.vecmath_asinh(2, x, x)
    expect([bits(v) for v in x] == [bits(-0.0), bits(0.6931471805599453)],
           "vecmath_asinh in place of -0, 3/4")

    block = lib.mem_alloc(24)
    expect(ctypes.string_at(block, 24) == bytes(24), "mem_alloc gives zero bytes")
    lib.mem_free(block)

    for what in failures:
        print("python consumer: FAILED:", what, file=sys.stderr)
    if not failures:
        print("python consumer: passed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
