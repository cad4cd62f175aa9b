# Audio: SDL_mixer when its package is there, otherwise only the silent backend.
# SDL_mixer is compiled against but loaded at run time, when a device opens
# (MixerBackend.cpp says why). Clips decode .ogg through stb_vorbis (libstb), .wav
# through SDL itself.
set(ZELVAN_AUDIO_DEPS engine_core SDL2::SDL2 ${CMAKE_DL_LIBS})
if(TARGET PkgConfig::STB)
  list(APPEND ZELVAN_AUDIO_DEPS PkgConfig::STB)
endif()
zelvan_module(NAME engine_audio DIRS audio audio/components DEPS ${ZELVAN_AUDIO_DEPS})
if(TARGET SDL2_mixer::SDL2_mixer)
  target_compile_definitions(engine_audio PRIVATE ZELVAN_HAVE_SDL_MIXER=1)
  target_include_directories(engine_audio PRIVATE
                             $<TARGET_PROPERTY:SDL2_mixer::SDL2_mixer,INTERFACE_INCLUDE_DIRECTORIES>)
endif()
if(TARGET PkgConfig::STB)
  target_compile_definitions(engine_audio PRIVATE ZELVAN_HAVE_STB_VORBIS=1)
endif()
