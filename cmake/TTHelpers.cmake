# tt_library(NAME [DEPS libs...] [SYSTEM_INCLUDES dirs...])
#   A static library of every *.cpp and *.c directly in the calling folder.
#   Its folder's parent-of-parent (the source root) is on the include path, so
#   headers are included as "platform/base/cstring.h".
function(tt_library name)
  cmake_parse_arguments(A "" "" "DEPS;SYSTEM_INCLUDES" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  # A folder whose code has not landed yet is an interface library, so that
  # its dependants already link against it.
  if(srcs)
    set(scope PUBLIC)
    add_library(${name} STATIC ${srcs})
  else()
    set(scope INTERFACE)
    add_library(${name} INTERFACE)
  endif()
  target_include_directories(${name} ${scope} ${PROJECT_SOURCE_DIR})
  if(A_SYSTEM_INCLUDES)
    target_include_directories(${name} SYSTEM ${scope} ${A_SYSTEM_INCLUDES})
  endif()
  if(A_DEPS)
    target_link_libraries(${name} ${scope} ${A_DEPS})
  endif()
endfunction()

# tt_tests(NAME [DEPS libs...] [LABELS labels...] [SOURCES files...])
#   One GoogleTest program. Without SOURCES: every tests/*.cpp of the folder
#   whose name does not start with gui_ or fuzz_. Tests run with the folder's
#   tests/data as TT_TEST_DATA.
function(tt_tests name)
  cmake_parse_arguments(A "" "" "DEPS;LABELS;SOURCES" ${ARGN})
  if(A_SOURCES)
    set(srcs ${A_SOURCES})
  else()
    file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp)
    list(FILTER srcs EXCLUDE REGEX "/(gui_|fuzz_)[^/]*$")
  endif()
  if(NOT srcs)
    return()
  endif()
  if(TT_FUZZ)
    return()
  endif()
  add_executable(${name} ${srcs})
  # One target that builds every test program carrying the label "threads",
  # so that the ThreadSanitizer build compiles only what it runs.
  if(NOT TARGET tt_threads_tests)
    add_custom_target(tt_threads_tests)
  endif()
  if("threads" IN_LIST A_LABELS)
    add_dependencies(tt_threads_tests ${name})
  endif()
  target_link_libraries(${name} PRIVATE ${A_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE TT_TEST_DATA="${CMAKE_CURRENT_SOURCE_DIR}/tests/data")
  set(labels unit ${A_LABELS})
  gtest_discover_tests(${name}
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    DISCOVERY_TIMEOUT 60)
  # gtest_discover_tests passes only the first of several labels on, so the
  # labels are set by a script CTest runs after the discovered tests' script.
  set(label_script ${CMAKE_CURRENT_BINARY_DIR}/${name}_labels.cmake)
  file(WRITE ${label_script}
    "if(${name}_TESTS)\n  set_tests_properties(\${${name}_TESTS} PROPERTIES LABELS \"${labels}\")\nendif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${label_script})
endfunction()

# tt_fuzz(NAME SOURCE file DEPS libs... [SECONDS n])
#   A libFuzzer target, built only with TT_FUZZ (clang), run by CTest for a
#   bounded time under the label "fuzz".
function(tt_fuzz name)
  cmake_parse_arguments(A "" "SOURCE;SECONDS" "DEPS" ${ARGN})
  if(NOT TT_FUZZ)
    return()
  endif()
  if(NOT A_SECONDS)
    set(A_SECONDS 30)
  endif()
  add_executable(${name} ${A_SOURCE})
  if(NOT TARGET tt_fuzz_targets)
    add_custom_target(tt_fuzz_targets)
  endif()
  add_dependencies(tt_fuzz_targets ${name})
  target_link_libraries(${name} PRIVATE ${A_DEPS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  add_test(NAME ${name} COMMAND ${name} -max_total_time=${A_SECONDS} -rss_limit_mb=2048)
  set_tests_properties(${name} PROPERTIES LABELS fuzz TIMEOUT 600)
endfunction()
