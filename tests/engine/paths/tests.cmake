zelvan_tests(NAME engine_paths_tests DIRS engine/paths DEPS zelvan_alloc_counter engine_paths nlohmann_json::nlohmann_json)
