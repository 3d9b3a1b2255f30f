/*
 * Turns a table of rows into interface objects under a canvas and indexes them by name. For each
 * row the build loop looks up the parent among the objects built so far, creates and places the
 * object, adds the components its widget kind needs, then sets a sprite or a corner radius. The
 * index holds plain pointers and does not keep the objects alive.
 */
#include "engine/ui/ui_table.h"

#include <algorithm>

#include "engine/core/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"

namespace engine {

GameObject& UiObjects::operator[](std::string_view name) const {
  auto it = objects_.find(name);
  if (it == objects_.end()) throw std::logic_error("no interface element '" + std::string(name) + "'");
  return *it->second;
}

// The radius follows the shorter side: a 300 by 100 button gets 22, and from about 128 units up
// the cap of 28 applies.
float UiCornerRadius(UiWidget widget, Vector2 size) {
  const float shorter = std::min(size.x, size.y);
  if (widget == UiWidget::Bar) return shorter / 2;
  if (widget == UiWidget::Label || widget == UiWidget::Slider) return 0;
  return std::min(28.0f, shorter * 0.22f);
}

namespace {

Image& AddImage(GameObject& object, Color color) {
  auto& image = object.AddComponent<Image>();
  image.color = color;
  return image;
}

// Must run after AddWidget, whose Image it looks for; a label has none and is left alone.
void Style(GameObject& object, const UiElement& row) {
  auto* image = object.GetComponent<Image>();
  if (!image) return;
  image->sprite = std::string(row.sprite);
  if (row.sprite.empty()) image->cornerRadius = UiCornerRadius(row.widget, row.size);
}

void AddWidget(GameObject& object, const UiElement& row) {
  switch (row.widget) {
    case UiWidget::Image:
      AddImage(object, row.color);
      break;
    case UiWidget::Panel:
      AddImage(object, row.color);
      object.AddComponent<CanvasGroup>();
      break;
    case UiWidget::Label: {
      auto& label = object.AddComponent<Text>();
      label.text = std::string(row.text);
      label.color = row.color;
      label.fontSize = row.fontSize;
      label.alignment = TextAnchor::MiddleCenter;
      break;
    }
    case UiWidget::Button:
      AddImage(object, row.color);
      object.AddComponent<Button>();
      break;
    case UiWidget::Bar: {
      auto& bar = AddImage(object, row.color);
      bar.fillMethod = FillMethod::Horizontal;
      bar.fillOrigin = 0;
      bar.fillAmount = 0;
      break;
    }
    case UiWidget::Slider: {
      AddImage(object, Color{0.15f, 0.15f, 0.15f, 1});
      auto& fillObject = object.scene().CreateGameObject(std::string(row.name) + "Fill", &object.transform());
      auto& fill = RectTransform::Of(fillObject);
      // Both x anchors start at 0 with no extra size, so the fill has no width until its right
      // anchor moves; the y anchors 0 and 1 span the track's height.
      fill.SetAnchors({0, 0}, {0, 1});
      fill.SetPivot({0, 0.5f});
      fill.SetSizeDelta({0, 0});
      fill.SetAnchoredPosition({0, 0});
      AddImage(fillObject, row.color).raycastTarget = false;
      auto& slider = object.AddComponent<Slider>();
      slider.fillRect = &fill;
      slider.interactable = false;  // shows progress; the player does not drag it
      break;
    }
  }
}

}  // namespace

UiObjects BuildUi(GameObject& canvas, std::span<const UiElement> table) {
  UiObjects built;
  for (const UiElement& row : table) {
    // Name and parent are checked before the row's object is created, so a bad row adds nothing,
    // though objects of earlier rows stay in the scene.
    if (built.objects_.count(row.name))
      throw std::logic_error("interface element '" + std::string(row.name) + "' repeated");
    GameObject& parent = row.parent.empty() ? canvas : built[row.parent];
    auto& object = canvas.scene().CreateGameObject(std::string(row.name), &parent.transform());
    auto& rect = RectTransform::Of(object);
    rect.SetAnchors(row.anchor, row.anchor);
    rect.SetPivot({0.5f, 0.5f});
    rect.SetSizeDelta(row.size);
    rect.SetAnchoredPosition(row.position);
    AddWidget(object, row);
    Style(object, row);
    built.objects_.emplace(std::string(row.name), &object);
  }
  return built;
}

}  // namespace engine
