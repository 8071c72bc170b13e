# melvora_library(<target> [DEPS ...])
# One static library per unit of the layer table (cmake/Layers.cmake); its
# sources are the .cpp files of the folders the table gives it, so adding a
# file needs no CMake edit and a new folder lands in the layer of the unit
# that holds it.
function(melvora_library target)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  melvora_layer_sources(${target} sources)
  if(sources)
    add_library(${target} STATIC ${sources})
    target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR})
    target_link_libraries(${target} PUBLIC ${ARG_DEPS})
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${CMAKE_SOURCE_DIR})
    target_link_libraries(${target} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# melvora_module(<target> <sources>...): a module of the program folder,
# loaded at run time (dlopen). It is linked with every symbol defined
# (-z defs), so that a call into a part of the program the module does not
# link fails the build instead of the first load, and the symbol check
# (cmake/check_layer_symbols.py) holds its objects to its layer as it holds
# the static libraries. A sanitized build leaves the sanitizers' runtime to
# the program that loads the module, so there the rule is off.
function(melvora_module target)
  add_library(${target} MODULE ${ARGN})
  target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR})
  if(NOT MELVORA_FUZZ AND NOT CMAKE_CXX_FLAGS MATCHES "-fsanitize")
    target_link_options(${target} PRIVATE LINKER:-z,defs)
  endif()
endfunction()

# melvora_help_collection(<name> <source folder> <output folder> <files var>)
# Compiles the help pages of <source folder> into the help collection
# <output folder>/<name>.qhc with its pages <name>.qch and its full-text
# search index .<name>/fts: resources/help/make_help_project.py writes the
# Qt Help project from the pages (contents from their headings, index from
# their headings and keywords), qhelpgenerator compiles it, and
# make_help_index indexes it. The files made are appended to <files var>.
function(melvora_help_collection name source output files_var)
  file(GLOB_RECURSE pages CONFIGURE_DEPENDS ${source}/*)
  set(work ${CMAKE_CURRENT_BINARY_DIR}/help-${name})
  set(script ${CMAKE_SOURCE_DIR}/resources/help/make_help_project.py)
  add_custom_command(
    OUTPUT ${output}/${name}.qhc ${output}/${name}.qch ${output}/.${name}/fts
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${work} ${output}/.${name}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${work} ${output}
    COMMAND ${Python3_EXECUTABLE} ${script} ${source} ${name} ${work}
    COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen
            $<TARGET_FILE:Qt6::qhelpgenerator> -s ${work}/${name}.qhcp -o ${work}/${name}.qhc
    COMMAND ${CMAKE_COMMAND} -E copy ${work}/${name}.qhc ${work}/${name}.qch ${output}
    COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen
            $<TARGET_FILE:make_help_index> ${output}/${name}.qhc
    DEPENDS ${pages} ${script} make_help_index
    COMMENT "Compiling the help file ${name}")
  set(${files_var} ${${files_var}} ${output}/${name}.qhc ${output}/${name}.qch ${output}/.${name}/fts PARENT_SCOPE)
endfunction()

# melvora_build_tool(<target>): a generator that runs during the build on
# Qt alone. It is built without the sanitizers of a sanitized build: their
# reports on Qt's own threads (which are not instrumented) would fail the
# build step, and a generator is not what those builds test.
function(melvora_build_tool target)
  target_compile_options(${target} PRIVATE -fno-sanitize=all)
  target_link_options(${target} PRIVATE -fno-sanitize=all)
endfunction()
