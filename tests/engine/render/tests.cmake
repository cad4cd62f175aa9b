zelvan_tests(NAME engine_render_tests DIRS engine/render DEPS zelvan_alloc_counter engine_render)

# GL tests draw into a real window: under xvfb-run with Mesa's software rasteriser
# when it is there, skipped (not failed) when no display can be opened.
file(GLOB render_gl_test_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/gl/*.cpp)
zelvan_gl_tests(NAME engine_render_gl_tests SOURCES ${render_gl_test_sources} DEPS engine_render)

# The scene components over the render world, in headless scenes.
zelvan_tests(NAME engine_render_components_tests DIRS engine/render/components
  DEPS zelvan_alloc_counter engine_render nlohmann_json::nlohmann_json)
