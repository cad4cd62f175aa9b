/*
 * Holds the interface wording as constants that callers name directly, such as ML::end::fail, and
 * read through LanguageText::Get. Get looks at Localizer::lang on each call, so a string copied
 * before the language is settled keeps the old wording. Where one side is empty, Get returns that
 * empty string and does not fall back to the other language. The pairs are filled by position, so
 * swapping two strings swaps the languages without a compile error.
 */
#pragma once
// The game's text tables, one per screen (Chinese first, English second). Lists are
// one text with "/" between the items; "{0}" is filled by positional formatting.
#include "game/util/LanguageText.h"

namespace ML {

struct addSpeedWin {
  static inline const LanguageText title{"加速", "Run faster"};
  // The colour tag is part of the Chinese text only: with 5 the pair gives
  // "加速<color=#f26a34>5</color>秒" and "Run faster in 5 seconds".
  static inline const LanguageText addSpeed{"加速<color=#f26a34>{0}</color>秒", "Run faster in {0} seconds"};
  static inline const LanguageText btnClaim{"立即获得", "CLAIM!"};
  static inline const LanguageText noThanks{"放弃", "NO THANKS"};
};

struct chest {
  static inline const LanguageText bestReward{"最佳奖励", "BEST REWARD"};
  static inline const LanguageText noThanks{"放弃", "NO THANKS"};
  static inline const LanguageText btnContinue{"继续", "Continue"};
};

struct end {
  static inline const LanguageText victory{"胜利", "VICTORY!"};
  static inline const LanguageText levelX{"关卡 {0}", "Level {0}"};
  static inline const LanguageText rewardX2{"领取X2", "= X2"};
  static inline const LanguageText rewardX3{"领取X3", "= X3"};
  static inline const LanguageText reward{"单倍领取", "Continue"};
  static inline const LanguageText fail{"闯关失败", "FAILED"};
  // The line break splits the four Chinese characters into two rows of two; the English stays on
  // one line.
  static inline const LanguageText skipStage{"跳过\n本关", "SKIP LEVEL"};
  static inline const LanguageText tryAgain{"再试\n一次", "PLAY AGAIN"};
};

struct exitWin {
  static inline const LanguageText title{"真的要退出吗？", "Exit now?"};
  static inline const LanguageText exit{"退出", "EXIT"};
  static inline const LanguageText cancel{"留下", "CANCEL"};
};

struct firstToPlaneWin {
  static inline const LanguageText title{"遥遥领先", "WOW"};
  static inline const LanguageText info{"目前处于第一名，\n继续保持！", "You are the first!"};
  static inline const LanguageText btnClose{"继续", "OK"};
};

struct game {
  // The lists differ in length, 12 items in Chinese and 9 in English, so an index has to be drawn
  // from the split list of the current language: 11 is the last Chinese item but past the English
  // end.
  static inline const LanguageText killWords{
      "对抗高手/欢迎来到对抗路/有点东西/一边玩去/回家吧/略略略~/干得漂亮/超厉害/拜拜/一夫当关/互相伤害呀~/不服碰一碰",
      "Slam Dunk!/Nice Throw!/Kicked Out!/Home Run!/Holy Moly!/WHOA/Good Work/Gone Fishin'/Comin' Thru"};
  static inline const LanguageText nextStageFull{"下一平台人数已满", "Be late to next stage"};
};

struct loading {
  // The two Chinese literals join into one string of six items, and the slash ending the first
  // literal keeps items four and five apart. The English side is empty, so a caller has no tip to
  // show there.
  static inline const LanguageText words{
      "收集对应颜色的砖块~/收集的砖块比别人多时，能撞倒他们/散落的灰色砖块可以被收集，快去捡漏吧~/小心别掉落平台/"
      "可将别人的桥变成自己的颜色，走别人的桥，让别人去说吧~/收集的砖块比别人少时，记得躲开砖块比你多的人！",
      ""};
};

struct preBonus {
  static inline const LanguageText title{"奖励关卡", "BONUS"};
  static inline const LanguageText enter{"前往", "GO!"};
  static inline const LanguageText noThanks{"放弃", "NO THANKS"};
};

struct revive {
  static inline const LanguageText reviveTitle{"原地复活", "DROPPED OUT"};
  static inline const LanguageText reviveBtn{"复活", "REVIVE"};
  static inline const LanguageText noThanks{"放弃", "NO THANKS"};
};

struct setting {
  static inline const LanguageText title{"设置", "SETTING"};
  static inline const LanguageText privacy{"隐私政策", "PRIVACY"};
  static inline const LanguageText protocol{"用户协议", ""};
};

struct shop {
  static inline const LanguageText skins{"皮肤", "Skins"};
  static inline const LanguageText blocks{"砖块", "Blocks"};
  static inline const LanguageText colors{"颜色", "Colors"};
  static inline const LanguageText freeCoin{"免费+{0}", "= +{0}"};
  static inline const LanguageText unlock{"解锁", "Unlock"};
  static inline const LanguageText needCoins{"金币不足", "Need more coins"};
};

struct start {
  static inline const LanguageText swipeToCollectBlocks{"滑动屏幕收集砖块", "Swipe To Collect Blocks"};
  static inline const LanguageText levelX{"关卡 {0}", "Level {0}"};
  static inline const LanguageText bonusLevel{"奖励关卡", "BONUS LEVEL"};
  static inline const LanguageText tapToStart{"点击开始", "Tap TO START"};
  static inline const LanguageText enterName{"大侠请留名", "Enter Your Name"};
  static inline const LanguageText defaultName{"我", "Player"};
  static inline const LanguageText forbigWord{"存在敏感字，请重新输入", ""};
  // These two pairs hold sprite paths, not words to display; going through the same Get makes the
  // picture follow the language.
  static inline const LanguageText spriteSetting{"Sprites/cn/Setting", "Sprites/en/Setting"};
  static inline const LanguageText spriteShop{"Sprites/cn/Shop", "Sprites/en/Shop"};
  // The start offer's button (the brick offer in levels, the speed offer in the bonus level).
  static inline const LanguageText addBricks{"开局+5砖块", "+5 BLOCKS"};
  static inline const LanguageText speedBoost{"开局加速", "SPEED BOOST"};
};

struct test {
  static inline const LanguageText invalidStageId{"请输入正确的关卡id", "invalid stage id"};
  static inline const LanguageText invalidCoinAmount{"请输入正确的金币数量", "invalid coin count"};
};

struct tutorial {
  static inline const LanguageText useBlockToMakeBridge{"用砖头搭桥前往终点，\n加油吧搬砖侠！", ""};
};

struct unlockSkin {
  // Empty in Chinese, so only English gets a heading here.
  static inline const LanguageText rewardTitle{"", "REWARD"};
  // The percent sign is already in the text, so the argument is the bare number: 40 gives "解锁进度:
  // 40%" and "40%".
  static inline const LanguageText unlockProgress{"解锁进度: {0}%", "{0}%"};
  static inline const LanguageText addProgress{"加速{0}%", "+{0}%"};
  static inline const LanguageText noThanks{"放弃", "NO THANKS"};
  static inline const LanguageText claim{"立即解锁", "CLAIM!"};
};

// The back key's log lines (the publisher's escape handling).
struct backKey {
  static inline const LanguageText pressed{"按返回键 - 退出游戏", "Back key - leave the game"};
  static inline const LanguageText nativeExit{"按返回键 - 原生退出游戏", "Back key - the channel's exit dialog"};
  static inline const LanguageText inGameExit{"按返回键 - 游戏内退出", "Back key - the game's exit dialog"};
};

}  // namespace ML
