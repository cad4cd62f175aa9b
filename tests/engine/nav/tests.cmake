zelvan_tests(NAME engine_nav_tests DIRS engine/nav DEPS engine_nav)
