zelvan_module(NAME engine_haptics DIRS haptics DEPS engine_core SDL2::SDL2)
