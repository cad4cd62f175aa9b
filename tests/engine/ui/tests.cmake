zelvan_tests(NAME engine_ui_tests DIRS engine/ui DEPS zelvan_alloc_counter engine_ui nlohmann_json::nlohmann_json)

# Drawing into a real window: under xvfb-run with Mesa's software rasteriser when it
# is there; skipped (not failed) when no display can be opened.
file(GLOB ui_gl_test_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/gl/*.cpp)
if(TARGET engine_ui_draw AND TARGET engine_render)
  zelvan_gl_tests(NAME engine_ui_gl_tests SOURCES ${ui_gl_test_sources} DEPS engine_ui_draw engine_render)
endif()
