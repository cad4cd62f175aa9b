/*
 * Converts a block of PCM between sample formats, channel counts and rates in one pass through a
 * temporary SDL stream. On failure it returns false with out empty.
 */
#include "engine/audio/AudioConvert.h"

namespace Engine::AudioConvert {

bool Convert(const void* src, int srcBytes, PcmFormat from, PcmFormat to, std::vector<uint8_t>& out) {
  out.clear();
  SDL_AudioStream* stream = SDL_NewAudioStream(from.format, static_cast<Uint8>(from.channels), from.rate, to.format,
                                               static_cast<Uint8>(to.channels), to.rate);
  if (!stream) return false;
  bool ok = srcBytes <= 0 || SDL_AudioStreamPut(stream, src, srcBytes) == 0;
  // Flushing releases the tail the stream may hold back for resampling, which would otherwise be
  // lost.
  ok = ok && SDL_AudioStreamFlush(stream) == 0;
  if (ok) {
    int available = SDL_AudioStreamAvailable(stream);
    out.resize(static_cast<size_t>(available));
    int got = available > 0 ? SDL_AudioStreamGet(stream, out.data(), available) : 0;
    ok = got >= 0;
    out.resize(ok ? static_cast<size_t>(got) : 0);
  }
  SDL_FreeAudioStream(stream);
  return ok;
}

}  // namespace Engine::AudioConvert
