# Navigation: a navigation mesh baked from static geometry and queued path requests
# behind a Detour-free facade; the Recast/Detour backend lives in nav/detour.
zelvan_module(NAME engine_nav DIRS nav nav/detour DEPS engine_core engine_physics)
target_link_libraries(engine_nav PRIVATE zelvan_recast)
