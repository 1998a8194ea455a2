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

# bn_add_typelib(<target> <file.idl> DESCRIPTION <text>): the generated descriptions of a type
# library as a shared library of their own, so every module that links it registers them once. It
# is never unloaded (the registered descriptions point into it). Headers go to
# ${BN_GENERATED_DIR}/typelib.
function(bn_add_typelib target idl)
  cmake_parse_arguments(T "" "DESCRIPTION" "" ${ARGN})
  bn_idlgen(${idl} OUT_DIR ${BN_GENERATED_DIR}/typelib OUTPUTS outputs)
  add_library(${target} SHARED ${outputs})
  bn_version_info(${target} DESCRIPTION "${T_DESCRIPTION}")
  target_include_directories(${target} PUBLIC ${BN_INCLUDE_ROOT} ${BN_GENERATED_DIR})
  target_link_libraries(${target} PUBLIC bncom)
  target_link_options(${target} PRIVATE "LINKER:-z,nodelete")
endfunction()
