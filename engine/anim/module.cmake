zelvan_module(NAME engine_anim DIRS anim anim/components DEPS engine_core)
target_link_libraries(engine_anim PRIVATE nlohmann_json::nlohmann_json)
