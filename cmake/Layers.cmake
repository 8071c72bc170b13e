# The layers of the program (docs/ARCHITECTURE.md), one row per unit:
# "layer|folders|libraries", folders relative to the source root and
# libraries as CMake targets, both comma-separated. Each folder names one
# layer: a folder of the table holds no folder of another layer, so the
# root files of shell/ and sound/ live in shell/core/ and sound/core/
# (melvora_folder_faults). A file belongs to the unit of the longest folder
# that holds it. A unit includes and links only itself and lower layers; the
# units of one layer do not reach one another, except the two of
# MELVORA_LAYER_CYCLE. midiconv/ stands apart: it reaches nothing of the
# program but common/, and only what stands above it includes its interface.
# common/ is header-only and free of dependencies (no library): the facts
# Midlane shares with the program, reached by every unit.
# Each library is built from its unit's folders (melvora_layer_sources); a
# library written "target:folder+folder" is built from those folders of its
# unit instead (a module loaded at run time, a build tool), and the unit's
# other libraries leave them out.
set(MELVORA_LAYERS
  "0|common|"
  "0|resources|melvora_resources"
  "0|midiconv|midlane,midlane_core"
  "1|platform|melvora_platform"
  "2|model|melvora_model"
  "2|graphics|melvora_graphics"
  "3|document|melvora_document"
  "3|dialogs|melvora_dialogs"
  "3|sound/core,sound/backend,sound/playback,sound/recording|melvora_sound,melvora_rtmidi:sound/backend/rtmidi"
  "3|shell/core|melvora_shell_core"
  "4|sound/pages|melvora_sound_pages"
  "5|views|melvora_views"
  "6|shell/frame|melvora_shell"
  "7|shell/startup,shell/files,shell/sequencer,shell/export|melvora_shell_app,melvora_remote:shell/startup/remote,melvora_help:shell/startup/help,make_models:shell/files/models"
  "8|sound/convert|melvora_sound_commands"
  "9|shell/app|melvora")
# Elements own their graphic-object lists and the objects read their owners.
set(MELVORA_LAYER_CYCLE "2|model" "2|graphics")

# melvora_layer_row(<row> <layer-var> <folders-var> <libraries-var>)
function(melvora_layer_row row layer_var folders_var libraries_var)
  string(REPLACE "|" ";" parts "${row}")
  list(GET parts 0 layer)
  list(GET parts 1 folders)
  list(GET parts 2 libraries)
  string(REPLACE "," ";" folders "${folders}")
  string(REPLACE "," ";" libraries "${libraries}")
  list(TRANSFORM libraries REPLACE ":.*" "")
  set(${layer_var} ${layer} PARENT_SCOPE)
  set(${folders_var} ${folders} PARENT_SCOPE)
  set(${libraries_var} ${libraries} PARENT_SCOPE)
endfunction()

# melvora_layer_library_folders(<library> <folders-var>): the folders a
# library is built from, empty when no row names it.
function(melvora_layer_library_folders library folders_var)
  set(result "")
  foreach(row ${MELVORA_LAYERS})
    string(REPLACE "|" ";" parts "${row}")
    list(GET parts 1 folders)
    list(GET parts 2 entries)
    string(REPLACE "," ";" folders "${folders}")
    string(REPLACE "," ";" entries "${entries}")
    foreach(entry ${entries})
      if(entry STREQUAL library)
        set(result ${folders})
      elseif(entry MATCHES "^${library}:(.*)$")
        string(REPLACE "+" ";" result "${CMAKE_MATCH_1}")
      endif()
    endforeach()
  endforeach()
  set(${folders_var} ${result} PARENT_SCOPE)
endfunction()

