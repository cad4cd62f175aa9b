# Services: the one list of engine services a run starts, in order, above every
# module it names (the runner and the test fixtures call it).
set(ZELVAN_SERVICE_DEPS engine_core engine_storage)
foreach(lib engine_physics engine_nav engine_tween engine_render engine_input engine_ui engine_audio engine_haptics)
  if(TARGET ${lib})
    list(APPEND ZELVAN_SERVICE_DEPS ${lib})
  endif()
endforeach()
zelvan_module(NAME engine_services DIRS services DEPS ${ZELVAN_SERVICE_DEPS})
