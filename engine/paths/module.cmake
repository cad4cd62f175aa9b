# Paths: authored cubic Bezier paths with an arc-length table, and the scene
# component that carries one in a prefab.
zelvan_module(NAME engine_paths DIRS paths DEPS engine_core)
target_link_libraries(engine_paths PRIVATE nlohmann_json::nlohmann_json)
