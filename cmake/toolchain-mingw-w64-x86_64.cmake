# Cross build for 64-bit Windows with Debian's MinGW-w64 (posix thread model).
# The executables are linked statically (see cmake/Payload.cmake), so they
# import only Windows system DLLs, and of those only KnownDLLs (checked by
# tests/e2e/import_table_test.cpp). Tests run under Wine through
# scripts/wine-run.sh, set as the emulator here.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(VHPATCH_MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${VHPATCH_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${VHPATCH_MINGW_PREFIX}-g++-posix)
# The one resource compiled is the application manifest (no icon or version
# record); naming the tool keeps CMake from picking a host one.
set(CMAKE_RC_COMPILER ${VHPATCH_MINGW_PREFIX}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${VHPATCH_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# CTest and gtest_discover_tests run the test programs through Wine, with a
# Wine prefix of this build folder's own (made on first use).
get_filename_component(VHPATCH_WINE_RUN "${CMAKE_CURRENT_LIST_DIR}/../scripts/wine-run.sh" ABSOLUTE)
set(CMAKE_CROSSCOMPILING_EMULATOR "${VHPATCH_WINE_RUN};--prefix;${CMAKE_BINARY_DIR}/wine-prefix")
