# The patchers. The program is linked once, as the blank patcher
# VH-Multilingual-Patch-blank: an executable whose locator record is empty.
# Every patcher is that blank with a payload folder laid in by vh-lay,
# vh-release's lay command alone (the same code, the same bytes as
# `vh-release lay`, without the differ), so no compiler ever sees the
# payload (docs/PAYLOAD.md).
#
# vh-lay runs on the build machine. A native build makes it as a target of
# its own; a cross build makes it in a native sub-build of this project
# (VHPATCH_LAY_ONLY) under <build>/host-tools.

# The patcher program, linked as one self-contained file.
function(vhpatch_add_program name)
  add_executable(${name})
  vhpatch_warnings(${name})
  target_link_libraries(${name} PRIVATE vh_app vh_entry)
  vhpatch_self_contained(${name})
  if(WIN32)
    target_link_options(${name} PRIVATE -municode)
  endif()
endfunction()

function(vhpatch_add_blank_patcher)
  vhpatch_add_program(VH-Multilingual-Patch-blank)
  set_target_properties(VH-Multilingual-Patch-blank PROPERTIES
                        RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}")

  if(CMAKE_CROSSCOMPILING)
    include(ExternalProject)
    set(host_dir "${CMAKE_BINARY_DIR}/host-tools")
    set(host_lay "${host_dir}/tools/vh-release/vh-lay")
    ExternalProject_Add(vh_lay_host
      SOURCE_DIR "${PROJECT_SOURCE_DIR}"
      BINARY_DIR "${host_dir}"
      CMAKE_ARGS -DVHPATCH_LAY_ONLY=ON -DCMAKE_BUILD_TYPE=Release
                 -DVHPATCH_WERROR=${VHPATCH_WERROR}
      BUILD_COMMAND ${CMAKE_COMMAND} --build "${host_dir}" --target vh-lay
      BUILD_BYPRODUCTS "${host_lay}"
      INSTALL_COMMAND ""
      BUILD_ALWAYS ON)
    set(VHPATCH_LAY_TARGET vh_lay_host PARENT_SCOPE)
    set(VHPATCH_LAY_FILE "${host_lay}" PARENT_SCOPE)
  else()
    set(VHPATCH_LAY_TARGET vh-lay PARENT_SCOPE)
    set(VHPATCH_LAY_FILE "$<TARGET_FILE:vh-lay>" PARENT_SCOPE)
  endif()
endfunction()

# vhpatch_add_patcher(NAME PAYLOAD_DIR): the patcher NAME, carrying every
# file of PAYLOAD_DIR as "data/" + its relative path.
#
# NAME is an executable target, so that $<TARGET_FILE:NAME> and the output
# properties serve as for any program; its link step makes a copy of the
# program, which vh-lay then replaces with the blank patcher's
# file with the payload laid in. Changing a payload file lays it in again; adding or
# removing one re-runs the configure step.
function(vhpatch_add_patcher name payload_dir)
  get_filename_component(payload_dir "${payload_dir}" ABSOLUTE)
  if(NOT IS_DIRECTORY "${payload_dir}")
    message(FATAL_ERROR "payload folder ${payload_dir} does not exist")
  endif()
  file(GLOB_RECURSE files LIST_DIRECTORIES false CONFIGURE_DEPENDS "${payload_dir}/*")

  vhpatch_add_program(${name})
  add_dependencies(${name} VH-Multilingual-Patch-blank ${VHPATCH_LAY_TARGET})
  set_property(TARGET ${name} APPEND PROPERTY LINK_DEPENDS ${files} ${VHPATCH_LAY_FILE}
               "$<TARGET_FILE:VH-Multilingual-Patch-blank>")
  add_custom_command(TARGET ${name} POST_BUILD
    COMMAND ${VHPATCH_LAY_FILE} lay "$<TARGET_FILE:VH-Multilingual-Patch-blank>" "${payload_dir}"
            "$<TARGET_FILE:${name}>"
    COMMENT "Laying ${payload_dir} into ${name}"
    VERBATIM)
endfunction()
