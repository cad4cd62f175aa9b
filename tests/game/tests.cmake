zelvan_tests(NAME game_tests DIRS game game/core game/publisher game/characters game/bricks DEPS zelvan_game_all)
