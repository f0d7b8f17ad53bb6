# Unity builds (TT_UNITY, CI turns it on): each target's files are compiled a
# few at a time as one translation unit, so that the headers, the inline and
# template code they share are parsed, instantiated and optimised once per
# batch instead of once per file. A batch file names its files relative to
# the source root (which is on the include path), so that it reads the same
# in every checkout and the compiler cache serves any clone of the tree.
# A library's files are batched in the order of their names as though they
# lay in the library's own folder, not in its concept folders (tt_library's
# FOLDERS): a file moved from one concept folder to another is batched with
# the same files as before.
#
# Batching must not change what any file means. A file that defines macros,
# has a using-directive or a pragma (each reaches the text after it) comes
# last in its batch, one such file per batch. A file stays on its own when it
# has compile options of its own, or when it is named in TT_UNITY_ALONE: it
# declares an internal name (an anonymous namespace's or a static one) that
# another file of its batch also declares or uses from a header
# (scripts/unity-names.py lists such names in a configured tree; the compiler
# reports the rest as redefinitions or ambiguous calls). A file that includes
# the web view's headers stays on its own too: a program links a library's
# object only when it needs something of it, and a batch holding such a file
# would make every program that needs any file of the batch load the web
# engine and its hundred libraries at start. Test programs drop what they do
# not reach (see tt_build_flags), but not under the address sanitizer, whose
# table of every global of an object keeps all of the object. Files whose own
# compile definitions are the same are batched together, with those
# definitions.
set(TT_UNITY_SIZE 12 CACHE STRING "How many files one unity batch compiles at most")
set(TT_UNITY_ALONE
  editor/render/pictures/picture.cpp
  editor/shell/tools/zarn_view_move.cpp
  platform/gdi/gdiplus/gdiplus_image.cpp
  platform/gdi/metafile/metafile.cpp
  platform/gdi/metafile/metafile_player_layer.cpp
  platform/gdi/metafile/metafile_records.cpp)

# Marks TARGET's sources for batching (tt_library and tt_tests do it).
function(tt_unity_target target)
  set_property(GLOBAL APPEND PROPERTY TT_UNITY_TARGETS ${target})
endfunction()

