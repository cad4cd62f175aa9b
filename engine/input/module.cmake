# Input: keyboard, mouse, touches and gamepads from SDL events. Presses and text go
# to the receiver the UI installs; input knows nothing of the UI.
zelvan_module(NAME engine_input DIRS input DEPS engine_core SDL2::SDL2)
target_link_libraries(engine_input PRIVATE nlohmann_json::nlohmann_json)
