zelvan_tests(NAME engine_serial_tests DIRS engine/serial DEPS engine_serial)
