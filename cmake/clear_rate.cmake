# ringblade_clear_rate: plays many seeded runs of every stage block and writes the clear-rate
# table and plot (tools/clear_rate/main.cpp says how).
file(GLOB CLEAR_RATE_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tools/clear_rate/*.cpp)
add_executable(ringblade_clear_rate ${CLEAR_RATE_SOURCES})
target_include_directories(ringblade_clear_rate SYSTEM PRIVATE ${STB_INCLUDE_DIR})
target_link_libraries(ringblade_clear_rate PRIVATE ringblade_app ringblade_warnings)

# The curve and its measure are tested in tests/clear_rate (a test program made by the loop over
# tests/ further down): it gets the tool's curve source once that program exists.
function(ringblade_link_clear_rate_tests)
  if(TARGET clear_rate_tests)
    target_sources(clear_rate_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tools/clear_rate/curve.cpp)
    target_include_directories(clear_rate_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tools/clear_rate)
  endif()
endfunction()
cmake_language(DEFER CALL ringblade_link_clear_rate_tests)
