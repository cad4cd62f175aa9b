#include "game/publisher/AD.h"

#include <algorithm>

namespace Quilm {

void AD::RegEventVideoReady(VideoHandler handler, bool multi) {
  if (!handler) return;
  if (!multi) UnRegEventVideoReady(handler);
  eventVideReady.push_back(handler);
}

void AD::UnRegEventVideoReady(VideoHandler handler) {
  auto it = std::find(eventVideReady.begin(), eventVideReady.end(), handler);
  if (it != eventVideReady.end()) eventVideReady.erase(it);
}

void AD::RaiseVideoReady(const std::string& adName) {
  std::vector<VideoHandler> copy = eventVideReady;  // handlers may re-register
  for (VideoHandler h : copy) h(adName);
}

void AD::ResetForTests() {
  eventVideReady.clear();
  isSkipVideo = false;
  isSkipPlaque = false;
}

}  // namespace Quilm
