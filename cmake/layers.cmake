# One library per layer of the game. A layer's headers are reached as "<layer>/file.h" through a
# folder of the build tree that holds only a link named after the layer, so that a layer's sources
# see the headers of the layers it links and no others: an include that points up does not build.

# ringblade_warnings: the warning flags every target of ours compiles with.
add_library(ringblade_warnings INTERFACE)
target_compile_options(ringblade_warnings INTERFACE -Wall -Wextra $<$<BOOL:${RINGBLADE_WERROR}>:-Werror>)

# ringblade_layer(<layer> [PUBLIC deps...] [PRIVATE deps...]): the library ringblade_<layer> built
# from src/<layer>, whose headers its users include as "<layer>/...".
function(ringblade_layer layer)
  cmake_parse_arguments(arg "" "" "PUBLIC;PRIVATE" ${ARGN})
  set(include_root "${CMAKE_BINARY_DIR}/layers/${layer}")
  file(MAKE_DIRECTORY "${include_root}")
  if(NOT EXISTS "${include_root}/${layer}")
    file(CREATE_LINK "${CMAKE_CURRENT_SOURCE_DIR}/src/${layer}" "${include_root}/${layer}" SYMBOLIC)
  endif()
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
    "${CMAKE_CURRENT_SOURCE_DIR}/src/${layer}/*.cpp" "${CMAKE_CURRENT_SOURCE_DIR}/src/${layer}/*.c")
  add_library(ringblade_${layer} STATIC ${sources})
  target_include_directories(ringblade_${layer} PUBLIC "${include_root}")
  target_link_libraries(ringblade_${layer} PUBLIC ${arg_PUBLIC} PRIVATE ringblade_warnings ${arg_PRIVATE})
endfunction()