function(_tt_unity_batch target)
  get_target_property(srcs ${target} SOURCES)
  get_target_property(dir ${target} SOURCE_DIR)
  get_target_property(concepts ${target} TT_FOLDERS)
  file(RELATIVE_PATH dir_rel ${PROJECT_SOURCE_DIR} ${dir})
  set(kept)
  set(keys)
  set(web_include "^[ \t]*#[ \t]*include[ \t]*<(wx/webview|webkit2/)")
  set(leak "using[ \t]+namespace|^[ \t]*#[ \t]*(define|undef|pragma)")
  foreach(src IN LISTS srcs)
    get_filename_component(abs ${src} ABSOLUTE BASE_DIR ${dir})
    file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${abs})
    set(alone OFF)
    if(NOT abs MATCHES "\\.cpp$" OR rel MATCHES "^\\.\\./" OR rel IN_LIST TT_UNITY_ALONE)
      set(alone ON)
    else()
      foreach(prop COMPILE_OPTIONS COMPILE_FLAGS INCLUDE_DIRECTORIES GENERATED)
        get_property(value SOURCE ${abs} TARGET_DIRECTORY ${target} PROPERTY ${prop})
        if(value)
          set(alone ON)
        endif()
      endforeach()
      # One read finds both the web view's headers and what reaches past
      # the file (below).
      file(STRINGS ${abs} marks REGEX "${web_include}|${leak}")
      foreach(line IN LISTS marks)
        if(line MATCHES "${web_include}")
          set(alone ON)
        endif()
      endforeach()
    endif()
    if(alone)
      list(APPEND kept ${abs})
      continue()
    endif()
    get_property(defs SOURCE ${abs} TARGET_DIRECTORY ${target} PROPERTY COMPILE_DEFINITIONS)
    string(MD5 key "${defs}")
    set(tt_unity_defs_${key} "${defs}")
    if(NOT key IN_LIST keys)
      list(APPEND keys ${key})
    endif()
    set(leaks OFF)
    foreach(line IN LISTS marks)
      if(line MATCHES "${leak}")
        set(leaks ON)
      endif()
    endforeach()
    # Each entry is "order|path": the order drops the concept folder.
    set(order ${rel})
    if(concepts)
      file(RELATIVE_PATH in_dir ${dir} ${abs})
      if(in_dir MATCHES "^([^/]+)/(tests/)?([^/]+)$")
        set(sub ${CMAKE_MATCH_1})
        if(sub IN_LIST concepts)
          set(order ${dir_rel}/${CMAKE_MATCH_2}${CMAKE_MATCH_3})
        endif()
      endif()
    endif()
    if(leaks)
      list(APPEND tt_unity_last_${key} "${order}|${rel}")
    else()
      list(APPEND tt_unity_files_${key} "${order}|${rel}")
    endif()
  endforeach()
  set(batch 0)
  foreach(key IN LISTS keys)
    set(files ${tt_unity_files_${key}})
    set(last ${tt_unity_last_${key}})
    list(SORT files)
    list(SORT last)
    list(TRANSFORM files REPLACE "^[^|]*[|]" "")
    list(TRANSFORM last REPLACE "^[^|]*[|]" "")
    list(LENGTH files count)
    set(batches)
    if(count GREATER 0)
      # Batches of about equal size, none larger than TT_UNITY_SIZE.
      math(EXPR parts "(${count} + ${TT_UNITY_SIZE} - 1) / ${TT_UNITY_SIZE}")
      math(EXPR size "(${count} + ${parts} - 1) / ${parts}")
      set(at 0)
      while(at LESS count)
        list(SUBLIST files ${at} ${size} part)
        math(EXPR at "${at} + ${size}")
        # At most one file whose macros or using-directive reach further,
        # as the last of its batch, where no file comes after it.
        if(last)
          list(POP_FRONT last leaky)
          list(APPEND part ${leaky})
        endif()
        string(REPLACE ";" "|" part "${part}")
        list(APPEND batches "${part}")
      endwhile()
    endif()
    foreach(leaky IN LISTS last)
      list(APPEND batches ${leaky})
    endforeach()
    foreach(part IN LISTS batches)
      string(REPLACE "|" ";" part "${part}")
      list(LENGTH part n)
      if(n LESS 2)
        list(APPEND kept ${PROJECT_SOURCE_DIR}/${part})
        continue()
      endif()
      set(content "// The target's files compiled as one (generated by the build).\n")
      foreach(file IN LISTS part)
        string(APPEND content "#include \"${file}\"\n")
      endforeach()
      set(out ${PROJECT_BINARY_DIR}/tt_unity/${target}_${batch}.cpp)
      math(EXPR batch "${batch} + 1")
      _tt_write_if_changed(${out} "${content}")
      if(tt_unity_defs_${key})
        set_property(SOURCE ${out} TARGET_DIRECTORY ${target} APPEND PROPERTY
          COMPILE_DEFINITIONS ${tt_unity_defs_${key}})
      endif()
      # GCC takes an included file for a header, where a class deriving from
      # one in an anonymous namespace would break the one-definition rule;
      # here each included file is compiled once, as its own file would be.
      if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        set_property(SOURCE ${out} TARGET_DIRECTORY ${target} APPEND PROPERTY
          COMPILE_OPTIONS -Wno-subobject-linkage)
      endif()
      list(APPEND kept ${out})
    endforeach()
  endforeach()
  set_property(TARGET ${target} PROPERTY SOURCES ${kept})
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR})
endfunction()

# Batches the sources of every marked target; called once every folder has
# set its files' properties.
function(tt_unity_batches)
  if(NOT TT_UNITY)
    return()
  endif()
  get_property(targets GLOBAL PROPERTY TT_UNITY_TARGETS)
  foreach(target IN LISTS targets)
    _tt_unity_batch(${target})
  endforeach()
endfunction()
