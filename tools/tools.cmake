# Reliability tools: the soak (built with everything so that it keeps compiling; scripts/soak.sh
# runs it by hand) and the kill test (a short run of it is a test; the full thousand kills is run
# by hand).
add_executable(ringblade_soak ${CMAKE_CURRENT_LIST_DIR}/soak/soak.cpp)
target_link_libraries(ringblade_soak PRIVATE ringblade_app ringblade_warnings)

add_executable(ringblade_kill_test ${CMAKE_CURRENT_LIST_DIR}/kill_test/kill_test.cpp
                                  ${CMAKE_CURRENT_LIST_DIR}/kill_test/every_write.cpp)
target_link_libraries(ringblade_kill_test PRIVATE ringblade_foundation ringblade_warnings SQLite::SQLite3)
target_compile_definitions(ringblade_kill_test PRIVATE RINGBLADE_BINARY="$<TARGET_FILE:ringblade>")
add_dependencies(ringblade_kill_test ringblade)
if(RINGBLADE_TESTS)
  # The short version; `ringblade_kill_test --kills 1000` is the full one.
  # Kills up to 3 s after the start, so that a sanitizer build has written before it dies.
  add_test(NAME KillTest.TwentyHardKillsLoseNothing COMMAND ringblade_kill_test --kills 20 --latest-ms 3000)
  set_tests_properties(KillTest.TwentyHardKillsLoseNothing PROPERTIES TIMEOUT 300)
  # Kills at the first writes of a purchase and a gift claim; `--every-write` alone runs every
  # write of every scenario.
  add_test(NAME KillTest.APurchaseAndAGiftKilledAtEachWriteAreAllOrNothing
           COMMAND ringblade_kill_test --every-write purchase,gift --most-kills 8)
  set_tests_properties(KillTest.APurchaseAndAGiftKilledAtEachWriteAreAllOrNothing PROPERTIES TIMEOUT 300)
endif()
