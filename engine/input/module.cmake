# Input: keyboard, mouse, touches and gamepads from SDL events, fed to the UI event
# system; the on-screen joystick.
if(TARGET engine_ui)
  zelvan_module(NAME engine_input DIRS input DEPS engine_core engine_ui SDL2::SDL2)
  target_link_libraries(engine_input PRIVATE nlohmann_json::nlohmann_json)
endif()
