// The UI pass keeps its record of the last frame when nothing changed; every kind of
// change a game makes between two frames must still show in the next hit test and
// in the rects, as if the record had been made from scratch.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "engine/core/Runtime.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Selectable.h"
#include "tests/engine/ui/UiTestScene.h"

using namespace Engine;

namespace {

// 540x960 screen, canvases at 1080x1920 (half a pixel per unit).
//   Low (canvas, sort -1) under a plain Holder: LowImage fills the screen
//   A (canvas, sort 0)
//     Panel (CanvasGroup), filling the canvas
//       Back   image 400x400, centred
//       Front  image 200x200, centred
//       Plain  rect 100x100, centred, no graphic
//       Hidden image 100x100, centred, inactive
//       Sub    nested canvas 200x200 near the bottom-left corner
//         SubImage  image 400x400 about Sub's centre
struct Scene {
  GameObject* holder;
  GameObject* low;
  GameObject* lowImage;
  GameObject* a;
  GameObject* panel;
  GameObject* back;
  GameObject* front;
  GameObject* plain;
  GameObject* hidden;
  GameObject* sub;
  GameObject* subImage;
};

class LayoutRecordTest : public UiTest::UiTestBase {
 protected:
  // Sibling order matters: where graphics overlap the later one is hit, so Front covers Back, and
  // Plain and Hidden would cover Front if the one had a graphic and the other were active. The
  // cases change single objects through the returned pointers.
  static Scene Build() {
    Scene s;
    s.holder = GameObject::Create("Holder");
    s.low = MakeCanvas("Low", -1);
    // Holder has neither a RectTransform nor a canvas, so Low remains a root canvas below it until
    // a case gives Holder a canvas as well.
    s.low->transform()->SetParent(s.holder->transform(), false);
    s.lowImage = MakeRect("LowImage", s.low, {0, 0}, {1, 1}, {0, 0});
    AddImage(s.lowImage);
    s.a = MakeCanvas("A");
    s.panel = MakeRect("Panel", s.a, {0, 0}, {1, 1}, {0, 0});
    s.panel->AddComponent<CanvasGroup>();
    s.back = MakeRect("Back", s.panel, {0.5f, 0.5f}, {0.5f, 0.5f}, {400, 400});
    AddImage(s.back);
    s.front = MakeRect("Front", s.panel, {0.5f, 0.5f}, {0.5f, 0.5f}, {200, 200});
    AddImage(s.front);
    s.plain = MakeRect("Plain", s.panel, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 100});
    s.hidden = MakeRect("Hidden", s.panel, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 100});
    AddImage(s.hidden);
    s.hidden->SetActive(false);
    // Centred 250 units from each edge, which is (125, 125) px, Sub spans 75 to 175 px. SubImage
    // is 200 units larger than its parent and spans 25 to 225, which leaves a ring on the image
    // but outside Sub.
    s.sub = MakeRect("Sub", s.panel, {0, 0}, {0, 0}, {200, 200}, {250, 250});
    s.sub->AddComponent<Canvas>();
    s.subImage = MakeRect("SubImage", s.sub, {0, 0}, {1, 1}, {200, 200});
    AddImage(s.subImage);
    return s;
  }
};

std::string NameAt(Vector2 screen) {
  GameObject* go = EventSystem::Get().Raycast(screen);
  return go ? go->name() : "nothing";
}

// Every recorded rect of a screen canvas against the rect worked out live from the
// current values up the tree.
void ExpectRectsCurrent(const std::string& label) {
  UiSystem& ui = UiSystem::Get();
  for (const UiNode& n : ui.nodes()) {
    if (!n.rt || n.parent < 0) continue;
    Canvas* canvas = n.rt->rootCanvas();
    // World-space rects are passed over, as the frame's pass does not keep them current.
    if (!canvas || !canvas->isScreenSpace()) continue;
    Affine2 m = ui.NodeToScreen(n);
    // All four corners are needed because a turned rect's min and max need not stay its extremes
    // on screen: after a half turn min is at the top right. The bounds are gathered over the
    // corners and then compared.
    Vector2 p[4] = {m.Apply(n.rect.min()), m.Apply(n.rect.max()), m.Apply({n.rect.x, n.rect.yMax()}),
                    m.Apply({n.rect.xMax(), n.rect.y})};
    Vector2 lo = p[0], hi = p[0];
    for (Vector2 q : p) {
      lo = {std::fmin(lo.x, q.x), std::fmin(lo.y, q.y)};
      hi = {std::fmax(hi.x, q.x), std::fmax(hi.y, q.y)};
    }
    Rect live = n.rt->screenRect();
    EXPECT_NEAR(lo.x, live.x, 1e-2f) << label << ": " << n.go->name();
    EXPECT_NEAR(lo.y, live.y, 1e-2f) << label << ": " << n.go->name();
    EXPECT_NEAR(hi.x, live.xMax(), 1e-2f) << label << ": " << n.go->name();
    EXPECT_NEAR(hi.y, live.yMax(), 1e-2f) << label << ": " << n.go->name();
  }
}

