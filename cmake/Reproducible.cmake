# The same sources give the same executables: no build paths in the objects
# (assertion texts and debug information) and no link time stamp in a PE
# header.
add_compile_options("-ffile-prefix-map=${PROJECT_SOURCE_DIR}/="
                    "-ffile-prefix-map=${CMAKE_BINARY_DIR}/=")
if(WIN32)
  add_link_options(-Wl,--no-insert-timestamp)
endif()
