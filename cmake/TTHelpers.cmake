# Build speed: the compiler cache and precompiled headers.
#
# The cache is keyed so that any checkout of the tree, at any path, shares its
# entries: paths under the source root are hashed relative to it, the working
# directory is not hashed, and debug information names files relative to the
# root instead of pinning the checkout's path. The same settings let cached
# precompiled headers be used again (their defines and time macros are not
# compared, the headers' own time stamps are not checked).
macro(tt_use_ccache)
  find_program(CCACHE_PROGRAM ccache)
  if(CCACHE_PROGRAM)
    set(tt_ccache ${CMAKE_COMMAND} -E env
      CCACHE_BASEDIR=${PROJECT_SOURCE_DIR}
      CCACHE_NOHASHDIR=1
      CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
      ${CCACHE_PROGRAM})
    set(CMAKE_C_COMPILER_LAUNCHER ${tt_ccache})
    set(CMAKE_CXX_COMPILER_LAUNCHER ${tt_ccache})
  endif()
endmacro()

# Flags every target shares: warnings as errors when asked, debug and macro
# file names relative to the source root, and what precompiled headers need.
macro(tt_build_flags)
  if(TT_WERROR)
    add_compile_options(-Werror)
  endif()
  # After the build type's -g: file and line of every address (enough for
  # sanitizer reports and crash traces), without the types and variables
  # that make objects about four times larger and links slower.
  if(TT_DEBUG_LINES)
    add_compile_options(-g1)
  endif()
  add_compile_options(-ffile-prefix-map=${PROJECT_SOURCE_DIR}/=)
  # A program links an object of a static library only when it needs
  # something of it; a unity batch is one object for a dozen files, so a test
  # program would take in, and load at start, the libraries of every file of
  # each batch it touches (the web engine's hundred among them). A section
  # for each function and datum lets the test programs' links drop what they
  # do not reach, and with it the libraries only that needed.
  if(TT_UNITY)
    add_compile_options(-ffunction-sections -fdata-sections)
  endif()
  # Every test program links wxWidgets and the libraries it tests: lld links
  # them several times faster than the default linker.
  if(TT_LLD)
    find_program(TT_LLD_PROGRAM ld.lld)
    if(TT_LLD_PROGRAM)
      add_link_options(-fuse-ld=lld)
    endif()
  endif()
  set(TT_USE_PCH OFF)
  if(TT_PCH AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    set(TT_USE_PCH ON)
    # -fpch-preprocess lets the cache's preprocessor mode see the header;
    # -Winvalid-pch says so when a precompiled header cannot be used.
    add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-fpch-preprocess>
                        $<$<COMPILE_LANGUAGE:CXX>:-Winvalid-pch>)
  endif()
endmacro()

# The wxWidgets headers, precompiled once and shared by the libraries whose
# code uses them (their compile time drops by about a third). They are built
# in a small static library whose flags match its users.
set(TT_PCH_WX <wx/app.h> <wx/docview.h>
  <string> <vector> <map> <memory> <functional> <algorithm>)
# Folders that include no window header get no wxWidgets headers through a
# precompiled header either, even when they link a library that uses them.
set(TT_WX_FREE_FOLDERS feedreader/store feedreader/feeds)

# Uses the precompiled wxWidgets headers for the library TARGET.
function(_tt_use_wx_pch target)
  if(NOT TT_USE_PCH)
    return()
  endif()
  if(NOT TARGET tt_pch_wx)
    set(src ${PROJECT_BINARY_DIR}/tt_pch/wx.cpp)
    _tt_write_if_changed(${src} "// Holds the precompiled header of its kind.\n")
    add_library(tt_pch_wx STATIC ${src})
    target_precompile_headers(tt_pch_wx PRIVATE ${TT_PCH_WX})
  endif()
  target_precompile_headers(${target} REUSE_FROM tt_pch_wx)
endfunction()

# Test programs compile their own code without optimisation: most of their
# code is assertions that run once, the code they test comes optimised from
# its libraries, and optimising the assertions took about half of a test
# file's compile time. They share a precompiled header of their own (built
# with their flags): GoogleTest's and the standard library's headers, with
# the wxWidgets headers for programs whose libraries use wxWidgets. Parsing
# those headers was most of the rest.
set(TT_TEST_FLAGS -O0)
set(TT_PCH_TEST <gtest/gtest.h> <string> <vector> <map> <memory> <functional> <algorithm>)

