#pragma once
// Small UI objects of the advertising facade: screen areas marked for the SDK's
// native views, layout placeholders and the channel's own buttons. Placeholders are
// for layout work in an editor and stay hidden in our builds.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"

namespace Quilm {

struct AdArea {
  float x = 0, y = 0, width = 0, height = 0;  // reference pixels from the top left
  template <class V>
  void VisitFields(V& v) {
    v("x", x);
    v("y", y);
    v("width", width);
    v("height", height);
  }
};

// Marks where the cross-promotion area opens, authored against a reference screen;
// the area shifts with the extra height (or width) by the match factors.
class AdHutui : public Engine::Behaviour {
 public:
  Engine::Handle<Engine::Image> img;
  Engine::Vector2 m_screenSize{750, 1334};
  AdArea m_adArea;
  float m_MatchWidth = 0, m_MatchHeight = 0;
  Engine::Vector2 showWinSize;
  AdArea showAdArea;
  bool b_haveCalcShowParams = false;

  void Awake() override;
  void Open();
  void HidePlaceholder();
};

// A native message block at the bottom of a dialog, opened while the marker is shown.
class AdLoadMsg : public Engine::Behaviour {
 public:
  float m_Rate = 1;
  Engine::Handle<Engine::Image> img;
  bool inited = false;
  void ShowAd();
  void CloseAd();
  void OnEnable() override;
  void OnDisable() override;
};

class AdLoadMsgCanvas : public Engine::Behaviour {
 public:
  Engine::Handle<Engine::Image> img;
  void Awake() override;
};

// Banner placeholder, sized like the banner of the chosen size class.
class AdBannerCanvas : public Engine::Behaviour {
 public:
  enum class DPS : int { DP_100 = 0, DP_80 = 1, DP_50 = 2 };
  DPS dps = DPS::DP_100;
  Engine::Handle<Engine::Image> img;
  static float BannerHeight(DPS dps);  // reference pixels on 750 x 1334
  void Awake() override { Refresh(); }
  void Update() override { Refresh(); }

 private:
  void Refresh();
};

// More-games button: kept only where the channel has a more-games page.
class BtnMoreGame : public Engine::Behaviour {
 public:
  void Awake() override;
  void OnClick();
};

// The channel's cross-promotion button: kept only where the channel entry asks for it.
class BtnOppoHutui : public Engine::Behaviour {
 public:
  void Awake() override;
  void OnClick();
};

// Hidden trigger of the channel's marketing module: yx_tap quick taps open it.
class BtnYingXiao : public Engine::Behaviour, public Engine::IPointerClickHandler {
 public:
  int RequiredTapCount = 10;
  float ResetTime = 0.5f;  // real seconds between taps
  float lastTapTime = -1000;
  int tapCount = 0;
  void OnEnable() override;
  void OnPointerClick(Engine::PointerEventData& e) override;
  void Tap();
};

void RegisterAdMarkerTypes();

}  // namespace Quilm
