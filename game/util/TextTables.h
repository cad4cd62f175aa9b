#pragma once
// The game's text tables, one per screen (Chinese first, English second).
#include "game/util/LanguageText.h"

namespace ML {

struct loading {
  static inline const LanguageText words{
      "收集对应颜色的砖块~/收集的砖块比别人多时，能撞倒他们/散落的灰色砖块可以被收集，快去捡漏吧~/小心别掉落平台/"
      "可将别人的桥变成自己的颜色，走别人的桥，让别人去说吧~/收集的砖块比别人少时，记得躲开砖块比你多的人！",
      ""};
};

struct start {
  static inline const LanguageText defaultName{"我", "Player"};
  static inline const LanguageText level{"关卡 {0}", "Level {0}"};
  static inline const LanguageText bonusLevel{"奖励关卡", "BONUS LEVEL"};
};

}  // namespace ML
