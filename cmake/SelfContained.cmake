# vhpatch_self_contained(TARGET): the program as one file that needs nothing
# installed. On Windows: static, importing only Windows' own DLLs. On Linux:
# fully static, with no program interpreter, so that it runs on any x86-64
# Linux whatever its C library. The linker's warnings are errors there: glibc
# warns when a static program calls what needs the system's loader at run
# time (NSS lookups such as getpwnam, iconv, dlopen), and such a call would
# fail or misbehave on another system.
#
# The sanitizer builds stay dynamic: the sanitizer runtimes are shared
# libraries and expect a shared C++ runtime beside them.
function(vhpatch_self_contained target)
  if(WIN32)
    target_link_options(${target} PRIVATE -static -static-libgcc -static-libstdc++)
  elseif(NOT VHPATCH_SANITIZE)
    target_link_options(${target} PRIVATE -static -Wl,--fatal-warnings)
  endif()
endfunction()
