# Rendering: the CPU-side world (meshes, materials, culling, particles, trails) with
# a null backend for headless runs and a GL 3.3 core backend over SDL2 windows.
zelvan_module(NAME engine_render DIRS render render/null render/gl
  DEPS engine_core SDL2::SDL2 PkgConfig::EPOXY PkgConfig::STB)
