zelvan_tests(NAME engine_physics_tests DIRS engine/physics DEPS engine_physics)
