# What both fuzz projects share: clang, ASan + UBSan on every object (the
# project's own sources too, with its -ffp-contract=off), libFuzzer's
# coverage hooks, and the project itself as a subdirectory without its tests.
# Only the fuzz target links libFuzzer's main (-fsanitize=fuzzer).
if(NOT CMAKE_C_COMPILER_ID STREQUAL "Clang" OR NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  message(FATAL_ERROR "libFuzzer needs clang: configure with -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++")
endif()

set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)

set(sanitizers -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer -g)
add_compile_options(-ffp-contract=off ${sanitizers} -fsanitize=fuzzer-no-link)
add_link_options(${sanitizers})

set(root ${CMAKE_CURRENT_LIST_DIR}/..)
set(VECMATH_BUILD_TESTS OFF CACHE BOOL "Build the test suite" FORCE)
add_subdirectory(${root} project EXCLUDE_FROM_ALL)