RectTransform* Rt(GameObject* go) { return go->GetComponent<RectTransform>(); }

TEST_F(LayoutRecordTest, EveryKindOfChangeShowsInTheNextHitTestAndRects) {
  const Vector2 nearCentre{290, 480};  // 40 units right of the centre: inside Front
  const Vector2 besideFront{350, 480};  // 160 units right: inside Back only
  const Vector2 subCentre{125, 125};
  const Vector2 besideSub{200, 125};  // on SubImage, outside Sub
  // The probe is in screen pixels. The object hit before the change is checked too, so a case
  // cannot pass merely because the point already hit the expected one.
  struct Case {
    const char* name;
    Vector2 probe;
    const char* before;
    std::function<void(Scene&)> change;
    const char* after;
  };
  // Each change is big enough to move the probe from one object to another. Moved: 300 units are
  // 150 px, so Front spans 370 to 470 px and x = 290 falls to Back. Pivot 1.5 puts Front at 120 to
  // 220 px. Screen resized: the scale becomes 1 and the centre (540, 960), so (350, 480) is 480
  // units below it, past Back's reach of 200, and LowImage is left. Scaler cases: at scale 1 on
  // the small screen Front reaches 100 px from x = 270, so 350 is now inside it.
  const Case cases[] = {
      {"moved", nearCentre, "Front", [](Scene& s) { Rt(s.front)->anchoredPosition = {300, 0}; }, "Back"},
      {"resized", nearCentre, "Front", [](Scene& s) { Rt(s.front)->sizeDelta = {20, 20}; }, "Back"},
      {"pivot", nearCentre, "Front", [](Scene& s) { Rt(s.front)->pivot = {1.5f, 0.5f}; }, "Back"},
      {"anchors", nearCentre, "Front",
       [](Scene& s) { Rt(s.front)->anchorMin = Rt(s.front)->anchorMax = {0, 0.5f}; }, "Back"},
      {"scaled", nearCentre, "Front", [](Scene& s) { s.front->transform()->SetLocalScale({0.1f, 0.1f, 1}); },
       "Back"},
      {"turned about a side pivot", nearCentre, "Front",
       [](Scene& s) {
         Rt(s.front)->pivot = {0, 0.5f};  // alone this keeps the probe inside
         // With the pivot on its left edge Front spans 270 to 370 px; half a turn about that edge
         // gives 170 to 270, and the probe at 290 is out.
         s.front->transform()->SetLocalRotation(Quaternion::Euler({0, 0, 180}));
       },
       "Back"},
      {"deactivated", nearCentre, "Front", [](Scene& s) { s.front->SetActive(false); }, "Back"},
      {"activated", nearCentre, "Front", [](Scene& s) { s.hidden->SetActive(true); }, "Hidden"},
      {"sent to the back", nearCentre, "Front", [](Scene& s) { s.front->transform()->SetAsFirstSibling(); },
       "Back"},
      {"moved under another object", nearCentre, "Front",
       [](Scene& s) { s.back->transform()->SetParent(s.front->transform(), false); }, "Back"},
      {"graphic added", nearCentre, "Front", [](Scene& s) { AddImage(s.plain); }, "Plain"},
      {"graphic destroyed", nearCentre, "Front", [](Scene& s) { Runtime::Destroy(s.front->GetComponent<Image>()); },
       "Back"},
      {"object destroyed", nearCentre, "Front", [](Scene& s) { Runtime::Destroy(s.front); }, "Back"},
      {"group stops blocking", nearCentre, "Front",
       [](Scene& s) { s.panel->GetComponent<CanvasGroup>()->blocksRaycasts = false; }, "LowImage"},
      {"group letting pointers through added", nearCentre, "Front",
       [](Scene& s) {
         // This group covers Front alone, so Back in the same Panel is hit rather than LowImage.
         auto* g = s.front->AddComponent<CanvasGroup>();
         g->blocksRaycasts = false;
       },
       "Back"},
      {"mask added", besideSub, "SubImage", [](Scene& s) { s.sub->AddComponent<RectMask2D>(); }, "LowImage"},
      {"nested canvas disabled", subCentre, "SubImage",
       [](Scene& s) { s.sub->GetComponent<Canvas>()->SetEnabled(false); }, "LowImage"},
      {"nested canvas taken out", nearCentre, "Front",
       [](Scene& s) { s.sub->transform()->SetParent(nullptr, false); }, "SubImage"},
      {"screen resized", besideFront, "Back", [](Scene&) { SetScreen(1080, 1920); }, "LowImage"},
      {"scaler reference", besideFront, "Back",
       [](Scene& s) { s.a->GetComponent<CanvasScaler>()->referenceResolution = {540, 960}; }, "Front"},
      {"scaler switched off", besideFront, "Back",
       [](Scene& s) { s.a->GetComponent<CanvasScaler>()->SetEnabled(false); }, "Front"},
      {"canvas sort order", nearCentre, "Front", [](Scene& s) { s.low->GetComponent<Canvas>()->sortingOrder = 5; },
       "LowImage"},
      {"canvas to world space", nearCentre, "Front",
       [](Scene& s) { s.a->GetComponent<Canvas>()->renderMode = RenderMode::WorldSpace; }, "LowImage"},
      {"canvas moved under another canvas", nearCentre, "Front",
       [](Scene& s) { s.low->transform()->SetParent(s.a->transform(), false); }, "LowImage"},
      {"a canvas added above a canvas", nearCentre, "Front",
       [](Scene& s) {
         // Low becomes a canvas nested in Holder's, so its own sort order of -1 no longer places
         // it under A.
         s.holder->AddComponent<RectTransform>();
         s.holder->AddComponent<Canvas>();
       },
       "LowImage"},
  };
  for (const Case& c : cases) {
    // Each case starts from a scene made anew, and the screen is set again because the resize case
    // changes it.
    Runtime::Reset();
    SetScreen(540, 960);
    Scene s = Build();
    // The first frame makes the record and the second finds nothing changed, so the change below
    // meets a record that was kept.
    rt().Frame(1.0f / 60);
    rt().Frame(1.0f / 60);
    ASSERT_EQ(NameAt(c.probe), c.before) << c.name;
    c.change(s);
    rt().Frame(1.0f / 60);  // destruction, and a pass as the game would run it
    EXPECT_EQ(NameAt(c.probe), c.after) << c.name;
    ExpectRectsCurrent(c.name);
  }
}

