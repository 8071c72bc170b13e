# The layers of the program (docs/ARCHITECTURE.md), one row per unit:
# "layer|folders|libraries", folders relative to the source root and
# libraries as CMake targets, both comma-separated. A file belongs to the
# unit of the longest folder that holds it, so sound/pages/ is a unit apart
# from sound/. A unit includes and links only itself and lower layers; the
# units of one layer do not reach one another, except the two of
# MELVORA_LAYER_CYCLE. midiconv/ stands apart: it reaches nothing of the
# program, and only what stands above it includes its interface.
set(MELVORA_LAYERS
  "0|resources|melvora_resources"
  "0|midiconv|midlane,midlane_core"
  "1|platform|melvora_platform"
  "2|model|melvora_model"
  "2|graphics|melvora_graphics"
  "3|document|melvora_document"
  "3|dialogs|melvora_dialogs"
  "3|sound|melvora_sound,melvora_rtmidi"
  "3|shell|melvora_shell_core"
  "4|sound/pages|melvora_sound_pages"
  "5|views|melvora_views"
  "6|shell/frame|melvora_shell"
  "7|shell/startup,shell/files,shell/sequencer,shell/export|melvora_shell_app,melvora_remote,melvora_help"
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
  set(${layer_var} ${layer} PARENT_SCOPE)
  set(${folders_var} ${folders} PARENT_SCOPE)
  set(${libraries_var} ${libraries} PARENT_SCOPE)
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
    if("${from_folders}" STREQUAL "midiconv")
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

# melvora_check_library_layers(): stops the configuration when a library of
# the program links one of its own or a higher layer (beyond the cycle).
function(melvora_check_library_layers)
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
