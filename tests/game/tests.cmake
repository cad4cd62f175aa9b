zelvan_tests(NAME game_tests DIRS game game/core game/publisher game/characters game/bricks game/ai DEPS zelvan_game_all zelvan_author_lib)
# Its own binary: it replaces the global allocator to count.
zelvan_tests(NAME game_alloc_tests DIRS game game_alloc DEPS zelvan_alloc_counter zelvan_game_all)
