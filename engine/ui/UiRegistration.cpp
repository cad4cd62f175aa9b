// The UI components under their authored names, with their field tables.
#include "engine/core/RegistryFields.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/InputField.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"

namespace Engine {
namespace {

template <class T>
void GraphicFields(Registry::Builder<T>& b) {
  b.Field("color", &Graphic::color).Field("raycastTarget", &Graphic::raycastTarget);
}

template <class T>
void SelectableFields(Registry::Builder<T>& b) {
  b.Field("interactable", &Selectable::interactable)
      .Field("transition", &Selectable::transition)
      .Field("targetGraphic", &Selectable::targetGraphic)
      .Field("colors", &Selectable::colors);
}

bool ReadSprite(Image& image, const nlohmann::json& j, LoadContext&) {
  if (j.is_null()) {
    image.sprite = nullptr;
    return true;
  }
  if (!j.is_string()) return false;
  image.sprite = Sprite::Load(j.get<std::string>());  // a missing file is logged there
  return true;
}

// Offsets depend on the anchors, pivot and size, which may come later in the file:
// they are applied once every field of the object is in.
std::function<bool(RectTransform&, const nlohmann::json&, LoadContext&)> DeferredOffset(bool min) {
  return [min](RectTransform& rt, const nlohmann::json& j, LoadContext& ctx) {
    Vector2 v;
    if (!ReadField(j, v, ctx)) return false;
    RectTransform* target = &rt;
    ctx.Defer(".", [target, v, min](GameObject*) {
      if (min) target->SetOffsetMin(v);
      else target->SetOffsetMax(v);
    });
    return true;
  };
}

}  // namespace

void RegisterUiTypes() {
  Registry::Register<RectTransform>("UI.RectTransform")
      .Field("anchorMin", &RectTransform::anchorMin)
      .Field("anchorMax", &RectTransform::anchorMax)
      .Field("pivot", &RectTransform::pivot)
      .Field("sizeDelta", &RectTransform::sizeDelta)
      .Field("anchoredPosition", &RectTransform::anchoredPosition)
      .Custom("offsetMin", DeferredOffset(true))
      .Custom("offsetMax", DeferredOffset(false));

  Registry::Register<Canvas>("UI.Canvas")
      .Field("renderMode", &Canvas::renderMode)
      .Field("sortingOrder", &Canvas::sortingOrder)
      .Field("overrideSorting", &Canvas::overrideSorting)
      .Field("planeDistance", &Canvas::planeDistance)
      .Field("scaleFactor", &Canvas::scaleFactor);
  Registry::Register<CanvasScaler>("UI.CanvasScaler")
      .Field("uiScaleMode", &CanvasScaler::uiScaleMode)
      .Field("referenceResolution", &CanvasScaler::referenceResolution)
      .Field("screenMatchMode", &CanvasScaler::screenMatchMode)
      .Field("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight)
      .Field("scaleFactor", &CanvasScaler::scaleFactor)
      .Field("referencePixelsPerUnit", &CanvasScaler::referencePixelsPerUnit);
  Registry::Register<CanvasGroup>("UI.CanvasGroup")
      .Field("alpha", &CanvasGroup::alpha)
      .Field("interactable", &CanvasGroup::interactable)
      .Field("blocksRaycasts", &CanvasGroup::blocksRaycasts)
      .Field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
  Registry::Register<RectMask2D>("UI.RectMask2D");
  Registry::Register<Mask>("UI.Mask").Field("showMaskGraphic", &Mask::showMaskGraphic);

  auto image = Registry::Register<Image>("UI.Image");
  GraphicFields(image);
  image
      .Custom("sprite", ReadSprite)
      // "type" names the component in a scene file, so the image's own type is
      // authored as "imageType".
      .Field("imageType", &Image::type)
      .Field("preserveAspect", &Image::preserveAspect)
      .Field("fillCenter", &Image::fillCenter)
      .Field("fillMethod", &Image::fillMethod)
      .Field("fillAmount", &Image::fillAmount)
      .Field("fillOrigin", &Image::fillOrigin)
      .Field("fillClockwise", &Image::fillClockwise)
      .Method("SetNativeSize", &Image::SetNativeSize);

  auto text = Registry::Register<Text>("UI.Text");
  GraphicFields(text);
  text.Field("text", &Text::text)
      .Field("fontSize", &Text::fontSize)
      .Field("alignment", &Text::alignment)
      .Field("richText", &Text::richText)
      .Field("lineSpacing", &Text::lineSpacing)
      .Field("horizontalOverflow", &Text::horizontalOverflow)
      .Field("verticalOverflow", &Text::verticalOverflow);

  auto button = Registry::Register<Button>("UI.Button");
  SelectableFields(button);
  button.Field("onClick", &Button::onClickCalls).Method("Press", &Button::Press);

  auto toggle = Registry::Register<Toggle>("UI.Toggle");
  SelectableFields(toggle);
  toggle.Field("graphic", &Toggle::graphic)
      .Custom("isOn", [](Toggle& t, const nlohmann::json& j, LoadContext& ctx) { return ReadField(j, t.isOn_, ctx); })
      .Field("onValueChanged", &Toggle::onValueChangedCalls);

  auto slider = Registry::Register<Slider>("UI.Slider");
  SelectableFields(slider);
  slider.Field("fillRect", &Slider::fillRect)
      .Field("handleRect", &Slider::handleRect)
      .Field("direction", &Slider::direction)
      .Field("minValue", &Slider::minValue)
      .Field("maxValue", &Slider::maxValue)
      .Field("wholeNumbers", &Slider::wholeNumbers)
      .Custom("value", [](Slider& s, const nlohmann::json& j, LoadContext& ctx) { return ReadField(j, s.value_, ctx); })
      .Field("onValueChanged", &Slider::onValueChangedCalls);

  auto scrollbar = Registry::Register<Scrollbar>("UI.Scrollbar");
  SelectableFields(scrollbar);
  scrollbar.Field("handleRect", &Scrollbar::handleRect)
      .Field("direction", &Scrollbar::direction)
      .Custom("value",
              [](Scrollbar& s, const nlohmann::json& j, LoadContext& ctx) { return ReadField(j, s.value_, ctx); })
      .Custom("size",
              [](Scrollbar& s, const nlohmann::json& j, LoadContext& ctx) { return ReadField(j, s.size_, ctx); });

  auto input = Registry::Register<InputField>("UI.InputField");
  SelectableFields(input);
  input.Field("textComponent", &InputField::textComponent)
      .Field("placeholder", &InputField::placeholder)
      .Field("characterLimit", &InputField::characterLimit)
      .Field("contentType", &InputField::contentType)
      .Custom("text",
              [](InputField& f, const nlohmann::json& j, LoadContext&) {
                if (!j.is_string()) return false;
                f.SetTextWithoutNotify(j.get<std::string>());
                return true;
              })
      .Field("onValueChanged", &InputField::onValueChangedCalls)
      .Field("onEndEdit", &InputField::onEndEditCalls)
      .Method("ActivateInputField", &InputField::ActivateInputField)
      .Method("DeactivateInputField", &InputField::DeactivateInputField);

  Registry::Register<ScrollRect>("UI.ScrollRect")
      .Field("content", &ScrollRect::content)
      .Field("viewport", &ScrollRect::viewport)
      .Field("horizontal", &ScrollRect::horizontal)
      .Field("vertical", &ScrollRect::vertical)
      .Field("movementType", &ScrollRect::movementType)
      .Field("elasticity", &ScrollRect::elasticity)
      .Field("inertia", &ScrollRect::inertia)
      .Field("decelerationRate", &ScrollRect::decelerationRate)
      .Field("scrollSensitivity", &ScrollRect::scrollSensitivity)
      .Field("horizontalScrollbar", &ScrollRect::horizontalScrollbar)
      .Field("verticalScrollbar", &ScrollRect::verticalScrollbar);

  Registry::Register<GridLayoutGroup>("UI.GridLayoutGroup")
      .Field("padding", &LayoutGroup::padding)
      .Field("childAlignment", &LayoutGroup::childAlignment)
      .Field("cellSize", &GridLayoutGroup::cellSize)
      .Field("spacing", &GridLayoutGroup::spacing)
      .Field("startCorner", &GridLayoutGroup::startCorner)
      .Field("startAxis", &GridLayoutGroup::startAxis)
      .Field("constraint", &GridLayoutGroup::constraint)
      .Field("constraintCount", &GridLayoutGroup::constraintCount);
  auto linear = [](auto b) {
    b.Field("padding", &LayoutGroup::padding)
        .Field("childAlignment", &LayoutGroup::childAlignment)
        .Field("spacing", &LinearLayoutGroup::spacing)
        .Field("childControlWidth", &LinearLayoutGroup::childControlWidth)
        .Field("childControlHeight", &LinearLayoutGroup::childControlHeight)
        .Field("childForceExpandWidth", &LinearLayoutGroup::childForceExpandWidth)
        .Field("childForceExpandHeight", &LinearLayoutGroup::childForceExpandHeight);
  };
  linear(Registry::Register<VerticalLayoutGroup>("UI.VerticalLayoutGroup"));
  linear(Registry::Register<HorizontalLayoutGroup>("UI.HorizontalLayoutGroup"));
  Registry::Register<ContentSizeFitter>("UI.ContentSizeFitter")
      .Field("horizontalFit", &ContentSizeFitter::horizontalFit)
      .Field("verticalFit", &ContentSizeFitter::verticalFit);
  Registry::Register<LayoutElement>("UI.LayoutElement")
      .Field("ignoreLayout", &LayoutElement::ignoreLayout)
      .Field("minWidth", &LayoutElement::minWidth)
      .Field("minHeight", &LayoutElement::minHeight)
      .Field("preferredWidth", &LayoutElement::preferredWidth)
      .Field("preferredHeight", &LayoutElement::preferredHeight)
      .Field("flexibleWidth", &LayoutElement::flexibleWidth)
      .Field("flexibleHeight", &LayoutElement::flexibleHeight);
}

}  // namespace Engine
