# One library per layer of the game. A layer's headers are reached as "<layer>/file.h" through a
# folder of the build tree that holds only a link named after the layer, so that a layer's sources
# see the headers of the layers it links and no others: an include that points up does not build.

# ringblade_warnings: the warning flags every target of ours compiles with.
add_library(ringblade_warnings INTERFACE)
target_compile_options(ringblade_warnings INTERFACE -Wall -Wextra $<$<BOOL:${RINGBLADE_WERROR}>:-Werror>)

set(RINGBLADE_CHECK_LAYERS_SCRIPT "${CMAKE_CURRENT_LIST_DIR}/check_layers.cmake")

# ringblade_check_includes(<target> <folder>): <target> compiles only once every include in
# <folder> (relative to the source tree) keeps the layer rules of check_layers.cmake; the check
# runs again when a file of the folder changes, and fails the build naming file and line.
function(ringblade_check_includes target folder)
  file(GLOB_RECURSE checked CONFIGURE_DEPENDS
    "${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.h" "${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.hpp" "${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.inl"
    "${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp" "${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.c")
  string(MAKE_C_IDENTIFIER "${folder}" name)
  set(stamp "${CMAKE_BINARY_DIR}/layers/${name}.includes-checked")
  add_custom_command(OUTPUT "${stamp}"
    COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${CMAKE_CURRENT_SOURCE_DIR} -DFOLDERS=${folder} -DSTAMP=${stamp}
            -P "${RINGBLADE_CHECK_LAYERS_SCRIPT}"
    DEPENDS ${checked} "${RINGBLADE_CHECK_LAYERS_SCRIPT}"
    COMMENT "Checking the includes of ${folder}"
    VERBATIM)
  add_custom_target(${target}_includes DEPENDS "${stamp}")
  add_dependencies(${target} ${target}_includes)
endfunction()

# ringblade_layer(<layer> [PUBLIC deps...] [PRIVATE deps...]): the library ringblade_<layer> built
# from src/<layer>, whose headers its users include as "<layer>/...".
# EXCLUDE takes regular expressions of sources left out (the other platform's back ends).
function(ringblade_layer layer)
  cmake_parse_arguments(arg "" "" "PUBLIC;PRIVATE;EXCLUDE" ${ARGN})
  set(include_root "${CMAKE_BINARY_DIR}/layers/${layer}")
  file(MAKE_DIRECTORY "${include_root}")
  if(NOT EXISTS "${include_root}/${layer}")
    file(CREATE_LINK "${CMAKE_CURRENT_SOURCE_DIR}/src/${layer}" "${include_root}/${layer}" SYMBOLIC)
  endif()
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
    "${CMAKE_CURRENT_SOURCE_DIR}/src/${layer}/*.cpp" "${CMAKE_CURRENT_SOURCE_DIR}/src/${layer}/*.c")
  foreach(pattern ${arg_EXCLUDE})
    list(FILTER sources EXCLUDE REGEX "${pattern}")
  endforeach()
  add_library(ringblade_${layer} STATIC ${sources})
  target_include_directories(ringblade_${layer} PUBLIC "${include_root}")
  target_link_libraries(ringblade_${layer} PUBLIC ${arg_PUBLIC} PRIVATE ringblade_warnings ${arg_PRIVATE})
  ringblade_check_includes(ringblade_${layer} "src/${layer}")
endfunction()

# The game's layers, bottom up: each links only the layers below it. Both builds (desktop and
# browser) stack them from here, on a ringblade_platform each builds with its own back ends.
function(ringblade_game_layers)
  ringblade_layer(foundation PUBLIC ringblade_platform)
  ringblade_layer(audio PUBLIC ringblade_foundation)
  ringblade_layer(services PUBLIC ringblade_foundation ringblade_audio)
  ringblade_layer(frontend PUBLIC ringblade_foundation ringblade_audio ringblade_services)
  ringblade_layer(targets PUBLIC ringblade_foundation ringblade_audio ringblade_services)
  ringblade_layer(gameplay PUBLIC ringblade_targets ringblade_frontend)
  ringblade_layer(testscenes PUBLIC ringblade_gameplay)
  ringblade_layer(content PUBLIC ringblade_gameplay ringblade_testscenes)
  # The bots play the game from outside it: hosts and tests link them, the game does not.
  ringblade_layer(autoplay PUBLIC ringblade_gameplay)
endfunction()
