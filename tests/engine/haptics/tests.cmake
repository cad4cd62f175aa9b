zelvan_tests(NAME engine_haptics_tests DIRS engine/haptics DEPS engine_haptics)
