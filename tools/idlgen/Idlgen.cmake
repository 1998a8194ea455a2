# bn_idlgen(<file.idl> OUT_DIR <dir> [HEADER_PREFIX <folder>] [IMPORT_DIRS <dir>...] [DEPENDS <file>...]
#           OUTPUTS <var>)
# Runs the IDL generator at build time. <var> receives the generated files: <stem>.h, <stem>Metadata.cpp
# (compile it into exactly one shared library per type library) and <stem>TypeLib.rgs. HEADER_PREFIX is
# the folder of OUT_DIR below its include root (default "typelib"); IMPORT_DIRS are searched for the
# IDL files of importlib(), which belong in DEPENDS.
set(BN_IDLGEN_DIR ${CMAKE_CURRENT_LIST_DIR})

function(bn_idlgen idl)
  cmake_parse_arguments(G "" "OUT_DIR;HEADER_PREFIX;OUTPUTS" "IMPORT_DIRS;DEPENDS" ${ARGN})
  if(NOT DEFINED G_HEADER_PREFIX)
    set(G_HEADER_PREFIX typelib)
  endif()
  get_filename_component(stem ${idl} NAME_WE)
  set(outputs ${G_OUT_DIR}/${stem}.h ${G_OUT_DIR}/${stem}Metadata.cpp ${G_OUT_DIR}/${stem}TypeLib.rgs)
  set(includes)
  foreach(dir ${G_IMPORT_DIRS})
    list(APPEND includes -I ${dir})
  endforeach()
  file(GLOB scripts ${BN_IDLGEN_DIR}/*.py)
  add_custom_command(
    OUTPUT ${outputs}
    COMMAND Python3::Interpreter ${BN_IDLGEN_DIR}/idlgen.py ${idl} --out-dir ${G_OUT_DIR}
            --header-prefix "${G_HEADER_PREFIX}" ${includes}
    DEPENDS ${idl} ${scripts} ${G_DEPENDS}
    COMMENT "Generating C++ from ${stem}.idl"
    VERBATIM)
  set(${G_OUTPUTS} ${outputs} PARENT_SCOPE)
endfunction()
