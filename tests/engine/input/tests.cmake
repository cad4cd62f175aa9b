# Input's tests follow presses through to the UI that receives them.
if(TARGET engine_input AND TARGET engine_ui)
  zelvan_tests(NAME engine_input_tests DIRS engine/input DEPS engine_ui nlohmann_json::nlohmann_json)
endif()
