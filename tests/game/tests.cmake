zelvan_tests(NAME game_tests DIRS game game/core game/publisher game/characters game/bricks game/ai DEPS zelvan_game_all zelvan_author_lib)
# Its own binary: it replaces the global allocator to count.
zelvan_tests(NAME game_alloc_tests DIRS game game_alloc DEPS zelvan_alloc_counter zelvan_game_all)
# The unlock files; their peer test builds a small C# program with mono into the build dir.
zelvan_tests(NAME game_meta_tests DIRS game/meta DEPS zelvan_game_all)
target_compile_definitions(game_meta_tests PRIVATE
  UNLOCK_PEER_SOURCE="${CMAKE_CURRENT_SOURCE_DIR}/game/meta/UnlockPeer.cs"
  UNLOCK_PEER_DIR="${CMAKE_CURRENT_BINARY_DIR}/unlock_peer")
