/*
 * Builds small canvases in code, injects presses, moves and releases, and checks which object the
 * event system hits and which handlers it calls. Clicks are counted through an int that a button's
 * onClick raises, while the order of raw events is read from a log that recorders write to. Sizes
 * are in canvas units but injected points are in pixels, so the offsets depend on the screen's
 * scale of half a pixel per unit. A gesture keeps one pointer id from press to release.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/EventSystem.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "tests/engine/ui/UiTestScene.h"

using namespace Engine;

namespace {

// Writes every pointer event it gets, with its object's name.
class Recorder : public Behaviour,
                 public IPointerDownHandler,
                 public IPointerUpHandler,
                 public IPointerEnterHandler,
                 public IPointerExitHandler,
                 public IBeginDragHandler,
                 public IDragHandler,
                 public IEndDragHandler {
 public:
  // Has to be set before the first event, since Note writes through it unchecked. Recorders may
  // share one vector to get a common order of events.
  std::vector<std::string>* log = nullptr;
  void Note(const char* what) { log->push_back(gameObject()->name() + "." + what); }
  void OnPointerDown(PointerEventData&) override { Note("down"); }
  void OnPointerUp(PointerEventData&) override { Note("up"); }
  void OnPointerEnter(PointerEventData&) override { Note("enter"); }
  void OnPointerExit(PointerEventData&) override { Note("exit"); }
  void OnBeginDrag(PointerEventData&) override { Note("begin"); }
  void OnDrag(PointerEventData&) override { Note("drag"); }
  void OnEndDrag(PointerEventData&) override { Note("end"); }
};

class EventSystemTest : public UiTest::UiTestBase {
 protected:
  void SetUp() override {
    UiTestBase::SetUp();
    canvas = MakeCanvas("Canvas");
  }
  // Size and position are in canvas units, from the parent's middle. The Image is there because a
  // raycast needs a graphic to hit. The handler keeps the bare clicks pointer, so the counter must
  // live as long as clicks can arrive.
  Button* MakeButton(const std::string& name, GameObject* parent, Vector2 size, Vector2 position, int* clicks) {
    GameObject* go = MakeRect(name, parent, {0.5f, 0.5f}, {0.5f, 0.5f}, size, position);
    AddImage(go);
    auto* b = go->AddComponent<Button>();
    b->onClick.Subscribe([clicks] { ++*clicks; });
    return b;
  }
  void Tap(Vector2 p) { EventSystem::InjectClick(p); }
  GameObject* canvas = nullptr;
};

TEST_F(EventSystemTest, APressAtTheCentreClicksAndOneOutsideDoesNot) {
  int clicks = 0;
  Button* b = MakeButton("Play", canvas, {400, 200}, {0, -300}, &clicks);
  Vector2 centre = Centre(b->gameObject());
  Tap(centre);
  EXPECT_EQ(clicks, 1);
  Rect r = b->GetComponent<RectTransform>()->screenRect();
  // These two taps miss by 2 px, one past the right edge and one past the top, so a hit test that
  // looked at one axis only would raise the count.
  Tap({r.xMax() + 2, centre.y});
  Tap({centre.x, r.yMax() + 2});
  EXPECT_EQ(clicks, 1);
  Tap({r.xMax() - 1, r.yMax() - 1});  // just inside the corner
  EXPECT_EQ(clicks, 2);
}

TEST_F(EventSystemTest, TheTopMostOfOverlappingButtonsWins) {
  int below = 0, above = 0, other = 0;
  MakeButton("Below", canvas, {400, 400}, {0, 0}, &below);
  MakeButton("Above", canvas, {200, 200}, {0, 0}, &above);  // later sibling: on top
  Tap(Centre(canvas));
  EXPECT_EQ(above, 1);
  EXPECT_EQ(below, 0);
  // In pixels the small button reaches 50 from the centre and the large one 100, so 90 lies
  // between them.
  Tap(Centre(canvas) + Vector2{90, 0});  // outside the small one, still inside the large one
  EXPECT_EQ(below, 1);

  // A canvas with a higher sort order is above, whatever the hierarchy order.
  GameObject* overlay = MakeCanvas("Overlay", 5);
  // As first sibling the overlay would lose if hierarchy order decided, so a hit on the popup can
  // only come from its sort order of 5.
  overlay->transform()->SetAsFirstSibling();
  MakeButton("Popup", overlay, {100, 100}, {0, 0}, &other);
  Tap(Centre(canvas));
  EXPECT_EQ(other, 1);
  EXPECT_EQ(above, 1);
}

TEST_F(EventSystemTest, PressesOnALabelReachTheButtonAboveIt) {
  int clicks = 0;
  Button* b = MakeButton("Start", canvas, {300, 120}, {0, 0}, &clicks);
  GameObject* label = MakeRect("Label", b->gameObject(), {0, 0}, {1, 1}, {0, 0});
  label->AddComponent<Text>()->text = "Start";
  // The text is itself a raycast target and fills the button, so the hit is the label. The click
  // then goes up the parents to the button, which handles it.
  EXPECT_EQ(EventSystem::Get().Raycast(Centre(b->gameObject())), label);
  Tap(Centre(b->gameObject()));
  EXPECT_EQ(clicks, 1);
}

TEST_F(EventSystemTest, ReleasingAwayFromTheButtonDoesNotClick) {
  int clicks = 0;
  Button* b = MakeButton("Play", canvas, {200, 100}, {0, 0}, &clicks);
  Vector2 c = Centre(b->gameObject());
  EventSystem::InjectPointerDown(c, 3);
  EXPECT_EQ(b->currentState(), Selectable::State::Pressed);
  // The release is 300 px above a button only 50 px high. It still ends the press, since the state
  // returns to Normal, but gives no click because the pointer is off the button.
  EventSystem::InjectPointerMove(c + Vector2{0, 300}, 3);
  EventSystem::InjectPointerUp(c + Vector2{0, 300}, 3);
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(b->currentState(), Selectable::State::Normal);
}

TEST_F(EventSystemTest, HiddenDisabledAndNonTargetGraphicsAreNotHit) {
  int below = 0, above = 0;
  MakeButton("Below", canvas, {400, 400}, {0, 0}, &below);
  Button* top = MakeButton("Above", canvas, {400, 400}, {0, 0}, &above);
  Vector2 c = Centre(canvas);
  // In each entry true takes Above out of the hit test and false puts it back. Only the first
  // entry spells out its pair type, because auto needs it to find the list's element type and bare
  // braces cannot supply one.
  auto cases = {
      std::pair<const char*, std::function<void(bool)>>{"inactive object",
                                                        [&](bool on) { top->gameObject()->SetActive(!on); }},
      {"disabled image", [&](bool on) { top->GetComponent<Image>()->SetEnabled(!on); }},
      {"not a raycast target", [&](bool on) { top->GetComponent<Image>()->raycastTarget = !on; }},
  };
  for (auto& [what, apply] : cases) {
    apply(true);
    Tap(c);
    EXPECT_EQ(below, 1) << what;
    EXPECT_EQ(above, 0) << what;
    apply(false);
    Tap(c);
    EXPECT_EQ(above, 1) << what;
    below = above = 0;
  }
}

TEST_F(EventSystemTest, AnInvisibleCanvasGroupStillBlocksUnlessItStopsBlockingRaycasts) {
  int below = 0, cover = 0;
  MakeButton("Below", canvas, {400, 400}, {0, 0}, &below);
  Button* coverButton = MakeButton("Cover", canvas, {600, 600}, {0, 0}, &cover);
  auto* group = coverButton->gameObject()->AddComponent<CanvasGroup>();
  group->alpha = 0;
  Vector2 c = Centre(canvas);

  Tap(c);
  EXPECT_EQ(below, 0) << "alpha 0 alone keeps blocking";
  EXPECT_EQ(cover, 1);

  group->interactable = false;  // still blocks, but the cover no longer clicks
  Tap(c);
  EXPECT_EQ(below, 0);
  EXPECT_EQ(cover, 1);

  group->blocksRaycasts = false;
  Tap(c);
  EXPECT_EQ(below, 1);

  // The group reaches every descendant.
  GameObject* child = MakeRect("Child", coverButton->gameObject(), {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 100});
  AddImage(child);
  // The child has no group of its own; it is passed over because the cover's group applies to it.
  EXPECT_NE(EventSystem::Get().Raycast(c), child);
}

TEST_F(EventSystemTest, HoverSendsEnterAndExitAlongTheChainAndTouchesLeaveWhenLifted) {
  std::vector<std::string> log;
  GameObject* panel = MakeRect("Panel", canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {400, 400});
  AddImage(panel);
  panel->AddComponent<Recorder>()->log = &log;
  GameObject* item = MakeRect("Item", panel, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 100});
  AddImage(item);
  item->AddComponent<Recorder>()->log = &log;
  Vector2 c = Centre(panel);

  EventSystem::InjectPointerMove(c + Vector2{75, 0});   // the mouse: on the panel only (200 px wide here)
  EventSystem::InjectPointerMove(c);                    // onto the item: the panel stays hovered
  EventSystem::InjectPointerMove(c + Vector2{400, 0});  // off both
  EXPECT_EQ(log, (std::vector<std::string>{"Panel.enter", "Item.enter", "Item.exit", "Panel.exit"}));

  log.clear();
  // A touch does not hover before its press, so the press enters the chain and the release leaves
  // it. Down and up go to the item alone, the nearest handler, and not on to the panel.
  EventSystem::InjectPointerDown(c, 7);
  EventSystem::InjectPointerUp(c, 7);
  // The innermost object first, as the hovered chain is entered from the hit upwards.
  EXPECT_EQ(log,
            (std::vector<std::string>{"Item.enter", "Panel.enter", "Item.down", "Item.up", "Item.exit", "Panel.exit"}));
}

TEST_F(EventSystemTest, DragStartsPastTheThresholdAndGoesToTheDragHandler) {
  std::vector<std::string> log;
  GameObject* pad = MakeRect("Pad", canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {600, 600});
  AddImage(pad);
  pad->AddComponent<Recorder>()->log = &log;
  Vector2 c = Centre(pad);
  EventSystem::InjectPointerDown(c, 1);
  EventSystem::InjectPointerMove(c + Vector2{4, 0}, 1);  // under the 10 px threshold
  EXPECT_EQ(log, (std::vector<std::string>{"Pad.enter", "Pad.down"}));
  // The move that crosses the threshold sends begin and then its own drag, so two moves past it
  // give one begin and two drags. On release, up comes before end.
  EventSystem::InjectPointerMove(c + Vector2{30, 0}, 1);
  EventSystem::InjectPointerMove(c + Vector2{60, 0}, 1);
  EventSystem::InjectPointerUp(c + Vector2{60, 0}, 1);
  EXPECT_EQ(log, (std::vector<std::string>{"Pad.enter", "Pad.down", "Pad.begin", "Pad.drag", "Pad.drag", "Pad.up",
                                           "Pad.end", "Pad.exit"}));
}

TEST_F(EventSystemTest, DraggingAButtonInsideAScrollViewScrollsInsteadOfClicking) {
  int clicks = 0;
  GameObject* view = MakeRect("View", canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {600, 600});
  AddImage(view);
  view->AddComponent<RectMask2D>();
  // Anchor and pivot are both at the top edge, so a positive anchoredPosition.y scrolls the
  // content up. It is 2000 units tall in a view of 600, which leaves 1400 to scroll.
  GameObject* content = MakeRect("Content", view, {0, 1}, {1, 1}, {0, 2000}, {}, {0.5f, 1});
  auto* scroll = view->AddComponent<ScrollRect>();
  scroll->content = content->GetComponent<RectTransform>();
  scroll->horizontal = false;
  scroll->movementType = ScrollRect::MovementType::Clamped;
  Button* b = MakeButton("Item", content, {200, 100}, {0, 0}, &clicks);
  auto* brt = b->GetComponent<RectTransform>();
  brt->anchorMin = brt->anchorMax = {0.5f, 1};
  brt->anchoredPosition = {0, -100};

  Vector2 c = Centre(b->gameObject());
  Tap(c);
  EXPECT_EQ(clicks, 1);

  EventSystem::InjectPointerDown(c, 2);
  // This first 40 px passes the threshold and begins the drag, which goes up past the button to
  // the scroll view. Only the next 40 px scroll, and at half a pixel per unit they make 80 units.
  EventSystem::InjectPointerMove(c + Vector2{0, 40}, 2);
  EventSystem::InjectPointerMove(c + Vector2{0, 80}, 2);
  EventSystem::InjectPointerUp(c + Vector2{0, 80}, 2);
  EXPECT_EQ(clicks, 1) << "a drag is not a click";
  float scale = canvas->GetComponent<Canvas>()->ScaleFactor();
  // The content follows from where the drag began (past the threshold): 40 px.
  EXPECT_NEAR(content->GetComponent<RectTransform>()->anchoredPosition.y, 40 / scale, 1e-3f);

  // Scrolled far enough, the button is outside the viewport's mask: a press there misses it.
  content->GetComponent<RectTransform>()->anchoredPosition.y = 600;
  // The button's centre is now 500 units, or 250 px, above the view's top edge but still on the
  // 960 px high screen, so it is the mask that makes the raycast miss.
  Vector2 hidden = Centre(b->gameObject());
  Rect viewRect = view->GetComponent<RectTransform>()->screenRect();
  ASSERT_GT(hidden.y, viewRect.yMax());
  EXPECT_EQ(EventSystem::Get().Raycast(hidden), nullptr);
}

TEST_F(EventSystemTest, PointerOverUiIsReportedPerPointer) {
  int clicks = 0;
  Button* b = MakeButton("Play", canvas, {200, 100}, {0, 0}, &clicks);
  EventSystem::InjectPointerMove(Centre(b->gameObject()));
  EXPECT_TRUE(EventSystem::Get().IsPointerOverGameObject(-1));
  EventSystem::InjectPointerMove({1, 1});
  EXPECT_FALSE(EventSystem::Get().IsPointerOverGameObject(-1));
}

}  // namespace
