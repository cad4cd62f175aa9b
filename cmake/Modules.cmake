# One static library per engine module or game subsystem: the sources are the .cpp
# files of its folder (sub-folders listed explicitly), so adding a file needs no edit here.
function(zelvan_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wno-missing-field-initializers)
  if(ZELVAN_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
  if(ZELVAN_UNITY AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # In a batch every .cpp counts as an included file, so a type of a file's own
    # anonymous namespace held by its class's Impl reads as a header's mistake.
    target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  endif()
endfunction()

# zelvan_module(NAME name DIRS dir... DEPS target...)
function(zelvan_module)
  cmake_parse_arguments(M "" "NAME" "DIRS;DEPS" ${ARGN})
  set(sources)
  foreach(dir ${M_DIRS})
    file(GLOB found CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp)
    list(APPEND sources ${found})
  endforeach()
  if(NOT sources)  # a folder still empty: an empty archive keeps its dependents linking
    set(stub ${CMAKE_CURRENT_BINARY_DIR}/${M_NAME}_empty.cpp)
    if(NOT EXISTS ${stub})
      file(WRITE ${stub} "// no sources yet\n")
    endif()
    set(sources ${stub})
  endif()
  add_library(${M_NAME} STATIC ${sources})
  target_include_directories(${M_NAME} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${M_NAME} PUBLIC ${M_DEPS})
  zelvan_warnings(${M_NAME})
  zelvan_use_pch(${M_NAME} KIND lib)
endfunction()

# zelvan_tests(NAME name DIRS dir... DEPS target...): one gtest binary per folder set.
function(zelvan_tests)
  cmake_parse_arguments(T "" "NAME" "DIRS;DEPS" ${ARGN})
  set(sources)
  foreach(dir ${T_DIRS})
    file(GLOB found CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp)
    list(APPEND sources ${found})
  endforeach()
  if(NOT sources)
    return()
  endif()
  add_executable(${T_NAME} ${sources})
  target_link_libraries(${T_NAME} PRIVATE ${T_DEPS} zelvan_testsupport GTest::gtest_main GTest::gmock)
  zelvan_warnings(${T_NAME})
  zelvan_use_pch(${T_NAME} KIND test)
  gtest_discover_tests(${T_NAME} DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "ZELVAN_ASSETS=${CMAKE_SOURCE_DIR}/assets;SDL_AUDIODRIVER=dummy")
endfunction()

# zelvan_gl_tests(NAME name SOURCES file... DEPS target...): a test binary that needs a
# display. It runs under xvfb-run with Mesa's software renderer when that is there;
# the tests skip themselves when no display can be opened.
function(zelvan_gl_tests)
  cmake_parse_arguments(T "" "NAME" "SOURCES;DEPS" ${ARGN})
  if(NOT T_SOURCES)
    return()
  endif()
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${T_DEPS} zelvan_testsupport GTest::gtest GTest::gtest_main)
  zelvan_warnings(${T_NAME})
  zelvan_use_pch(${T_NAME} KIND test)
  find_program(XVFB_RUN xvfb-run)
  if(XVFB_RUN)
    add_test(NAME ${T_NAME} COMMAND ${XVFB_RUN} -a -s "-screen 0 1280x1024x24" $<TARGET_FILE:${T_NAME}>)
  else()
    add_test(NAME ${T_NAME} COMMAND ${T_NAME})
  endif()
  set_tests_properties(${T_NAME} PROPERTIES
    ENVIRONMENT "LIBGL_ALWAYS_SOFTWARE=1;SDL_AUDIODRIVER=dummy;ZELVAN_SCREENSHOT_DIR=${CMAKE_CURRENT_BINARY_DIR}"
    SKIP_REGULAR_EXPRESSION "\\[  SKIPPED \\]" TIMEOUT 300)
endfunction()