TEST_F(LayoutRecordTest, AChangeBetweenTwoHitTestsOfOneFrameShowsInTheSecond) {
  Scene s = Build();
  rt().Frame(1.0f / 60);
  ASSERT_EQ(NameAt({290, 480}), "Front");
  Rt(s.front)->anchoredPosition = {300, 0};
  // No frame runs between the change and this raycast, so the raycast itself has to notice it.
  EXPECT_EQ(NameAt({290, 480}), "Back");
  s.front->SetActive(false);
  // Front was moved to x = 420, 150 px from the centre and beyond Back's reach of 100, so with
  // Front switched off only LowImage is there.
  EXPECT_EQ(NameAt({420, 480}), "LowImage");
  s.front->SetActive(true);
  EXPECT_EQ(NameAt({420, 480}), "Front");
}

TEST_F(LayoutRecordTest, ThePictureFollowsGroupAndMaskValues) {
  Scene s = Build();
  // With Low and Sub switched off, Back and Front are the only graphics left. The total is the sum
  // of their areas, so their overlap counts twice.
  s.low->SetActive(false);
  s.sub->SetActive(false);
  UiSystem& ui = UiSystem::Get();
  const double backArea = 200.0 * 200.0, frontArea = 100.0 * 100.0;  // pixels
  EXPECT_NEAR(ui.BuildMesh().Area(), backArea + frontArea, 1);
  // Front is Back's sibling, not its child, so the mask does not cut it. Back itself goes on being
  // drawn until showMaskGraphic is off.
  auto* mask = s.back->AddComponent<Mask>();
  EXPECT_NEAR(ui.BuildMesh().Area(), backArea + frontArea, 1);
  mask->showMaskGraphic = false;
  EXPECT_NEAR(ui.BuildMesh().Area(), frontArea, 1);
  s.panel->GetComponent<CanvasGroup>()->alpha = 0;
  EXPECT_NEAR(ui.BuildMesh().Area(), 0, 1);
}