# Uses the precompiled test headers (with wxWidgets' when USES_WX) for the
# test program TARGET.
function(_tt_use_test_pch target uses_wx)
  if(NOT TT_USE_PCH)
    return()
  endif()
  set(donor tt_pch_test)
  set(headers ${TT_PCH_TEST})
  if(uses_wx)
    set(donor tt_pch_test_wx)
    list(APPEND headers <wx/app.h> <wx/docview.h>)
  endif()
  if(NOT TARGET ${donor})
    set(src ${PROJECT_BINARY_DIR}/tt_pch/${donor}.cpp)
    _tt_write_if_changed(${src} "// Holds the precompiled header of its kind.\n")
    add_library(${donor} STATIC ${src})
    # A precompiled header is used only with the flags it was made with:
    # those of an executable's code (-fPIE) and of test code.
    set_target_properties(${donor} PROPERTIES POSITION_INDEPENDENT_CODE OFF)
    target_compile_options(${donor} PRIVATE -fPIE ${TT_TEST_FLAGS})
    target_link_libraries(${donor} PRIVATE GTest::gtest)
    target_precompile_headers(${donor} PRIVATE ${headers})
  endif()
  target_precompile_headers(${target} REUSE_FROM ${donor})
endfunction()

# True when one of the given libraries, or what they bring, uses wxWidgets.
function(_tt_deps_use_wx out)
  set(result OFF)
  foreach(dep IN LISTS ARGN)
    if(dep STREQUAL "platform_ui")
      set(result ON)
    elseif(TARGET ${dep})
      get_target_property(wx ${dep} TT_USES_WX)
      if(wx)
        set(result ON)
      endif()
    endif()
  endforeach()
  set(${out} ${result} PARENT_SCOPE)
endfunction()

function(_tt_write_if_changed file content)
  if(EXISTS ${file})
    file(READ ${file} old)
    if(old STREQUAL content)
      return()
    endif()
  endif()
  file(WRITE ${file} "${content}")
endfunction()

