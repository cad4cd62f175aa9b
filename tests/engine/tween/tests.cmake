zelvan_tests(NAME engine_tween_tests DIRS engine/tween DEPS zelvan_alloc_counter engine_tween)
