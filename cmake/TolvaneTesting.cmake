# Helpers that declare test executables and script tests with their CTest labels.

# The tests' own sources are compiled without optimisation: a test body is a long run of
# assertion macros that takes the optimiser (and, in the sanitizer builds, the instrumentation)
# far longer than it is worth, while the code under test keeps the build's flags. Set it empty
# to compile the tests like everything else.
set(TOLVANE_TEST_SOURCE_OPTIONS "-O0" CACHE STRING "Extra compile options of the test sources")

# Applies TOLVANE_TEST_SOURCE_OPTIONS to those of `sources` that are test code (under a tests/
# folder); sources of the plug-in or the host compiled into a test keep the build's options.
function(tolvane_mark_test_sources)
  if(NOT TOLVANE_TEST_SOURCE_OPTIONS)
    return()
  endif()
  foreach(source ${ARGN})
    get_filename_component(path ${source} ABSOLUTE)
    if(path MATCHES "/tests/")
      set_property(SOURCE ${source} APPEND PROPERTY COMPILE_OPTIONS ${TOLVANE_TEST_SOURCE_OPTIONS})
    endif()
  endforeach()
endfunction()

# vnhost_add_gtest(<name> LABELS <label>... SOURCES <file>...)
# A GoogleTest executable linked with the host library (and its internal headers).
function(vnhost_add_gtest name)
  cmake_parse_arguments(ARG "" "" "LABELS;SOURCES;LIBRARIES" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  tolvane_set_compile_options(${name})
  tolvane_mark_test_sources(${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE vnhost_internal GTest::gtest GTest::gtest_main ${ARG_LIBRARIES})
  set_target_properties(${name} PROPERTIES BUILD_RPATH "${CMAKE_BINARY_DIR}/lib")
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES LABELS "${ARG_LABELS}"
    ENVIRONMENT "VNHOST_PLUG_IN_PATH=${CMAKE_BINARY_DIR}/plug-ins")
endfunction()

# tolvane_add_script_test(<file.mel> LABELS <label>... [BATCH])
# Runs a script through vnhost; the test passes when vnhost exits with 0.
function(tolvane_add_script_test file)
  cmake_parse_arguments(ARG "BATCH" "" "LABELS" ${ARGN})
  get_filename_component(stem ${file} NAME_WE)
  get_filename_component(dir ${file} DIRECTORY)
  get_filename_component(area ${dir} NAME)
  set(args)
  if(ARG_BATCH)
    list(APPEND args --batch)
  endif()
  set(test_name script.${area}.${stem})
  add_test(NAME ${test_name}
    COMMAND $<TARGET_FILE:vnhost> ${args} ${CMAKE_CURRENT_SOURCE_DIR}/${file}
    WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${dir})
  set_tests_properties(${test_name} PROPERTIES LABELS "scripts;${ARG_LABELS}"
    ENVIRONMENT "VNHOST_PLUG_IN_PATH=${CMAKE_BINARY_DIR}/plug-ins;VNHOST_TEST_TMP=${CMAKE_BINARY_DIR}/test-tmp")
endfunction()
