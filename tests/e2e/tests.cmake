# Whole-program runs of the real binary.
add_test(NAME e2e.boot_headless
  COMMAND ${CMAKE_COMMAND} -E env ZELVAN_ASSETS=${CMAKE_SOURCE_DIR}/assets
          sh -c "d=$(mktemp -d) && $<TARGET_FILE:zelvan> --headless --frames 120 --data-dir $d --start 2>&1; rc=$?; rm -rf $d; exit $rc")
set_tests_properties(e2e.boot_headless PROPERTIES
  PASS_REGULAR_EXPRESSION "SaveSystem.Level = 0.*@@@ GameParamInfo \\(True\\).*GameStared.*Main Spawner Spawning.*Stopped after 120 frames in scene 'Level1'"
  FAIL_REGULAR_EXPRESSION "\\[error\\]")
add_test(NAME e2e.bad_option COMMAND zelvan --frames many)
set_tests_properties(e2e.bad_option PROPERTIES WILL_FAIL TRUE)

# A frame of the real window: the binary draws under Xvfb (started by the test when
# there is no display, skipped when none can be), the test reads the PNG back.
add_executable(e2e_screenshot_tests ${CMAKE_CURRENT_LIST_DIR}/screenshot/ScreenshotTest.cpp)
target_link_libraries(e2e_screenshot_tests PRIVATE zelvan_testsupport GTest::gtest GTest::gtest_main PkgConfig::STB
  nlohmann_json::nlohmann_json)
target_compile_definitions(e2e_screenshot_tests PRIVATE ZELVAN_BINARY="$<TARGET_FILE:zelvan>")
add_dependencies(e2e_screenshot_tests zelvan)
zelvan_warnings(e2e_screenshot_tests)
zelvan_use_pch(e2e_screenshot_tests KIND test)
add_test(NAME e2e.screenshot COMMAND e2e_screenshot_tests)
set_tests_properties(e2e.screenshot PROPERTIES
  ENVIRONMENT "ZELVAN_ASSETS=${CMAKE_SOURCE_DIR}/assets;LIBGL_ALWAYS_SOFTWARE=1;SDL_AUDIODRIVER=dummy;ZELVAN_SCREENSHOT_DIR=${CMAKE_CURRENT_BINARY_DIR}"
  SKIP_REGULAR_EXPRESSION "\\[  SKIPPED \\]" TIMEOUT 300)

# No display: the windowed run says so once and carries on headless.
add_test(NAME e2e.no_display_runs_headless
  COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY ZELVAN_ASSETS=${CMAKE_SOURCE_DIR}/assets
          SDL_AUDIODRIVER=dummy
          sh -c "d=$(mktemp -d) && $<TARGET_FILE:zelvan> --frames 30 --data-dir $d 2>&1; rc=$?; rm -rf $d; exit $rc")
set_tests_properties(e2e.no_display_runs_headless PROPERTIES
  PASS_REGULAR_EXPRESSION "No display: running headless.*Stopped after 30 frames in scene 'Level1'")
add_test(NAME e2e.screenshot_needs_window COMMAND zelvan --headless --screenshot x.png)
set_tests_properties(e2e.screenshot_needs_window PROPERTIES WILL_FAIL TRUE)

# Bad numbers and folders on the command line, and a data folder that cannot be written.
add_test(NAME e2e.bad_options_and_folders COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/bad_options.sh $<TARGET_FILE:zelvan>)
set_tests_properties(e2e.bad_options_and_folders PROPERTIES
  ENVIRONMENT "ZELVAN_ASSETS=${CMAKE_SOURCE_DIR}/assets;SDL_AUDIODRIVER=dummy" TIMEOUT 120)

# A start in a window without a sound card: no page of driver errors before the silent
# fallback, and the game config is not printed at info level.
find_program(XVFB_RUN_E2E xvfb-run)
if(XVFB_RUN_E2E)
  add_test(NAME e2e.quiet_start
    COMMAND ${CMAKE_COMMAND} -E env --unset=SDL_AUDIODRIVER ZELVAN_ASSETS=${CMAKE_SOURCE_DIR}/assets LIBGL_ALWAYS_SOFTWARE=1
            sh -c "d=$(mktemp -d) && ${XVFB_RUN_E2E} -a $<TARGET_FILE:zelvan> --frames 5 --data-dir $d 2>&1; rc=$?; rm -rf $d; exit $rc")
  set_tests_properties(e2e.quiet_start PROPERTIES
    PASS_REGULAR_EXPRESSION "Stopped after 5 frames"
    FAIL_REGULAR_EXPRESSION "ALSA lib|get gameconfig text|\"configs\"" TIMEOUT 120)
endif()

# Autoplay: ten levels played by the bot from a fresh save, twice with one seed.
add_test(NAME e2e.autoplay_levels COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/autoplay_levels.sh $<TARGET_FILE:zelvan> 10)
set_tests_properties(e2e.autoplay_levels PROPERTIES ENVIRONMENT "ZELVAN_ASSETS=${CMAKE_SOURCE_DIR}/assets" TIMEOUT 600)
add_test(NAME e2e.autoplay_options COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/autoplay_options.sh $<TARGET_FILE:zelvan>)
