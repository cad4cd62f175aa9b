#pragma once
// The texts of the race's end: the in-game table's end-of-race lines and the
// results table (Chinese first, English second).
#include "game/ui/LanguageText.h"

namespace ML {

struct game {
  static inline const LanguageText nextStageFull{"下一平台人数已满", "Be late to next stage"};
  static inline const LanguageText killWords{
      "对抗高手/欢迎来到对抗路/有点东西/一边玩去/回家吧/略略略~/干得漂亮/超厉害/拜拜/一夫当关/互相伤害呀~/不服碰一碰",
      "Slam Dunk!/Nice Throw!/Kicked Out!/Home Run!/Holy Moly!/WHOA/Good Work/Gone Fishin'/Comin' Thru"};
};

struct end {
  static inline const LanguageText victory{"胜利", "VICTORY!"};
  static inline const LanguageText levelX{"关卡 {0}", "Level {0}"};
  static inline const LanguageText reward{"单倍领取", "Continue"};
  static inline const LanguageText fail{"闯关失败", "FAILED"};
  static inline const LanguageText tryAgain{"再试\n一次", "PLAY AGAIN"};
};

}  // namespace ML
