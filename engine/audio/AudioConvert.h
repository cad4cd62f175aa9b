#pragma once
// PCM format conversion through SDL's audio streams (works without an open device).
#include <SDL.h>

#include <cstdint>
#include <vector>

namespace Engine::AudioConvert {

struct PcmFormat {
  SDL_AudioFormat format = AUDIO_S16SYS;
  int channels = 1;
  int rate = 22050;
};

// Converts a whole buffer; false (with SDL_GetError set) when SDL refuses the formats.
bool Convert(const void* src, int srcBytes, PcmFormat from, PcmFormat to, std::vector<uint8_t>& out);

}  // namespace Engine::AudioConvert
