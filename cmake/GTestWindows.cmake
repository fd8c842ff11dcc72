# GoogleTest for the Windows cross build, compiled from Debian's source
# package (libgtest-dev installs it in /usr/src/googletest). The host's
# libraries can't be linked into a Windows program.
set(VHPATCH_GTEST_SOURCE_DIR /usr/src/googletest CACHE PATH "GoogleTest sources for cross builds")
if(NOT EXISTS "${VHPATCH_GTEST_SOURCE_DIR}/CMakeLists.txt")
  message(FATAL_ERROR "GoogleTest sources not found in ${VHPATCH_GTEST_SOURCE_DIR} (install libgtest-dev)")
endif()

set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
# GoogleTest uses Windows threads on Windows; winpthreads would only add a
# dependency.
set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
add_subdirectory("${VHPATCH_GTEST_SOURCE_DIR}" "${CMAKE_BINARY_DIR}/googletest" EXCLUDE_FROM_ALL SYSTEM)

# The names the installed package gives, as the native build uses them.
foreach(lib gtest gtest_main gmock gmock_main)
  if(NOT TARGET GTest::${lib})
    add_library(GTest::${lib} ALIAS ${lib})
  endif()
endforeach()
