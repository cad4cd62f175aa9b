# libFuzzer programs (the "fuzz" preset, clang): fuzz_<target> for every entry of
# tests/fuzz/FuzzEntries.h. tests/fuzz/run.sh runs them.
set(fuzz_targets player_record local_channel game_config remote_params scene_json prefab_json arena_description unlock_files)
add_library(zelvan_fuzz_entries STATIC ${CMAKE_SOURCE_DIR}/tests/fuzz/FuzzEntries.cpp)
target_link_libraries(zelvan_fuzz_entries PUBLIC engine_services zelvan_game_all zelvan_author_lib nlohmann_json::nlohmann_json)
target_include_directories(zelvan_fuzz_entries PUBLIC ${CMAKE_SOURCE_DIR})
add_custom_target(fuzz_all)
foreach(t ${fuzz_targets})
  add_executable(fuzz_${t} ${CMAKE_SOURCE_DIR}/tests/fuzz/main/FuzzMain.cpp)
  target_compile_definitions(fuzz_${t} PRIVATE ZELVAN_FUZZ_TARGET="${t}")
  target_link_libraries(fuzz_${t} PRIVATE zelvan_fuzz_entries)
  target_link_options(fuzz_${t} PRIVATE -fsanitize=fuzzer)
  add_dependencies(fuzz_all fuzz_${t})
endforeach()
