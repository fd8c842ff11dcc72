# vhpatch_add_patcher(NAME PAYLOAD_DIR): a patcher executable that carries
# every file of PAYLOAD_DIR, readable as "data/" + its relative path.
#
# The files are laid into the object with the assembler's .incbin, so a large
# payload costs no compile time; each file is a dependency of that object, so
# changing one and rebuilding embeds the new bytes. Adding or removing a file
# re-runs the configure step (CONFIGURE_DEPENDS).
set(VHPATCH_PAYLOAD_TEMPLATE_DIR "${CMAKE_CURRENT_LIST_DIR}")

function(vhpatch_add_patcher name payload_dir)
  get_filename_component(payload_dir "${payload_dir}" ABSOLUTE)
  if(NOT IS_DIRECTORY "${payload_dir}")
    message(FATAL_ERROR "payload folder ${payload_dir} does not exist")
  endif()
  file(GLOB_RECURSE files LIST_DIRECTORIES false CONFIGURE_DEPENDS
       RELATIVE "${payload_dir}" "${payload_dir}/*")
  list(SORT files)

  if(WIN32)
    set(section ".section .rdata,\\\"dr\\\"")
  else()
    set(section ".section .rodata")
  endif()

  set(asm "")
  set(decls "")
  set(table "")
  set(deps "")
  set(i 0)
  foreach(rel IN LISTS files)
    set(path "${payload_dir}/${rel}")
    list(APPEND deps "${path}")
    string(REPLACE "\\" "\\\\\\\\" esc_path "${path}")
    string(REPLACE "\"" "\\\\\\\"" esc_path "${esc_path}")
    string(REPLACE "\\" "\\\\" esc_name "data/${rel}")
    string(REPLACE "\"" "\\\"" esc_name "${esc_name}")
    set(sym "vhpatch_${name}_${i}")
    string(MAKE_C_IDENTIFIER "${sym}" sym)
    string(APPEND asm
      "__asm__(\"${section}\\n.balign 16\\n${sym}_begin:\\n"
      ".incbin \\\"${esc_path}\\\"\\n${sym}_end:\\n.byte 0\\n.text\\n\");\n")
    string(APPEND decls
      "extern \"C\" const unsigned char ${sym}_begin[];\n"
      "extern \"C\" const unsigned char ${sym}_end[];\n")
    string(APPEND table
      "    {\"${esc_name}\", {${sym}_begin, ${sym}_end}},\n")
    math(EXPR i "${i} + 1")
  endforeach()
  if(i EQUAL 0)
    set(table "    {nullptr, {nullptr, nullptr}},\n")
  endif()

  set(gen "${CMAKE_CURRENT_BINARY_DIR}/${name}_payload.cpp")
  configure_file("${VHPATCH_PAYLOAD_TEMPLATE_DIR}/payload.cpp.in" "${gen}" @ONLY)
  set_source_files_properties("${gen}" PROPERTIES OBJECT_DEPENDS "${deps}")

  add_executable(${name} "${gen}")
  vhpatch_warnings(${name})
  target_link_libraries(${name} PRIVATE vh_app vh_entry)
  if(WIN32)
    target_link_options(${name} PRIVATE -static -static-libgcc -static-libstdc++ -municode)
  endif()
endfunction()
