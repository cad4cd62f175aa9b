zelvan_tests(NAME game_tests DIRS game game/core game/publisher game/characters game/bricks game/ai game/ui game/passables game/level_end DEPS zelvan_game_all zelvan_author_lib)
# Its own binary: it replaces the global allocator to count.
zelvan_tests(NAME game_alloc_tests DIRS game game_alloc DEPS zelvan_alloc_counter zelvan_game_all)
# The meta-game, with the unlock files; their peer test builds a small C# program with
# mono into the build dir.
zelvan_tests(NAME game_meta_tests DIRS game game/meta DEPS zelvan_game_all)
target_compile_definitions(game_meta_tests PRIVATE
  UNLOCK_PEER_SOURCE="${CMAKE_CURRENT_SOURCE_DIR}/game/meta/UnlockPeer.cs"
  UNLOCK_PEER_DIR="${CMAKE_CURRENT_BINARY_DIR}/unlock_peer")

# The include rule between game subsystems: a file reaching a subsystem it does not
# use fails with its name, line and the rule; the same file passes once it may.
add_test(NAME game_include_check_refuses
  COMMAND ${CMAKE_COMMAND} -DSUBSYSTEM=bricks -DALLOWED=bricks,contracts
          -DROOT=${CMAKE_CURRENT_SOURCE_DIR}/game/include_check -DSTAMP=${CMAKE_CURRENT_BINARY_DIR}/include_check_refuses.stamp
          -P ${CMAKE_SOURCE_DIR}/cmake/CheckGameIncludes.cmake)
set_tests_properties(game_include_check_refuses PROPERTIES WILL_FAIL TRUE)
add_test(NAME game_include_check_names_the_fault
  COMMAND ${CMAKE_COMMAND} -DSUBSYSTEM=bricks -DALLOWED=bricks,contracts
          -DROOT=${CMAKE_CURRENT_SOURCE_DIR}/game/include_check -DSTAMP=${CMAKE_CURRENT_BINARY_DIR}/include_check_names.stamp
          -P ${CMAKE_SOURCE_DIR}/cmake/CheckGameIncludes.cmake)
set_tests_properties(game_include_check_names_the_fault PROPERTIES
  PASS_REGULAR_EXPRESSION "game/bricks/Reaches.h:3: includes game/meta/UnlockManager.h, but game/bricks may include only game/.bricks, contracts.")
add_test(NAME game_include_check_allows
  COMMAND ${CMAKE_COMMAND} -DSUBSYSTEM=bricks -DALLOWED=bricks,contracts,meta
          -DROOT=${CMAKE_CURRENT_SOURCE_DIR}/game/include_check -DSTAMP=${CMAKE_CURRENT_BINARY_DIR}/include_check_allows.stamp
          -P ${CMAKE_SOURCE_DIR}/cmake/CheckGameIncludes.cmake)
# The game in a real window: the local channel's ads, levels driven headless, their pictures checked.
file(GLOB game_gl_test_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/gl/*.cpp)
if(TARGET engine_ui_draw)
  zelvan_gl_tests(NAME game_gl_tests SOURCES ${game_gl_test_sources} ${CMAKE_CURRENT_LIST_DIR}/GameFixture.cpp DEPS zelvan_game_all engine_ui_draw)
endif()
