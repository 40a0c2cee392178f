# Cross build for 64-bit ARM Linux with Debian's g++-aarch64-linux-gnu; the
# test programs run under qemu-aarch64 with the target's libraries from
# /usr/aarch64-linux-gnu (QEMU_CPU in the environment picks the processor model).
# LD_LIBRARY_PATH keeps the C library the one of that loader: a multiarch
# libc6 of another version (which libmpfr-dev:<arch> brings) is otherwise
# found first, and a mixed pair hangs or crashes at fork.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64 -L /usr/aarch64-linux-gnu -E LD_LIBRARY_PATH=/usr/aarch64-linux-gnu/lib)