# tt_library(NAME [FOLDERS folders...] [DEPS libs...] [SYSTEM_INCLUDES dirs...])
#   A static library of every *.cpp and *.c directly in the calling folder and
#   in each of its FOLDERS (a large library keeps its files in folders by
#   concept; they are one library all the same). Its folder's parent-of-parent
#   (the source root) is on the include path, so headers are included as
#   "platform/base/cstring.h".
function(tt_library name)
  cmake_parse_arguments(A "" "" "FOLDERS;DEPS;SYSTEM_INCLUDES" ${ARGN})
  set(globs ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  foreach(sub IN LISTS A_FOLDERS)
    if(NOT IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${sub})
      message(FATAL_ERROR "${name}: no folder ${sub} in ${CMAKE_CURRENT_SOURCE_DIR}")
    endif()
    list(APPEND globs ${CMAKE_CURRENT_SOURCE_DIR}/${sub}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/${sub}/*.c)
  endforeach()
  file(GLOB srcs CONFIGURE_DEPENDS ${globs})
  # The folder's tests (tt_tests) are looked for in the same concept folders.
  set(TT_LIBRARY_FOLDERS ${A_FOLDERS} PARENT_SCOPE)
  # A folder whose code has not landed yet is an interface library, so that
  # its dependants already link against it.
  if(srcs)
    set(scope PUBLIC)
    add_library(${name} STATIC ${srcs})
    set_property(TARGET ${name} PROPERTY TT_FOLDERS ${A_FOLDERS})
    tt_unity_target(${name})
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
  _tt_deps_use_wx(uses_wx ${name} ${A_DEPS})
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  if(folder IN_LIST TT_WX_FREE_FOLDERS)
    set(uses_wx OFF)
  endif()
  set_property(TARGET ${name} PROPERTY TT_USES_WX ${uses_wx})
  if(uses_wx AND srcs)
    _tt_use_wx_pch(${name})
  endif()
endfunction()

# tt_tests(NAME [SCREEN] [CLIPBOARD] [DEPS libs...] [LABELS labels...] [SOURCES files...]
#          [COSTS Suite.Test=seconds...])
#   One GoogleTest program. Without SOURCES: every tests/*.cpp of the folder,
#   and of each concept folder its library names (tt_library's FOLDERS),
#   whose name does not start with gui_ or fuzz_. Tests run with the folder's
#   tests/data as TT_TEST_DATA. SCREEN marks window tests that read painted
#   pixels back from the screen: the other window tests share one virtual
#   display, so each of these runs on a display of its own
#   (scripts/own-display.sh), where no other test's window can cover its own.
#   CLIPBOARD marks tests that put data on the window system's clipboard and
#   read it back: the one virtual display has one clipboard, so no two of
#   these run at the same time (one taking the clipboard while another waits
#   for its answer ends the waiting one in a toolkit assertion).
#   COSTS gives tests that take long about how many seconds they take: a
#   parallel run starts the costliest first, also in a new build folder,
#   which has no record of earlier runs' times (one that starts last would
#   keep the others' workers idle while it ends the run alone).
function(tt_tests name)
  cmake_parse_arguments(A "SCREEN;CLIPBOARD" "" "DEPS;LABELS;SOURCES;COSTS" ${ARGN})
  if(A_SOURCES)
    set(srcs ${A_SOURCES})
  else()
    set(globs ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp)
    foreach(sub IN LISTS TT_LIBRARY_FOLDERS)
      list(APPEND globs ${CMAKE_CURRENT_SOURCE_DIR}/${sub}/tests/*.cpp)
    endforeach()
    file(GLOB srcs CONFIGURE_DEPENDS ${globs})
    list(FILTER srcs EXCLUDE REGEX "/(gui_|fuzz_)[^/]*$")
  endif()
  if(NOT srcs)
    return()
  endif()
  if(TT_FUZZ)
    return()
  endif()
  if("gui" IN_LIST A_LABELS AND NOT TT_GUI_TESTS)
    return()
  endif()
  # The data folder's path is the checkout's own: only the sources that use
  # it (or include a test header that does) get it, so that the others read
  # the same in every checkout and hit the compiler cache.
  set(globs ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.h)
  foreach(sub IN LISTS TT_LIBRARY_FOLDERS)
    list(APPEND globs ${CMAKE_CURRENT_SOURCE_DIR}/${sub}/tests/*.h)
  endforeach()
  file(GLOB data_headers CONFIGURE_DEPENDS ${globs})
  set(data_users)
  foreach(header IN LISTS data_headers)
    file(STRINGS ${header} uses REGEX "TT_TEST_DATA")
    if(uses)
      get_filename_component(header_name ${header} NAME)
      list(APPEND data_users ${header_name})
    endif()
  endforeach()
  set(abs_srcs)
  foreach(src IN LISTS srcs)
    get_filename_component(src ${src} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    list(APPEND abs_srcs ${src})
    file(STRINGS ${src} uses REGEX "TT_TEST_DATA|#include")
    set(needs_data OFF)
    foreach(line IN LISTS uses)
      if(line MATCHES "TT_TEST_DATA")
        set(needs_data ON)
      endif()
      foreach(header_name IN LISTS data_users)
        if(line MATCHES "#include.*[\"/]${header_name}\"")
          set(needs_data ON)
        endif()
      endforeach()
    endforeach()
    if(needs_data)
      set_property(SOURCE ${src} APPEND PROPERTY
        COMPILE_DEFINITIONS TT_TEST_DATA="${CMAKE_CURRENT_SOURCE_DIR}/tests/data")
    endif()
  endforeach()
  set(srcs ${abs_srcs})
  add_executable(${name} ${srcs})
  if(TT_LIBRARY_FOLDERS)
    set_property(TARGET ${name} PROPERTY TT_FOLDERS ${TT_LIBRARY_FOLDERS})
  endif()
  tt_unity_target(${name})
  # One target that builds every test program carrying the label "threads",
  # so that the ThreadSanitizer build compiles only what it runs.
  if(NOT TARGET tt_threads_tests)
    add_custom_target(tt_threads_tests)
  endif()
  if("threads" IN_LIST A_LABELS)
    add_dependencies(tt_threads_tests ${name})
  endif()
  # Likewise every test program that opens no window (the sanitizer build).
  if(NOT TARGET tt_unit_tests)
    add_custom_target(tt_unit_tests)
  endif()
  if(NOT "gui" IN_LIST A_LABELS)
    add_dependencies(tt_unit_tests ${name})
  else()
    # Window tests may show pages, through the web modules (see
    # TT_WEB_MODULES).
    set_property(GLOBAL APPEND PROPERTY TT_GUI_TEST_TARGETS ${name})
  endif()
  target_link_libraries(${name} PRIVATE ${A_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_options(${name} PRIVATE ${TT_TEST_FLAGS})
  # Dropping unreached sections (see tt_build_flags) needs the program's
  # symbols kept to itself: the web engine's link flags export all of them,
  # which would keep every one. No library a test program loads looks up the
  # program's own symbols. The flag that takes the export back goes with the
  # libraries, which the link line names after every link option.
  if(TT_UNITY)
    target_link_options(${name} PRIVATE -Wl,--gc-sections)
    target_link_libraries(${name} PRIVATE -Wl,--no-export-dynamic)
  endif()
  # Under the address sanitizer a test program's table of its globals holds
  # about a million addresses, which a position-independent program has
  # relocated at every start (about a fifth of a start that runs no test).
  # Linked at a fixed address it has none to relocate; the objects, compiled
  # position-independent for the plug-in, link into it all the same.
  if(TT_SANITIZE)
    target_link_options(${name} PRIVATE -no-pie)
  endif()
  _tt_deps_use_wx(uses_wx ${A_DEPS})
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  if(folder IN_LIST TT_WX_FREE_FOLDERS)
    set(uses_wx OFF)
  endif()
  _tt_use_test_pch(${name} ${uses_wx})
  set(labels unit ${A_LABELS})
  if(A_SCREEN)
    # CTest runs each of the program's tests through the script.
    set_property(TARGET ${name} PROPERTY CROSSCOMPILING_EMULATOR
      ${PROJECT_SOURCE_DIR}/scripts/own-display.sh)
  endif()
  gtest_discover_tests(${name}
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    DISCOVERY_TIMEOUT 60)
  # gtest_discover_tests passes only the first of several labels on, so the
  # labels are set by a script CTest runs after the discovered tests' script.
  set(label_script ${CMAKE_CURRENT_BINARY_DIR}/${name}_labels.cmake)
  set(properties "LABELS \"${labels}\"")
  if(A_CLIPBOARD)
    string(APPEND properties " RESOURCE_LOCK display_clipboard")
  endif()
  set(costs)
  foreach(entry IN LISTS A_COSTS)
    string(REPLACE "=" ";" pair "${entry}")
    list(GET pair 0 test)
    list(GET pair 1 seconds)
    # A test that is not there (renamed, or filtered out) is passed over.
    string(APPEND costs "  list(FIND ${name}_TESTS \"${test}\" at)\n"
      "  if(NOT at EQUAL -1)\n    set_tests_properties(\"${test}\" PROPERTIES COST ${seconds})\n  endif()\n")
  endforeach()
  file(WRITE ${label_script}
    "if(${name}_TESTS)\n  set_tests_properties(\${${name}_TESTS} PROPERTIES ${properties})\n${costs}endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${label_script})
endfunction()

# tt_fuzz(NAME SOURCE files... DEPS libs... [SECONDS n] [SEEDS writer])
#   A libFuzzer target, built only with TT_FUZZ (clang), run by CTest for a
#   bounded time under the label "fuzz". With SEEDS, the run starts from the
#   files the seed writer (tt_fuzz_seeds) made in fuzz_seeds/NAME of the
#   build folder, and keeps what it finds in NAME_corpus beside them.
function(tt_fuzz name)
  cmake_parse_arguments(A "" "SECONDS;SEEDS" "SOURCE;DEPS" ${ARGN})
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
  set(corpus)
  if(A_SEEDS)
    set(corpus ${CMAKE_BINARY_DIR}/fuzz_seeds/${name}_corpus ${CMAKE_BINARY_DIR}/fuzz_seeds/${name})
    file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz_seeds/${name}_corpus)
  endif()
  add_test(NAME ${name} COMMAND ${name} -max_total_time=${A_SECONDS} -rss_limit_mb=2048 ${corpus})
  set_tests_properties(${name} PROPERTIES LABELS fuzz TIMEOUT 600)
  if(A_SEEDS)
    set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED ${A_SEEDS})
  endif()
endfunction()

# tt_fuzz_seeds(NAME SOURCE files... DEPS libs...)
#   A program that writes the starting inputs of fuzz targets with the
#   project's own writers into the folder it is given, one sub-folder per
#   target; CTest runs it (label "fuzz") before the targets that name it.
function(tt_fuzz_seeds name)
  cmake_parse_arguments(A "" "" "SOURCE;DEPS" ${ARGN})
  if(NOT TT_FUZZ)
    return()
  endif()
  add_executable(${name} ${A_SOURCE})
  if(NOT TARGET tt_fuzz_targets)
    add_custom_target(tt_fuzz_targets)
  endif()
  add_dependencies(tt_fuzz_targets ${name})
  target_link_libraries(${name} PRIVATE ${A_DEPS})
  add_test(NAME ${name} COMMAND ${name} ${CMAKE_BINARY_DIR}/fuzz_seeds)
  set_tests_properties(${name} PROPERTIES LABELS fuzz FIXTURES_SETUP ${name})
endfunction()

# Unity builds: tt_unity_target() and tt_unity_batches().
include(TTUnity)
