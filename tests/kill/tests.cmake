# The save loop killed at random moments (ZELVAN_KILL_RUNS kills, default 100).
add_executable(zelvan_save_loop ${CMAKE_CURRENT_LIST_DIR}/driver/SaveLoop.cpp)
target_link_libraries(zelvan_save_loop PRIVATE zelvan_game_all)
zelvan_warnings(zelvan_save_loop)
zelvan_tests(NAME kill_tests DIRS kill DEPS zelvan_game_all)
target_compile_definitions(kill_tests PRIVATE ZELVAN_SAVE_LOOP="$<TARGET_FILE:zelvan_save_loop>")
add_dependencies(kill_tests zelvan_save_loop)
