# The autoplay bot and its report in real level scenes.
zelvan_tests(NAME app_tests DIRS game app DEPS zelvan_autoplay zelvan_game_all)
