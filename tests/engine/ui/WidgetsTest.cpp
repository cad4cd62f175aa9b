/*
 * Drives buttons, sliders, input fields, toggles and layout groups the way a player or a scene
 * file would, and checks what they report and where they end up. Input tests build a widget,
 * inject pointer events at screen positions and then read the widget's value, its callbacks or the
 * graphics it controls. Layout tests place children, run UpdateLayout and compare screen rects.
 * Where a state is picked up by the frame update, the test runs a frame before looking. One test
 * loads its whole tree from JSON, with events bound to methods by name.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/RegistryFields.h"
#include "engine/core/Runtime.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/InputField.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "tests/engine/ui/UiTestScene.h"

using namespace Engine;

namespace {

// Target for the events in the scene file. It just records what was called and with which value,
// so the test can read it afterwards.
class Menu : public Behaviour {
 public:
  int starts = 0, level = 0;
  std::string name;
  void StartGame() { ++starts; }
  void SetLevel(int l) { level = l; }
};

// Makes Menu usable by name from a scene file. The entry is registered with two methods, then
// copied out, given a third that takes text, and added again under the same type name.
void RegisterMenu() {
  Registry::Register<Menu>("Test.Menu").Method("StartGame", &Menu::StartGame).Method("SetLevel", &Menu::SetLevel);
  // A method taking text, as the game's name entry has.
  TypeEntry entry = *Registry::Find("Test.Menu");
  // The cast relies on this entry being used for Menu components alone.
  entry.methods.push_back({"SetName", [](Component& c, const std::string& s) { static_cast<Menu&>(c).name = s; }});
  Registry::Add(std::move(entry));
}

class WidgetsTest : public UiTest::UiTestBase {
 protected:
  void SetUp() override {
    UiTestBase::SetUp();
    // Has to run before a test loads a scene that mentions Test.Menu.
    RegisterMenu();
  }
};

TEST_F(WidgetsTest, AuthoredClickCallsTheNamedMethodsOfTheTarget) {
  // The click event lists three calls: one without an argument, one with a fixed argument written
  // as text, and one to a method that does not exist. The end-edit event is marked dynamic, so it
  // passes the field's current text in place of a fixed argument.
  WriteAsset("scenes/Menu.json", R"({"name":"Menu","objects":[
    {"name":"Manager","components":[{"type":"Test.Menu"}]},
    {"name":"Canvas","components":[{"type":"UI.RectTransform"},{"type":"UI.Canvas"},
                                   {"type":"UI.CanvasScaler","matchWidthOrHeight":0}],
     "children":[
      {"name":"Start","components":[
        {"type":"UI.RectTransform","anchorMin":[0.5,0],"anchorMax":[0.5,0],"pivot":[0.5,0],
         "sizeDelta":[500,160],"anchoredPosition":[0,200]},
        {"type":"UI.Image","color":"#FFCC00"},
        {"type":"UI.Button","onClick":[
          {"target":{"ref":"/Manager"},"method":"StartGame"},
          {"target":{"ref":"/Manager"},"method":"SetLevel","argument":"3"},
          {"target":{"ref":"/Manager"},"method":"NoSuchMethod"}]}],
       "children":[{"name":"Label","components":[
        {"type":"UI.RectTransform","anchorMin":[0,0],"anchorMax":[1,1],"offsetMin":[20,10],"offsetMax":[-20,-10]},
        {"type":"UI.Text","text":"开始","fontSize":60,"alignment":4,"raycastTarget":false}]}]},
      {"name":"Name","components":[
        {"type":"UI.RectTransform","anchorMin":[0.5,0.5],"anchorMax":[0.5,0.5],"sizeDelta":[600,100]},
        {"type":"UI.Image"},
        {"type":"UI.InputField","characterLimit":8,"text":"Player",
         "onEndEdit":[{"target":{"ref":"/Manager"},"method":"SetName","dynamic":true}]}]}]}]})");
  SceneManager::SetBuildList({{"Menu", "scenes/Menu.json"}});
  SceneManager::LoadScene("Menu");
  // One frame is run after the load so the scene is active and its objects can be looked up by
  // path.
  rt().Frame(1.0f / 60);
  ASSERT_EQ(SceneManager::GetActiveScene()->name(), "Menu");
  auto* menu = Runtime::Find("Manager")->GetComponent<Menu>();
  GameObject* start = Runtime::Find("Canvas/Start");
  ASSERT_NE(start, nullptr);

  // Offsets were applied after the anchors and the pivot, whatever their order in the file.
  Rect label = Runtime::Find("Canvas/Start/Label")->GetComponent<RectTransform>()->rect();
  // The label is stretched over the 500x160 button, so offsets of 20 and -20 leave 460 across, and
  // 10 and -10 leave 140 up.
  EXPECT_NEAR(label.width, 500 - 40, 1e-3f);
  EXPECT_NEAR(label.height, 160 - 20, 1e-3f);

  EventSystem::InjectClick(Centre(start));
  EXPECT_EQ(menu->starts, 1);
  // The argument is the string "3" in the file and must arrive as an int.
  EXPECT_EQ(menu->level, 3);
  // An unknown method name is reported in the log, and the two calls before it still count.
  EXPECT_TRUE(log.Contains("NoSuchMethod"));

  // The input field passes its text to a method when editing ends.
  GameObject* name = Runtime::Find("Canvas/Name");
  auto* field = name->GetComponent<InputField>();
  EXPECT_EQ(field->text(), "Player");
  EventSystem::InjectClick(Centre(name));
  ASSERT_TRUE(field->isFocused());
  // Typing appends to the text already there: "Player" and "Ace" would make nine characters, one
  // over the limit.
  field->AppendText("Ace");
  EventSystem::InjectClick(Centre(start));  // a press elsewhere ends editing
  EXPECT_FALSE(field->isFocused());
  EXPECT_EQ(menu->name, "PlayerAc") << "cut at 8 characters";
  // The press that ended the editing is also a full click on the button, so the count goes from 1
  // to 2.
  EXPECT_EQ(menu->starts, 2);
}

// Covers a press on the track, a drag past its end, a drag that starts on the handle, whole
// numbers and the disabled state. At 1080x1920 one canvas unit is one pixel, so the track is 600
// pixels long.
TEST_F(WidgetsTest, SliderFollowsPressesAndDragsAlongItsTrack) {
  GameObject* canvas = MakeCanvas("Canvas");
  SetScreen(1080, 1920);
  GameObject* sliderGo = MakeRect("Volume", canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {600, 60});
  AddImage(sliderGo);
  GameObject* fill = MakeRect("Fill", sliderGo, {0, 0}, {1, 1}, {0, 0});
  AddImage(fill);
  GameObject* area = MakeRect("HandleArea", sliderGo, {0, 0}, {1, 1}, {0, 0});
  // Anchored to a vertical line at the left of its area: 40 wide and as tall as the area. The
  // slider moves it by changing the anchors' x.
  GameObject* handle = MakeRect("Handle", area, {0, 0}, {0, 1}, {40, 0});
  AddImage(handle);
  auto* slider = sliderGo->AddComponent<Slider>();
  slider->fillRect = fill->GetComponent<RectTransform>();
  slider->handleRect = handle->GetComponent<RectTransform>();
  slider->maxValue = 10;
  int changes = 0;
  float last = -1;
  slider->onValueChanged.Subscribe([&](float v) {
    ++changes;
    last = v;
  });
  Rect track = sliderGo->GetComponent<RectTransform>()->screenRect();
  float y = track.center().y;

  // A quarter of the way along a range from 0 to 10 is 2.5. The same last argument, 4, is given to
  // the down, move and up calls so that they belong to one drag.
  EventSystem::InjectPointerDown({track.x + track.width * 0.25f, y}, 4);
  EXPECT_NEAR(slider->value(), 2.5f, 1e-3f);
  EventSystem::InjectPointerMove({track.x + track.width * 0.75f, y}, 4);
  EXPECT_NEAR(slider->value(), 7.5f, 1e-3f);
  EventSystem::InjectPointerMove({track.xMax() + 200, y}, 4);  // past the end: clamped
  EXPECT_FLOAT_EQ(slider->value(), 10);
  EventSystem::InjectPointerUp({track.xMax() + 200, y}, 4);
  // The press, the first move and the clamped move each changed the value; the release at the same
  // point must not add a fourth.
  EXPECT_EQ(changes, 3);
  EXPECT_FLOAT_EQ(last, 10);
  // The fill shows the value through its right anchor, which is 1 at the maximum.
  EXPECT_FLOAT_EQ(fill->GetComponent<RectTransform>()->anchorMax.x, 1);

  slider->SetValue(5);
  // Value 5 of 10 is half the track, and the handle must follow a value set from code too.
  EXPECT_FLOAT_EQ(handle->GetComponent<RectTransform>()->anchorMin.x, 0.5f);
  // Grabbing the handle off its centre keeps the grab offset: no jump on press.
  Vector2 onHandle = Centre(handle) + Vector2{12, 0};
  EventSystem::InjectPointerDown(onHandle, 4);
  EXPECT_FLOAT_EQ(slider->value(), 5);
  EventSystem::InjectPointerMove(onHandle + Vector2{60, 0}, 4);
  EventSystem::InjectPointerUp(onHandle + Vector2{60, 0}, 4);
  // The drag counts from the grab point: 60 of 600 pixels is a tenth of the range, so 5 becomes 6.
  EXPECT_NEAR(slider->value(), 5 + 60.0f / 600.0f * 10, 1e-3f);

  slider->wholeNumbers = true;
  slider->SetValue(3.4f);
  EXPECT_FLOAT_EQ(slider->value(), 3);
  slider->interactable = false;
  // On an enabled slider this click would give 9, so a value still at 3 shows that the press was
  // ignored.
  EventSystem::InjectClick({track.x + track.width * 0.9f, y}, 4);
  EXPECT_FLOAT_EQ(slider->value(), 3);
}

// Follows one editing session from the focusing click through composition, typing and deleting to
// a press outside, with both callbacks recorded in order.
TEST_F(WidgetsTest, InputFieldTakesTypedTextUpToItsLimitAndEndsEditingElsewhere) {
  GameObject* canvas = MakeCanvas("Canvas");
  GameObject* fieldGo = MakeRect("Nick", canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {600, 100});
  AddImage(fieldGo);
  GameObject* labelGo = MakeRect("Text", fieldGo, {0, 0}, {1, 1}, {0, 0});
  auto* label = labelGo->AddComponent<Text>();
  GameObject* placeholderGo = MakeRect("Placeholder", fieldGo, {0, 0}, {1, 1}, {0, 0});
  auto* placeholder = placeholderGo->AddComponent<Text>();
  placeholder->text = "大侠请留名";
  auto* field = fieldGo->AddComponent<InputField>();
  field->textComponent = label;
  field->placeholder = placeholder;
  field->characterLimit = 4;
  std::vector<std::string> changes, ends;
  field->onValueChanged.Subscribe([&](const std::string& s) { changes.push_back(s); });
  field->onEndEdit.Subscribe([&](const std::string& s) { ends.push_back(s); });

  EventSystem::InjectClick(Centre(fieldGo));
  ASSERT_TRUE(field->isFocused());
  EXPECT_EQ(InputField::Focused(), field);
  EXPECT_EQ(EventSystem::Get().currentSelectedGameObject(), fieldGo);

  // Text still being composed shows in the label and hides the placeholder, but it is not yet part
  // of the field's value.
  field->SetComposition("ni");
  EXPECT_EQ(label->text, "ni");
  EXPECT_FALSE(placeholder->enabled());
  // Five characters are cut to four. The result is 8 bytes long, so a limit counted in bytes would
  // have cut much earlier.
  field->AppendText("你好abc");  // the IME commits; the limit cuts by characters, not bytes
  EXPECT_EQ(field->text(), "你好ab");
  EXPECT_EQ(label->text, "你好ab");
  field->Backspace();
  EXPECT_EQ(field->text(), "你好a");
  // Two more calls remove the "a" and then a Chinese character of three bytes as one unit.
  field->Backspace();
  field->Backspace();
  EXPECT_EQ(field->text(), "你");
  // 0x01 is a control character and 0xFF can never occur in valid UTF-8, so just the "!" is added.
  field->AppendText("\x01\xff!");  // control and broken bytes are dropped
  EXPECT_EQ(field->text(), "你!");
  // One entry for each edit, holding the text after it. The composition step is absent, and the
  // over-long input is reported already cut.
  EXPECT_EQ(changes, (std::vector<std::string>{"你好ab", "你好a", "你好", "你", "你!"}));

  // The field covers 300x50 pixels around the centre of the 540x960 screen, so (5, 5) is well
  // outside it.
  EventSystem::InjectClick({5, 5});  // a press on nothing still ends editing
  EXPECT_FALSE(field->isFocused());
  EXPECT_EQ(InputField::Focused(), nullptr);
  EXPECT_EQ(ends, (std::vector<std::string>{"你!"}));
  // Empties the field without calling the subscribers; the placeholder is checked after a frame
  // has run.
  field->SetTextWithoutNotify("");
  rt().Frame(1.0f / 60);
  EXPECT_TRUE(placeholder->enabled());
}

TEST_F(WidgetsTest, ToggleFlipsOnClickAndShowsItsMark) {
  GameObject* canvas = MakeCanvas("Canvas");
  GameObject* go = MakeRect("Sound", canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 100});
  AddImage(go);
  // The mark fills the whole toggle, so the click point at the centre lies over both of them.
  GameObject* mark = MakeRect("Check", go, {0, 0}, {1, 1}, {0, 0});
  Image* check = AddImage(mark);
  auto* toggle = go->AddComponent<Toggle>();
  toggle->graphic = check;
  std::vector<bool> values;
  toggle->onValueChanged.Subscribe([&](bool v) { values.push_back(v); });
  EventSystem::InjectClick(Centre(go));
  // A toggle starts switched on, so the first click turns it off and hides the mark.
  EXPECT_FALSE(toggle->isOn());
  EXPECT_FALSE(check->enabled());
  EventSystem::InjectClick(Centre(go));
  EXPECT_TRUE(toggle->isOn());
  EXPECT_EQ(values, (std::vector<bool>{false, true}));
}

TEST_F(WidgetsTest, ButtonTintFollowsPressAndDisabledState) {
  GameObject* canvas = MakeCanvas("Canvas");
  GameObject* go = MakeRect("Play", canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {200, 100});
  Image* img = AddImage(go, Color(1, 0, 0, 1));
  auto* button = go->AddComponent<Button>();
  // The pointer is held down, since releasing it would end the pressed state before the tint is
  // read.
  EventSystem::InjectPointerDown(Centre(go), 9);
  // The state colour is kept in tint(), apart from the image's own colour, so pressing the button
  // does not overwrite what the game chose.
  EXPECT_EQ(img->tint(), button->colors.pressedColor);
  EXPECT_EQ(img->color, Color(1, 0, 0, 1)) << "the game's own colour stays";
  EventSystem::InjectPointerUp(Centre(go), 9);
  button->interactable = false;
  // interactable is a plain field, so the disabled tint is looked for after a frame has run.
  rt().Frame(1.0f / 60);
  EXPECT_EQ(img->tint(), button->colors.disabledColor);
}

TEST_F(WidgetsTest, GridPlacesCellsInRowsAndTheFitterGrowsTheContent) {
  GameObject* canvas = MakeCanvas("Canvas");
  SetScreen(1080, 1920);
  // Pinned to the top of the canvas with the pivot on the top edge, so the content grows downwards
  // when the fitter changes its height from 100.
  GameObject* content = MakeRect("Content", canvas, {0, 1}, {1, 1}, {0, 100}, {}, {0.5f, 1});
  auto* grid = content->AddComponent<GridLayoutGroup>();
  grid->cellSize = {200, 200};
  grid->spacing = {20, 20};
  grid->padding = {10, 10, 10, 10};
  grid->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
  grid->constraintCount = 3;
  content->AddComponent<ContentSizeFitter>()->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
  std::vector<GameObject*> items;
  for (int i = 0; i < 7; ++i)
    items.push_back(MakeRect("Item" + std::to_string(i), content, {0.5f, 0.5f}, {0.5f, 0.5f}, {50, 50}));
  GameObject* hidden = MakeRect("Hidden", content, {0.5f, 0.5f}, {0.5f, 0.5f}, {50, 50});
  hidden->SetActive(false);
  // Layout is run by hand, as no frame is stepped in this test.
  UiSystem::Get().UpdateLayout();

  Rect c = content->GetComponent<RectTransform>()->screenRect();
  // Seven items in three columns need three rows: 600 for cells, 40 for the two gaps and 20 for
  // padding make 660. Even counted, the hidden eighth child would fit the third row, so the height
  // alone would not reveal it.
  EXPECT_NEAR(c.height, 10 + 3 * 200 + 2 * 20 + 10, 1e-3f) << "three rows; the inactive child takes no cell";
  Rect item4 = items[4]->GetComponent<RectTransform>()->screenRect();  // row 1, column 1
  // Item 4 is at row 4 / 3 = 1 and column 4 % 3 = 1, one cell and one gap (200 + 20) past the
  // padding.
  EXPECT_NEAR(item4.x - c.x, 10 + 220, 1e-3f);
  EXPECT_NEAR(c.yMax() - item4.yMax(), 10 + 220, 1e-3f);
  // The cell size replaces the item's own 50x50.
  EXPECT_NEAR(item4.width, 200, 1e-3f);
  Rect item6 = items[6]->GetComponent<RectTransform>()->screenRect();  // row 2, column 0
  EXPECT_NEAR(item6.x - c.x, 10, 1e-3f);
}

TEST_F(WidgetsTest, VerticalGroupStacksChildrenFromTheTopAndCanSizeThem) {
  GameObject* canvas = MakeCanvas("Canvas");
  SetScreen(1080, 1920);
  GameObject* list = MakeRect("List", canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {400, 1000});
  auto* group = list->AddComponent<VerticalLayoutGroup>();
  group->spacing = 10;
  // The order is left, right, top, bottom: the checks below find 20 above the first row and 5 + 5
  // taken from the width.
  group->padding = {5, 5, 20, 0};
  // With height neither controlled nor expanded, the rows keep the heights 100, 50 and 80 they
  // were made with.
  group->childControlHeight = false;
  group->childForceExpandHeight = false;
  std::vector<GameObject*> rows;
  for (float h : {100.0f, 50.0f, 80.0f}) rows.push_back(MakeRect("Row", list, {0.5f, 0.5f}, {0.5f, 0.5f}, {10, h}));
  UiSystem::Get().UpdateLayout();
  Rect l = list->GetComponent<RectTransform>()->screenRect();
  Rect r0 = rows[0]->GetComponent<RectTransform>()->screenRect();
  Rect r2 = rows[2]->GetComponent<RectTransform>()->screenRect();
  EXPECT_NEAR(l.yMax() - r0.yMax(), 20, 1e-3f);
  EXPECT_NEAR(r0.height, 100, 1e-3f);
  // The third row starts below the top padding, two rows and two gaps: 190 in all.
  EXPECT_NEAR(l.yMax() - r2.yMax(), 20 + 100 + 10 + 50 + 10, 1e-3f);
  EXPECT_NEAR(r0.width, 400 - 10, 1e-3f) << "width controlled and expanded to the inner width";

  group->childControlHeight = true;
  group->childForceExpandHeight = true;
  UiSystem::Get().UpdateLayout();
  // Controlled heights share the inner height (rows have no preferred size of their own).
  float inner = 1000 - 20 - 2 * 10;
  // Taking the top padding and two gaps from 1000 leaves 960, so each of the three rows gets 320
  // whatever its height was before.
  EXPECT_NEAR(rows[1]->GetComponent<RectTransform>()->screenRect().height, inner / 3, 1e-2f);
}

}  // namespace
