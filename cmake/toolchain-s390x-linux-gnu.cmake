# Cross build for IBM Z (big-endian) Linux with Debian's g++-s390x-linux-gnu; the
# test programs run under qemu-s390x with the target's libraries from
# /usr/s390x-linux-gnu (QEMU_CPU in the environment picks the processor model).
# LD_LIBRARY_PATH keeps the C library the one of that loader: a multiarch
# libc6 of another version (which libmpfr-dev:<arch> brings) is otherwise
# found first, and a mixed pair hangs or crashes at fork.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR s390x)
set(CMAKE_C_COMPILER s390x-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER s390x-linux-gnu-g++)
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-s390x -L /usr/s390x-linux-gnu -E LD_LIBRARY_PATH=/usr/s390x-linux-gnu/lib)
