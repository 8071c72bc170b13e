# cmake -DMELVORA_SOURCE_DIR=<root> [-DMELVORA_EXPECT=<file>] [-DMELVORA_TABLE=<file>]
#       -P CheckLayerIncludes.cmake
#
# Fails when a source file of the program includes a unit it may not reach
# (cmake/Layers.cmake): a higher layer, or another unit of its own layer;
# and when a folder of the table is not one layer (melvora_folder_faults).
# MELVORA_TABLE, one row a line, stands in for the program's table.
# Includes are read as the compiler finds them: a quoted name next to the
# file first, else from the source root. Names of no unit (Qt, the standard
# library, generated files) are left alone. With MELVORA_EXPECT, the faults
# found must be exactly the lines of that file (how the check is checked).
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/Layers.cmake)
if(DEFINED MELVORA_TABLE)
  file(STRINGS "${MELVORA_TABLE}" MELVORA_LAYERS)
  set(MELVORA_LAYER_CYCLE "")
endif()

if(NOT MELVORA_SOURCE_DIR)
  message(FATAL_ERROR "MELVORA_SOURCE_DIR is not set")
endif()
get_filename_component(root "${MELVORA_SOURCE_DIR}" ABSOLUTE)

set(tops "")
foreach(row ${MELVORA_LAYERS})
  melvora_layer_row("${row}" layer folders libraries)
  foreach(folder ${folders})
    string(REGEX REPLACE "/.*" "" top "${folder}")
    list(APPEND tops ${top})
  endforeach()
endforeach()
list(REMOVE_DUPLICATES tops)

set(files "")
foreach(top ${tops})
  file(GLOB_RECURSE found RELATIVE "${root}" "${root}/${top}/*.h" "${root}/${top}/*.cpp" "${root}/${top}/*.inc")
  list(APPEND files ${found})
endforeach()
list(SORT files)

# The unit of each folder, worked out once: most files share a folder with
# others, and most includes name a few headers' folders.
function(unit_of_folder folder out_var)
  string(MAKE_C_IDENTIFIER "unit_${folder}" key)
  get_property(known GLOBAL PROPERTY ${key} SET)
  if(NOT known)
    melvora_layer_of_path("${folder}" row)
    set_property(GLOBAL PROPERTY ${key} "${row}")
  endif()
  get_property(row GLOBAL PROPERTY ${key})
  set(${out_var} "${row}" PARENT_SCOPE)
endfunction()

melvora_folder_faults("${root}" faults)
foreach(file ${files})
  get_filename_component(dir "${file}" DIRECTORY)
  unit_of_folder("${dir}" from)
  if(NOT from)
    continue()
  endif()
  file(STRINGS "${root}/${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
  foreach(line ${lines})
    if(NOT line MATCHES "^[ \t]*#[ \t]*include[ \t]*([<\"])([^>\"]+)[>\"]")
      continue()
    endif()
    set(name "${CMAKE_MATCH_2}")
    if(CMAKE_MATCH_1 STREQUAL "\"" AND EXISTS "${root}/${dir}/${name}")
      cmake_path(SET target NORMALIZE "${dir}/${name}")
    else()
      cmake_path(SET target NORMALIZE "${name}")
    endif()
    get_filename_component(target_dir "${target}" DIRECTORY)
    if(NOT target_dir)
      continue()
    endif()
    unit_of_folder("${target_dir}" to)
    if(NOT to)
      continue()
    endif()
    melvora_layer_may_reach("${from}" "${to}" allowed)
    if(NOT allowed)
      list(APPEND faults "${file} includes ${target}")
    endif()
  endforeach()
endforeach()

if(DEFINED MELVORA_EXPECT)
  file(STRINGS "${MELVORA_EXPECT}" expected)
  if(NOT faults STREQUAL expected)
    list(JOIN faults "\n  " found_text)
    list(JOIN expected "\n  " expected_text)
    message(FATAL_ERROR "Expected these includes across the layers:\n  ${expected_text}\nfound:\n  ${found_text}")
  endif()
elseif(faults)
  list(JOIN faults "\n  " text)
  message(FATAL_ERROR "Includes of a higher layer or of another unit of the same layer, or folders of more than one layer (cmake/Layers.cmake, docs/ARCHITECTURE.md):\n  ${text}")
endif()
