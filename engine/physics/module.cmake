# Physics: the collision world, rigid bodies, triggers, queries and the character
# controller behind a Bullet-free facade; the Bullet backend lives in physics/bullet.
zelvan_module(NAME engine_physics DIRS physics physics/bullet physics/components DEPS engine_core PkgConfig::BULLET)
target_link_libraries(engine_physics PRIVATE nlohmann_json::nlohmann_json)
