zelvan_tests(NAME game_tests DIRS game game/core game/publisher DEPS zelvan_game_all)
