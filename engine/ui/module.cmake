# UI: canvases, rect layout, graphics, widgets (the on-screen joystick among them)
# and the pointer event system fed by input. Layout,
# hit testing, geometry and text measuring run headless (the font atlas is baked on
# the CPU); ui/imgui draws the result through Dear ImGui's OpenGL 3 backend.
pkg_check_modules(FONTCONFIG QUIET IMPORTED_TARGET fontconfig)
if(TARGET zelvan_imgui AND TARGET PkgConfig::FONTCONFIG)
  zelvan_module(NAME engine_ui DIRS ui
    DEPS engine_core engine_input zelvan_imgui PkgConfig::FONTCONFIG PkgConfig::STB)
  target_link_libraries(engine_ui PRIVATE nlohmann_json::nlohmann_json)
  if(TARGET PkgConfig::EPOXY)
    zelvan_module(NAME engine_ui_draw DIRS ui/imgui DEPS engine_ui SDL2::SDL2 PkgConfig::EPOXY)
  endif()
else()
  message(WARNING "engine_ui needs Dear ImGui (libimgui-dev) and fontconfig (libfontconfig-dev); UI left out")
endif()
