# Warnings for every target of ours; VHPATCH_WERROR makes them errors.
function(vhpatch_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow
                         -Wnon-virtual-dtor -Wcast-align)
  if(VHPATCH_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
  if(VHPATCH_SANITIZE)
    target_compile_options(${target} PRIVATE -fsanitize=address,undefined
                           -fno-sanitize-recover=all -fno-omit-frame-pointer)
    target_link_options(${target} PRIVATE -fsanitize=address,undefined)
  endif()
endfunction()
