# Whole-program runs of the real binary.
add_test(NAME e2e.boot_headless
  COMMAND ${CMAKE_COMMAND} -E env ZELVAN_ASSETS=${CMAKE_SOURCE_DIR}/assets
          sh -c "d=$(mktemp -d) && $<TARGET_FILE:zelvan> --headless --frames 120 --data-dir $d --start 2>&1; rc=$?; rm -rf $d; exit $rc")
set_tests_properties(e2e.boot_headless PROPERTIES
  PASS_REGULAR_EXPRESSION "SaveSystem.Level = 0.*@@@ GameParamInfo \\(True\\).*GameStared.*Stopped after 120 frames in scene 'Level1'")
add_test(NAME e2e.bad_option COMMAND zelvan --frames many)
set_tests_properties(e2e.bad_option PROPERTIES WILL_FAIL TRUE)