# melvora_layer_sources(<library> <out-var>): the .cpp files of a library,
# from the folders the table gives it: every file under them but those
# under a longer folder of another unit or of another library, so that a
# new folder lands in the layer the table gives it and nowhere else.
function(melvora_layer_sources library out_var)
  melvora_layer_library_folders(${library} mine)
  if(NOT mine)
    message(FATAL_ERROR "cmake/Layers.cmake gives ${library} no folders")
  endif()
  # Every folder that owns files: the units' and the libraries' own.
  set(owners "")
  foreach(row ${MELVORA_LAYERS})
    string(REPLACE "|" ";" parts "${row}")
    list(GET parts 1 folders)
    list(GET parts 2 entries)
    string(REPLACE "," ";" folders "${folders}")
    string(REPLACE "," ";" entries "${entries}")
    list(APPEND owners ${folders})
    foreach(entry ${entries})
      if(entry MATCHES "^[^:]+:(.*)$")
        string(REPLACE "+" ";" own "${CMAKE_MATCH_1}")
        list(APPEND owners ${own})
      endif()
    endforeach()
  endforeach()
  set(sources "")
  foreach(folder ${mine})
    file(GLOB_RECURSE found CONFIGURE_DEPENDS RELATIVE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/${folder}/*.cpp)
    string(LENGTH "${folder}" length)
    foreach(owner ${owners})
      string(LENGTH "${owner}" owner_length)
      string(FIND "${owner}/" "${folder}/" at)
      if(owner_length GREATER length AND at EQUAL 0 AND NOT owner IN_LIST mine)
        list(FILTER found EXCLUDE REGEX "^${owner}/")
      endif()
    endforeach()
    list(APPEND sources ${found})
  endforeach()
  list(TRANSFORM sources PREPEND ${CMAKE_SOURCE_DIR}/)
  set(${out_var} ${sources} PARENT_SCOPE)
endfunction()

# melvora_layer_may_reach(<from-row> <to-row> <out-var>): whether a unit
# may include or link the other.
function(melvora_layer_may_reach from to out_var)
  set(result FALSE)
  if(from STREQUAL to)
    set(result TRUE)
  else()
    melvora_layer_row("${from}" from_layer from_folders from_libraries)
    melvora_layer_row("${to}" to_layer to_folders to_libraries)
    string(REGEX MATCH "^[^|]*\\|[^|]*" from_unit "${from}")
    string(REGEX MATCH "^[^|]*\\|[^|]*" to_unit "${to}")
    if("${to_folders}" STREQUAL "common")
      set(result TRUE)
    elseif("${from_folders}" STREQUAL "midiconv")
      set(result FALSE)
    elseif(to_layer LESS from_layer)
      set(result TRUE)
    elseif(from_unit IN_LIST MELVORA_LAYER_CYCLE AND to_unit IN_LIST MELVORA_LAYER_CYCLE)
      set(result TRUE)
    endif()
  endif()
  set(${out_var} ${result} PARENT_SCOPE)
endfunction()

# melvora_layer_of_path(<path> <out-var>): the row of the unit that holds a
# path relative to the source root, or empty when no unit does.
function(melvora_layer_of_path path out_var)
  set(best "")
  set(best_length 0)
  foreach(row ${MELVORA_LAYERS})
    melvora_layer_row("${row}" layer folders libraries)
    foreach(folder ${folders})
      string(LENGTH "${folder}" length)
      if(length GREATER best_length)
        string(FIND "${path}/" "${folder}/" at)
        if(at EQUAL 0)
          set(best "${row}")
          set(best_length ${length})
        endif()
      endif()
    endforeach()
  endforeach()
  set(${out_var} "${best}" PARENT_SCOPE)
endfunction()

# melvora_folder_faults(<root> <out-var>): the folders of the table that do
# not name one layer. A folder of the table may hold no folder of another
# layer (its own files move into a subfolder of their own, as shell/core/
# and sound/core/ did), and a folder that holds units but is none keeps no
# source file of its own: no library would build it, no layer would hold it.
function(melvora_folder_faults root out_var)
  set(faults "")
  set(all_folders "")
  foreach(row ${MELVORA_LAYERS})
    melvora_layer_row("${row}" layer folders libraries)
    list(APPEND all_folders ${folders})
  endforeach()
  set(parents "")
  foreach(row ${MELVORA_LAYERS})
    melvora_layer_row("${row}" layer folders libraries)
    foreach(folder ${folders})
      foreach(other ${MELVORA_LAYERS})
        melvora_layer_row("${other}" other_layer other_folders other_libraries)
        if(other_layer STREQUAL layer)
          continue()
        endif()
        foreach(inner ${other_folders})
          string(FIND "${inner}" "${folder}/" at)
          if(at EQUAL 0)
            list(APPEND faults "${folder} (layer ${layer}) holds ${inner} (layer ${other_layer})")
          endif()
        endforeach()
      endforeach()
      set(parent "${folder}")
      while(parent MATCHES "/")
        string(REGEX REPLACE "/[^/]*$" "" parent "${parent}")
        if(NOT parent IN_LIST all_folders)
          list(APPEND parents "${parent}")
        endif()
      endwhile()
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES parents)
  list(SORT parents)
  foreach(parent ${parents})
    file(GLOB own RELATIVE "${root}" "${root}/${parent}/*.cpp" "${root}/${parent}/*.h" "${root}/${parent}/*.inc")
    list(SORT own)
    foreach(file ${own})
      list(APPEND faults "${file} lies in ${parent}/, which holds units but is none")
    endforeach()
  endforeach()
  set(${out_var} ${faults} PARENT_SCOPE)
endfunction()

# melvora_check_library_layers(): stops the configuration when a folder of
# the table is not one layer (above) or a library of the program links one
# of its own or a higher layer (beyond the cycle).
function(melvora_check_library_layers)
  melvora_folder_faults(${CMAKE_SOURCE_DIR} folder_faults)
  if(folder_faults)
    list(JOIN folder_faults "\n  " text)
    message(FATAL_ERROR "Folders of more than one layer (cmake/Layers.cmake):\n  ${text}")
  endif()
  set(faults "")
  foreach(row ${MELVORA_LAYERS})
    melvora_layer_row("${row}" layer folders libraries)
    foreach(library ${libraries})
      if(NOT TARGET ${library})
        continue()
      endif()
      get_target_property(links ${library} LINK_LIBRARIES)
      get_target_property(interface_links ${library} INTERFACE_LINK_LIBRARIES)
      foreach(link ${links} ${interface_links})
        string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" link "${link}")
        foreach(other ${MELVORA_LAYERS})
          melvora_layer_row("${other}" other_layer other_folders other_libraries)
          if(link IN_LIST other_libraries)
            melvora_layer_may_reach("${row}" "${other}" allowed)
            if(NOT allowed)
              list(APPEND faults "${library} (layer ${layer}) links ${link} (layer ${other_layer})")
            endif()
          endif()
        endforeach()
      endforeach()
    endforeach()
  endforeach()
  if(faults)
    list(REMOVE_DUPLICATES faults)
    list(JOIN faults "\n  " text)
    message(FATAL_ERROR "Libraries link their own or a higher layer (cmake/Layers.cmake):\n  ${text}")
  endif()
endfunction()

# melvora_write_symbol_manifest(<file>): for the symbol check
# (cmake/check_layer_symbols.py), one line for each static library and each
# module of the table: its name, its archive (a module: its object files),
# the static libraries it may reach and its kind.
function(melvora_write_symbol_manifest file)
  set(lines "")
  foreach(row ${MELVORA_LAYERS})
    melvora_layer_row("${row}" layer folders libraries)
    foreach(library ${libraries})
      if(NOT TARGET ${library})
        continue()
      endif()
      get_target_property(type ${library} TYPE)
      if(type STREQUAL "STATIC_LIBRARY")
        set(kind static)
        set(files "$<TARGET_FILE:${library}>")
      elseif(type STREQUAL "MODULE_LIBRARY")
        set(kind module)
        set(files "$<TARGET_OBJECTS:${library}>")
      else()
        continue()
      endif()
      set(reach "")
      foreach(other ${MELVORA_LAYERS})
        melvora_layer_may_reach("${row}" "${other}" allowed)
        if(NOT allowed)
          continue()
        endif()
        melvora_layer_row("${other}" other_layer other_folders other_libraries)
        foreach(target ${other_libraries})
          if(TARGET ${target} AND NOT target STREQUAL library)
            get_target_property(other_type ${target} TYPE)
            if(other_type STREQUAL "STATIC_LIBRARY")
              list(APPEND reach ${target})
            endif()
          endif()
        endforeach()
      endforeach()
      list(JOIN reach "," reach)
      string(APPEND lines "${library}|${files}|${reach}|${kind}\n")
    endforeach()
  endforeach()
  file(GENERATE OUTPUT ${file} CONTENT "${lines}")
endfunction()
