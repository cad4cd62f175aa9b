zelvan_tests(NAME engine_audio_tests DIRS engine/audio DEPS engine_audio)
# The Vorbis encoder lets a test write a real .ogg file instead of shipping one.
pkg_check_modules(ZELVAN_VORBISENC QUIET IMPORTED_TARGET vorbisenc vorbis ogg)
if(TARGET engine_audio_tests AND ZELVAN_VORBISENC_FOUND)
  target_link_libraries(engine_audio_tests PRIVATE PkgConfig::ZELVAN_VORBISENC)
  target_compile_definitions(engine_audio_tests PRIVATE ZELVAN_TEST_VORBISENC=1)
endif()
# A test asks SDL_mixer itself what plays; the game only loads it at run time.
if(TARGET engine_audio_tests AND TARGET SDL2_mixer::SDL2_mixer)
  target_link_libraries(engine_audio_tests PRIVATE SDL2_mixer::SDL2_mixer)
endif()
