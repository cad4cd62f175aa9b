# Rendering: the CPU-side world (meshes, materials, culling, particles, trails) with
# a null backend for headless runs and a GL 3.3 core backend over SDL2 windows, and
# the scene components over it (render/components).
zelvan_module(NAME engine_render DIRS render render/null render/gl render/components
  DEPS engine_core SDL2::SDL2 PkgConfig::EPOXY PkgConfig::STB)
target_link_libraries(engine_render PRIVATE nlohmann_json::nlohmann_json)
