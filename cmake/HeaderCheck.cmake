# check_headers: compiles every project header on its own, without the precompiled
# headers, so a header that leans on an include it does not make itself fails here
# even though the precompiled standard library hides that in the normal build.
# Not part of the default build: `make check-headers` runs it.
file(GLOB_RECURSE zelvan_checked_headers CONFIGURE_DEPENDS
  RELATIVE ${CMAKE_SOURCE_DIR}
  ${CMAKE_SOURCE_DIR}/engine/*.h ${CMAKE_SOURCE_DIR}/game/*.h ${CMAKE_SOURCE_DIR}/app/*.h
  ${CMAKE_SOURCE_DIR}/tools/*.h ${CMAKE_SOURCE_DIR}/bench/*.h ${CMAKE_SOURCE_DIR}/tests/*.h)
# The include-rule fixture is data for that check, not code of the game.
list(FILTER zelvan_checked_headers EXCLUDE REGEX "^tests/game/include_check/")

set(check_sources)
foreach(header ${zelvan_checked_headers})
  set(source ${CMAKE_BINARY_DIR}/header_check/${header}.cpp)
  set(text "#include \"${header}\"\n")
  if(EXISTS ${source})
    file(READ ${source} old)
  else()
    set(old "")
  endif()
  if(NOT old STREQUAL text)
    file(WRITE ${source} "${text}")
  endif()
  list(APPEND check_sources ${source})
endforeach()

add_library(zelvan_header_check OBJECT EXCLUDE_FROM_ALL ${check_sources})
set_target_properties(zelvan_header_check PROPERTIES UNITY_BUILD OFF)  # each header alone
target_include_directories(zelvan_header_check PRIVATE ${CMAKE_SOURCE_DIR})
foreach(dep zelvan_game_all zelvan_author_lib zelvan_testsupport zelvan_recast engine_ui_draw
            engine_services nlohmann_json::nlohmann_json GTest::gtest GTest::gmock benchmark::benchmark)
  if(TARGET ${dep})
    target_link_libraries(zelvan_header_check PRIVATE ${dep})
  endif()
endforeach()
zelvan_warnings(zelvan_header_check)
# Only the parse matters: no optimiser, no debug info.
target_compile_options(zelvan_header_check PRIVATE -O0 -g0)
add_custom_target(check_headers)
add_dependencies(check_headers zelvan_header_check)
