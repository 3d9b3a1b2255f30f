/*
 * Builds interface objects in the active scene, each under the given parent or, failing that,
 * under the canvas. The text and sprite overloads fill in missing arguments and end in one full
 * version each, which gets its object from NewUiObject and then adds the visible component.
 * CreateUITextUpdater puts a repeating refresh on top of such a text. The pointer test stands
 * alone and creates nothing.
 */
#include "toolkit/utils/vantor_utils.h"

// Interface texts and sprites, and whether the pointer is over the interface.

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "toolkit/utils/vantor_function_updater.h"

namespace Vantor::Utils {

namespace {

// A null parent means the canvas. Without a canvas the object is still created, with no parent, so
// callers can rely on getting a reference.
engine::GameObject& NewUiObject(const std::string& name, engine::Transform* parent) {
  if (!parent) parent = Vantor_Utils::GetCanvasTransform();
  if (!parent)
    engine::Debug::LogWarning("Vantor_Utils: no canvas in the scene; '" + name + "' is made but not shown");
  auto& object = engine::Runtime::Current().activeScene().CreateGameObject(name, parent);
  engine::RectTransform::Of(object);
  return object;
}

}  // namespace

// GetTextFunc runs once at creation, so the text is right from the start, and again at each
// update. The updater holds its own copy, so whatever the function captures by reference must live
// as long as the text does. An empty function is allowed and leaves the text blank.
Vantor_Utils::Updater Vantor_Utils::CreateUITextUpdater(std::function<std::string()> GetTextFunc,
                                                        Vector2 anchoredPosition) {
  engine::Text& text = DrawTextUI(GetTextFunc ? GetTextFunc() : "", anchoredPosition, 20, GetDefaultFont());
  engine::Ref<engine::Text> ref(&text);
  return Vantor_FunctionUpdater::Create(
      [ref, GetTextFunc] {
        // The text may be destroyed before its updater, so the reference is tested before each
        // use; true reports that nothing is left to refresh.
        if (!ref) return true;
        if (GetTextFunc) ref->text = GetTextFunc();
        return false;
      },
      "UITextUpdater");
}

engine::Text& Vantor_Utils::DrawTextUI(const std::string& textString, Vector2 anchoredPosition, int fontSize,
                                       const engine::Font* font) {
  return DrawTextUI(textString, nullptr, anchoredPosition, fontSize, font);
}

engine::Text& Vantor_Utils::DrawTextUI(const std::string& textString, engine::Transform* parent,
                                       Vector2 anchoredPosition, int fontSize, const engine::Font* font) {
  engine::GameObject& object = NewUiObject("Text", parent);
  auto& rect = engine::RectTransform::Of(object);
  object.transform().SetLocalPosition(Vector3zero);
  object.transform().SetLocalScale(Vector3one);
  rect.SetSizeDelta({0, 0});
  // Set after the local position was zeroed, so that the reset cannot undo the placement.
  rect.SetAnchoredPosition(anchoredPosition);
  auto& text = object.AddComponent<engine::Text>();
  text.text = textString;
  // Interface texts never wrap or cut, so a zero-sized rect shows the whole line.
  text.alignment = engine::TextAnchor::MiddleLeft;
  // A null font is a valid argument and selects the default one.
  text.font = font ? font : GetDefaultFont();
  text.fontSize = fontSize;
  return text;
}

engine::GameObject& Vantor_Utils::DrawSprite(Color color, engine::Transform* parent, Vector2 pos,
                                             Vector2 size, const std::string& name) {
  return DrawSprite("", color, parent, pos, size, name);
}

engine::GameObject& Vantor_Utils::DrawSprite(const std::string& sprite, engine::Transform* parent,
                                             Vector2 pos, Vector2 size, const std::string& name) {
  return DrawSprite(sprite, Color::white(), parent, pos, size, name);
}

// The other two overloads end here. Unlike DrawTextUI, this leaves the local position and scale as
// creation gave them and sets only size and anchored position.
engine::GameObject& Vantor_Utils::DrawSprite(const std::string& sprite, Color color,
                                             engine::Transform* parent, Vector2 pos, Vector2 size,
                                             const std::string& name) {
  engine::GameObject& object = NewUiObject(name.empty() ? "Sprite" : name, parent);
  auto& rect = engine::RectTransform::Of(object);
  rect.SetSizeDelta(size);
  rect.SetAnchoredPosition(pos);
  auto& image = object.AddComponent<engine::Image>();
  image.sprite = sprite;
  image.color = color;
  return object;
}

bool Vantor_Utils::IsPointerOverUI() {
  auto& events = engine::EventSystem::current();
  // The raycast runs only when the event system's own answer is no; a single hit under the mouse
  // is then enough.
  if (events.IsPointerOverGameObject()) return true;
  return !events.RaycastAll(engine::Input::mousePosition()).empty();
}

}  // namespace Vantor::Utils
