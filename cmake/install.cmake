# Install rules and package files. Under the install prefix (GNUInstallDirs):
#   lib/libvecmath.a, or with BUILD_SHARED_LIBS lib/libvecmath.so.1.0.0 and
#     its links libvecmath.so.1 and libvecmath.so
#   include/vecmath/vecmath.h, include/vecmath/vecmath.hpp (C++20)
#   bin/anglecheck, bin/rotorcheck, bin/moduluscheck, bin/topicindexer
#     (with VECMATH_INSTALL_PROGRAMS, the default)
#   share/man/man1/<program>.1 (with VECMATH_INSTALL_PROGRAMS),
#   bin/topiclookup, its page and share/doc/vecmath/index-format.md (the same)
#   share/man/man3/vecmath.3 and a link to it per function, and
#     share/man/man3/vecmath_exp.3 with a link per standard function
#   lib/cmake/vecmath/ for find_package(vecmath), lib/pkgconfig/vecmath.pc
include(CMakePackageConfigHelpers)

# The static or the shared library, whichever vecmath::vecmath names.
get_target_property(library vecmath::vecmath ALIASED_TARGET)
install(TARGETS ${library} EXPORT vecmath-targets)
install(FILES ${PROJECT_SOURCE_DIR}/include/vecmath/vecmath.h
              ${PROJECT_SOURCE_DIR}/include/vecmath/vecmath.hpp
        DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/vecmath)

# find_package(vecmath CONFIG) gives the target vecmath::vecmath.
set(config_dir ${CMAKE_INSTALL_LIBDIR}/cmake/vecmath)
install(EXPORT vecmath-targets NAMESPACE vecmath:: DESTINATION ${config_dir})
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/vecmath-config.cmake.in
  ${PROJECT_BINARY_DIR}/vecmath-config.cmake INSTALL_DESTINATION ${config_dir})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/vecmath-config-version.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/vecmath-config.cmake
              ${PROJECT_BINARY_DIR}/vecmath-config-version.cmake
        DESTINATION ${config_dir})

# pkg-config: every path relative to the .pc file, so an installed tree can
# be moved as a whole. A static libvecmath.a needs the math library from the
# user's link too; the shared one
# brings them along.
set(pkgconfig_dir ${CMAKE_INSTALL_FULL_LIBDIR}/pkgconfig)
file(RELATIVE_PATH pc_prefix ${pkgconfig_dir} ${CMAKE_INSTALL_PREFIX})
string(REGEX REPLACE "/$" "" pc_prefix "${pc_prefix}")
file(RELATIVE_PATH pc_libdir ${CMAKE_INSTALL_PREFIX} ${CMAKE_INSTALL_FULL_LIBDIR})
file(RELATIVE_PATH pc_includedir ${CMAKE_INSTALL_PREFIX} ${CMAKE_INSTALL_FULL_INCLUDEDIR})
set(pc_dependencies "-lm")
if(BUILD_SHARED_LIBS)
  set(pc_libs "-L\${libdir} -lvecmath")
  set(pc_libs_private "${pc_dependencies}")
else()
  set(pc_libs "-L\${libdir} -lvecmath ${pc_dependencies}")
  set(pc_libs_private "")
endif()
configure_file(${CMAKE_CURRENT_LIST_DIR}/vecmath.pc.in ${PROJECT_BINARY_DIR}/vecmath.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/vecmath.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

# The library's page, and one link to it per function, so that `man vec_sqrt`
# finds it.
set(man_pages ${PROJECT_SOURCE_DIR}/man)
set(man3_dir ${CMAKE_INSTALL_MANDIR}/man3)
install(FILES ${man_pages}/vecmath.3 DESTINATION ${man3_dir})
foreach(name vec_magnitude vec_phase vec_times_j vec_real_part vec_imag_part vec_positive
             vec_decibel vec_log10 vec_ln vec_exp vec_sqrt vec_sin vec_cos
             mem_alloc mem_realloc mem_free angles_in_degrees error_stream)
  install(CODE "file(CREATE_LINK vecmath.3 \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${man3_dir}/${name}.3\" SYMBOLIC)")
endforeach()
# The standard functions' page, named after the first of them, and the same
# links for the others.
install(FILES ${man_pages}/vecmath_exp.3 DESTINATION ${man3_dir})
foreach(name vecmath_log vecmath_log10 vecmath_sin vecmath_cos vecmath_sinh vecmath_cosh
             vecmath_sincos vecmath_atan2 vecmath_log2 vecmath_log1p vecmath_expm1
             vecmath_atan vecmath_exp2 vecmath_tanh vecmath_cbrt vecmath_asin vecmath_acos
             vecmath_hypot vecmath_tan vecmath_acosh
             vecmath_atanh vecmath_asinh)
  install(CODE "file(CREATE_LINK vecmath_exp.3 \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${man3_dir}/${name}.3\" SYMBOLIC)")
endforeach()

# The four programs and their pages; the three check programs share one page,
# which the other two names link to (in the source tree too).
if(VECMATH_INSTALL_PROGRAMS)
  install(TARGETS anglecheck rotorcheck moduluscheck topicindexer)
  install(FILES ${man_pages}/anglecheck.1 ${man_pages}/rotorcheck.1 ${man_pages}/moduluscheck.1
                ${man_pages}/topicindexer.1
          DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  # The index reader, and the index layout for those who read or write one.
  install(TARGETS topiclookup)
  install(FILES ${man_pages}/topiclookup.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  install(FILES ${PROJECT_SOURCE_DIR}/docs/index-format.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
endif()
