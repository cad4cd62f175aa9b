zelvan_tests(NAME engine_services_tests DIRS engine/services DEPS engine_services)
