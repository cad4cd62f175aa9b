zelvan_module(NAME engine_serial DIRS serial DEPS engine_core)
