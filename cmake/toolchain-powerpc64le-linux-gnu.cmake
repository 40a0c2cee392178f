# Cross build for little-endian 64-bit POWER Linux with Debian's g++-powerpc64le-linux-gnu; the
# test programs run under qemu-ppc64le with the target's libraries from
# /usr/powerpc64le-linux-gnu (QEMU_CPU in the environment picks the processor model).
# LD_LIBRARY_PATH keeps the C library the one of that loader: a multiarch
# libc6 of another version (which libmpfr-dev:<arch> brings) is otherwise
# found first, and a mixed pair hangs or crashes at fork.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR ppc64le)
set(CMAKE_C_COMPILER powerpc64le-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER powerpc64le-linux-gnu-g++)
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-ppc64le -L /usr/powerpc64le-linux-gnu -E LD_LIBRARY_PATH=/usr/powerpc64le-linux-gnu/lib)
