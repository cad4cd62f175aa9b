/*
 * Shows each message on its own clone of a hidden template. The clone then looks after itself: it
 * waits, rises while fading, and destroys its object.
 */
#include "game/ui/FloatTipCanvas.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/ui/RectTransform.h"
#include "game/ui/LocalizerExtention.h"

void FloatTip::Show(const std::string& msg, float delayHide) {
  Zelvan::Translation::LocalizerExtention::Text(txt.get(), msg);
  gameObject()->SetActive(true);
  if (Engine::CanvasGroup* g = tipCanvas.get()) g->alpha = 1;
  // The clone comes from a template that Awake switched off, so it is activated before its
  // coroutine starts.
  StartCoroutine(HideLater(delayHide));
}

Engine::Routine FloatTip::HideLater(float delayHide) {
  co_await Engine::WaitForSecondsRealtime(delayHide);
  auto* rt = GetComponent<Engine::RectTransform>();
  // Each step is an offset from this start position, so rounding does not add up from frame to
  // frame.
  Engine::Vector2 from = rt ? rt->anchoredPosition : Engine::Vector2{};
  float t = 0;
  while (t < kHideSeconds) {
    co_await Engine::NextFrame();
    t += Engine::Time::unscaledDeltaTime();
    // Capped at 1, so a long last frame still ends exactly at full rise and alpha 0. At t = 0.25 k
    // is 0.5: 150 units up, alpha 0.5.
    float k = std::min(1.0f, t / kHideSeconds);
    if (rt) rt->anchoredPosition = {from.x, from.y + kRise * k};
    if (Engine::CanvasGroup* g = tipCanvas.get()) g->alpha = 1 - k;
  }
  gameObject()->SetActive(false);
  Engine::Runtime::Destroy(gameObject());
}

void FloatTipCanvas::Awake() {
  if (FloatTip* t = tip.get()) t->gameObject()->SetActive(false);
}

FloatTip* FloatTipCanvas::ShowTip(const std::string& msg, float delayHide) {
  FloatTip* templ = tip.get();
  if (!templ) {
    Engine::Log::Warning("FloatTipCanvas: no tip template");
    return nullptr;
  }
  Engine::GameObject* clone = Engine::Runtime::Instantiate(templ->gameObject(), templ->transform()->parent());
  FloatTip* shown = clone ? clone->GetComponent<FloatTip>() : nullptr;
  if (shown) shown->Show(msg, delayHide);
  return shown;
}
