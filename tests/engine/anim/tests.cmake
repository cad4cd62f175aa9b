zelvan_tests(NAME engine_anim_tests DIRS engine/anim DEPS engine_anim)
