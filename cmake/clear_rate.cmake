# ringblade_clear_rate: plays many seeded runs of every stage block and writes the clear-rate
# table and plot (tools/clear_rate/main.cpp says how).
file(GLOB CLEAR_RATE_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tools/clear_rate/*.cpp)
add_executable(ringblade_clear_rate ${CLEAR_RATE_SOURCES})
target_include_directories(ringblade_clear_rate SYSTEM PRIVATE /usr/include/stb)
target_link_libraries(ringblade_clear_rate PRIVATE ringblade_app ringblade_warnings)
