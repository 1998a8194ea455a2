# Helpers shared by every folder of the tree.

# One include root for the whole tree: "platform/com/Bstr.h", "common/TextToBool.h", "Brennic/core/CTask.h".
set(BN_INCLUDE_ROOT ${CMAKE_SOURCE_DIR}/projects)
set(BN_GENERATED_DIR ${CMAKE_BINARY_DIR}/generated)

# A component: an in-process server loaded with dlopen, named <Deliverable>.so without the lib prefix.
function(bn_add_component name)
  add_library(${name} MODULE ${ARGN})
  set_target_properties(${name} PROPERTIES PREFIX "")
  target_include_directories(${name} PRIVATE ${BN_INCLUDE_ROOT} ${BN_GENERATED_DIR})
  target_link_libraries(${name} PRIVATE bncom)
endfunction()

# A test program of one area: GoogleTest with our main, which points HOME, the XDG folders and the
# registry store at a fresh temporary folder per process.
function(bn_add_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS;DEPENDS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_include_directories(${name} PRIVATE ${BN_INCLUDE_ROOT} ${BN_GENERATED_DIR} ${CMAKE_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE bn_test_main ${T_LIBS})
  if(T_DEPENDS)
    add_dependencies(${name} ${T_DEPENDS})
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;BN_BIN_DIR=${BN_BIN_DIR};BN_TEST_DATA=${CMAKE_SOURCE_DIR}/tests/data")
endfunction()
