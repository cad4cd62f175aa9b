if(TARGET engine_input)
  zelvan_tests(NAME engine_input_tests DIRS engine/input DEPS engine_input nlohmann_json::nlohmann_json)
endif()