// The frame's pass leaves world-space rects alone; drawing and UpdateLayout still
// see every change made since they were last laid out.
TEST_F(LayoutRecordTest, AWorldSpaceChangeShowsWhenDrawnAfterFramesThatDidNotDraw) {
  SetScreen(400, 800);
  GameObject* tag = GameObject::Create("NameTag");
  tag->AddComponent<RectTransform>()->sizeDelta = {100, 50};
  tag->AddComponent<Canvas>()->renderMode = RenderMode::WorldSpace;
  tag->transform()->SetLocalScale({0.01f, 0.01f, 0.01f});
  GameObject* back = MakeRect("Back", tag, {0, 0}, {1, 1}, {0, 0});
  AddImage(back);
  GameObject* screen = MakeCanvas("Screen");  // so the frames have screen work too
  AddImage(MakeRect("Bar", screen, {0, 1}, {1, 1}, {0, 100}));
  UiSystem& ui = UiSystem::Get();
  ui.SetWorldCamera(Matrix4x4::identity());  // world x, y are clip x, y
  // Width in pixels of the tag as drawn. With nothing drawn it returns about -2e9, which matches
  // no expected value.
  auto drawnWidth = [&] {
    float minX = 1e9f, maxX = -1e9f;
    for (const UiVertex& v : ui.BuildMesh().vertices)
      if (v.pos.y < 700) {  // below the bar
        minX = std::fmin(minX, v.pos.x);
        maxX = std::fmax(maxX, v.pos.x);
      }
    return maxX - minX;
  };
  // Width in units as the record holds it, before any scale, or -1 if the object has no node.
  auto recordedWidth = [&] {
    for (const UiNode& n : ui.nodes())
      if (n.go == back) return n.rect.width;
    return -1.0f;
  };
  EXPECT_NEAR(drawnWidth(), 200, 1e-2f);  // 100 units of 0.01 world units: half the clip width
  // With stretched anchors the width is the parent's 100 plus -50. These 50 units are 0.5 world
  // units, a quarter of the clip width of 2, or 100 px.
  Rt(back)->sizeDelta = {-50, 0};
  rt().Frame(1.0f / 60);
  rt().Frame(1.0f / 60);
  EXPECT_NEAR(drawnWidth(), 100, 1e-2f);
  // Scale leaves the rect itself alone: the record must still say 50 while the picture doubles to
  // 200 px.
  tag->transform()->GetChild(0)->SetLocalScale({2, 1, 1});
  rt().Frame(1.0f / 60);
  ui.UpdateLayout();
  EXPECT_NEAR(recordedWidth(), 50, 1e-3f);
  EXPECT_NEAR(drawnWidth(), 200, 1e-2f);
  ui.ClearWorldCamera();
}

TEST_F(LayoutRecordTest, SelectableFollowsTheCanvasGroupsAboveIt) {
  GameObject* canvas = MakeCanvas("Canvas");
  GameObject* outer = MakeRect("Outer", canvas, {0, 0}, {1, 1}, {0, 0});
  GameObject* inner = MakeRect("Inner", outer, {0, 0}, {1, 1}, {0, 0});
  GameObject* elsewhere = MakeRect("Elsewhere", canvas, {0, 0}, {1, 1}, {0, 0});
  GameObject* buttonGo = MakeRect("Button", inner, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 100});
  AddImage(buttonGo);
  auto* button = buttonGo->AddComponent<Button>();
  using State = Selectable::State;
  ASSERT_EQ(button->currentState(), State::Normal);

  // The state is read straight after each change with no frame in between, so it must follow the
  // groups as they are at the call.
  auto* outerGroup = outer->AddComponent<CanvasGroup>();
  outerGroup->interactable = false;
  EXPECT_EQ(button->currentState(), State::Disabled) << "group added above";
  outerGroup->SetEnabled(false);
  EXPECT_EQ(button->currentState(), State::Normal) << "group switched off";
  outerGroup->SetEnabled(true);
  EXPECT_EQ(button->currentState(), State::Disabled) << "group switched on";
  auto* innerGroup = inner->AddComponent<CanvasGroup>();
  // Outer's group is still on and not interactable here; only this flag on the nearer group shuts
  // it out.
  innerGroup->ignoreParentGroups = true;
  EXPECT_EQ(button->currentState(), State::Normal) << "a nearer group ignores the ones above";
  innerGroup->interactable = false;
  EXPECT_EQ(button->currentState(), State::Disabled) << "the nearer group itself";
  buttonGo->transform()->SetParent(elsewhere->transform(), false);
  EXPECT_EQ(button->currentState(), State::Normal) << "moved out from under both";
  elsewhere->AddComponent<CanvasGroup>()->interactable = false;
  EXPECT_EQ(button->currentState(), State::Disabled) << "a group added where it went";
  Runtime::Destroy(elsewhere->GetComponent<CanvasGroup>());
  // Destroy takes effect in the frame, unlike the changes above, so one has to run before the
  // state is read.
  rt().Frame(1.0f / 60);
  EXPECT_EQ(button->currentState(), State::Normal) << "that group destroyed";
}

}  // namespace
