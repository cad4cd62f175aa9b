zelvan_tests(NAME engine_ui_tests DIRS engine/ui DEPS engine_ui nlohmann_json::nlohmann_json)

# Drawing into a real window: under xvfb-run with Mesa's software rasteriser when it
# is there; skipped (not failed) when no display can be opened.
file(GLOB ui_gl_test_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/gl/*.cpp)
if(ui_gl_test_sources AND TARGET engine_ui_draw AND TARGET engine_render)
  add_executable(engine_ui_gl_tests ${ui_gl_test_sources})
  target_link_libraries(engine_ui_gl_tests PRIVATE engine_ui_draw engine_render zelvan_testsupport GTest::gtest GTest::gtest_main)
  zelvan_warnings(engine_ui_gl_tests)
  find_program(XVFB_RUN xvfb-run)
  if(XVFB_RUN)
    add_test(NAME engine_ui_gl_tests COMMAND ${XVFB_RUN} -a -s "-screen 0 1280x1024x24" $<TARGET_FILE:engine_ui_gl_tests>)
  else()
    add_test(NAME engine_ui_gl_tests COMMAND engine_ui_gl_tests)
  endif()
  set_tests_properties(engine_ui_gl_tests PROPERTIES
    ENVIRONMENT "LIBGL_ALWAYS_SOFTWARE=1;SDL_AUDIODRIVER=dummy;ZELVAN_SCREENSHOT_DIR=${CMAKE_CURRENT_BINARY_DIR}" SKIP_REGULAR_EXPRESSION "\\[  SKIPPED \\]" TIMEOUT 300)
endif()
