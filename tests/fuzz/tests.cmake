# The fuzz corpus as regression cases, built with the normal test compiler.
zelvan_tests(NAME fuzz_corpus_tests DIRS fuzz DEPS engine_services zelvan_game_all zelvan_author_lib nlohmann_json::nlohmann_json)
target_compile_definitions(fuzz_corpus_tests PRIVATE ZELVAN_FUZZ_CORPUS="${CMAKE_CURRENT_SOURCE_DIR}/fuzz/corpus")
