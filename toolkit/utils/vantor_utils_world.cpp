/*
 * Builds sprites, buttons and texts as objects in the active scene, with positions and scales
 * local to an optional parent. A button is a world sprite with a collider and a click component
 * added; updaters and popups start from CreateWorldText and hand a callback to
 * Vantor_FunctionUpdater, which keeps them going after the call returns. Those callbacks hold
 * references that can turn empty, since the object may be destroyed first. The canvas cache is the
 * one piece of state shared between calls.
 */
#include "toolkit/utils/vantor_utils.h"

// World texts and sprites, the canvas cache and the default font.

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/prefab.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/core/static_reset.h"
#include "engine/core/time.h"
#include "engine/graphics/font.h"
#include "engine/graphics/renderer.h"
#include "engine/graphics/text_mesh.h"
#include "engine/physics/box_collider.h"
#include "engine/ui/canvas.h"
#include "toolkit/utils/vantor_button_sprite.h"
#include "toolkit/utils/vantor_function_updater.h"

namespace Vantor::Utils {

namespace {

// The static sits inside a function so that it is constructed on first use, whatever the order in
// which other files' statics are set up.
engine::Ref<engine::Transform>& CachedCanvasTransform() {
  static engine::Ref<engine::Transform> cached;
  return cached;
}
// Empties the cache on a static reset, so the next GetCanvasTransform searches again instead of
// using a canvas from before it.
engine::StaticReset resetCanvas([] { CachedCanvasTransform() = nullptr; });

engine::GameObject& NewObject(const std::string& name, engine::Transform* parent) {
  return engine::Runtime::Current().activeScene().CreateGameObject(name, parent);
}

// An all-zero quaternion (a default-made rotation value) stands for no rotation.
engine::Quaternion Usable(engine::Quaternion q) {
  const float s = q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w;
  // Normalizing divides by the length, so a length near zero must not get through. The test is
  // written as a negated greater-than because NaN fails every comparison and so lands here too;
  // the second test catches infinity.
  if (!(s > 1e-12f) || !std::isfinite(s)) return engine::Quaternion::identity();
  return q.normalized();
}

}  // namespace

// A lower y gives a higher order, so things further down are drawn in front. The fraction is cut
// before the offset is added: base 5000, y 12.5 and offset 3 give 4987 + 3 = 4990. Objects less
// than one unit apart in y can therefore share an order.
int Vantor_Utils::GetSortingOrder(Vector3 position, int offset, int baseSortingOrder) {
  return static_cast<int>(static_cast<float>(baseSortingOrder) - position.y) + offset;
}

float Vantor_Utils::Lerp(float a, float b, float lerpTime) {
  return a + (b - a) * std::clamp(lerpTime, 0.0f, 1.0f);
}

Vantor_Utils::Vector3 Vantor_Utils::Lerp(Vector3 a, Vector3 b, float lerpTime) {
  return a + (b - a) * std::clamp(lerpTime, 0.0f, 1.0f);
}

engine::Transform* Vantor_Utils::GetCanvasTransform() {
  auto& cached = CachedCanvasTransform();
  // Empty covers both a canvas not yet found and one destroyed since. A failed search is not
  // remembered, so a canvas added later is still picked up, at the price of a search on each call
  // until then. Once found, the same canvas is kept even if others appear.
  if (!cached)
    if (auto* canvas = engine::Scene::FindObjectOfType<engine::Canvas>()) cached = &canvas->transform();
  return cached.get();
}

const engine::Font* Vantor_Utils::GetDefaultFont() { return engine::Font::Builtin("Arial.ttf"); }

engine::GameObject& Vantor_Utils::CreateWorldSprite(const std::string& name, const std::string& sprite,
                                                    Vector3 localPosition, Vector3 localScale,
                                                    int sortingOrder, Color color) {
  return CreateWorldSprite(nullptr, name, sprite, localPosition, localScale, sortingOrder, color);
}

engine::GameObject& Vantor_Utils::CreateWorldSprite(engine::Transform* parent, const std::string& name,
                                                    const std::string& sprite, Vector3 localPosition,
                                                    Vector3 localScale, int sortingOrder, Color color) {
  engine::GameObject& object = NewObject(name, parent);
  object.transform().SetLocalPosition(localPosition);
  object.transform().SetLocalScale(localScale);
  auto& renderer = object.AddComponent<engine::Renderer>();
  renderer.shape = engine::RendererShape::Quad;
  // A unit quad lets the local scale set the size directly: a scale of (2, 3, 1) shows a sprite 2
  // wide and 3 high.
  renderer.size = {1, 1, 0};
  renderer.sprite = sprite;
  renderer.sortingOrder = sortingOrder;
  renderer.color = color;
  return object;
}

Vantor_ButtonSprite& Vantor_Utils::CreateWorldSpriteButton(const std::string& name, const std::string& sprite,
                                                           Vector3 localPosition, Vector3 localScale,
                                                           int sortingOrder, Color color) {
  return CreateWorldSpriteButton(nullptr, name, sprite, localPosition, localScale, sortingOrder, color);
}

Vantor_ButtonSprite& Vantor_Utils::CreateWorldSpriteButton(engine::Transform* parent, const std::string& name,
                                                           const std::string& sprite, Vector3 localPosition,
                                                           Vector3 localScale, int sortingOrder,
                                                           Color color) {
  engine::GameObject& object =
      CreateWorldSprite(parent, name, sprite, localPosition, localScale, sortingOrder, color);
  // The engine has no 2D physics: a thin box in the sprite's plane takes the clicks.
  object.AddComponent<engine::BoxCollider>().SetSize({1, 1, 0.01f});
  return object.AddComponent<Vantor_ButtonSprite>();
}

engine::TextMesh& Vantor_Utils::CreateWorldText(const std::string& text, engine::Transform* parent,
                                                Vector3 localPosition, engine::Quaternion rot, int fontSize,
                                                std::optional<Color> color, engine::TextAnchor textAnchor,
                                                engine::TextAlignment textAlignment, int sortingOrder) {
  engine::GameObject& object = NewObject("World_Text", parent);
  object.transform().SetLocalPosition(localPosition);
  // Callers may pass a default-made rotation, so it goes through Usable first.
  object.transform().SetLocalRotation(Usable(rot));
  auto& mesh = object.AddComponent<engine::TextMesh>();
  mesh.anchor = textAnchor;
  mesh.alignment = textAlignment;
  mesh.text = text;
  mesh.fontStyle = engine::FontStyle::Bold;
  mesh.fontSize = fontSize;
  mesh.color = color.value_or(Color::white());
  mesh.font = GetDefaultFont();
  mesh.sortingOrder = sortingOrder;
  return mesh;
}

// Follows the same pattern as CreateUITextUpdater: one call of GetTextFunc for the first text,
// then one per update for as long as the text exists.
Vantor_Utils::Updater Vantor_Utils::CreateWorldTextUpdater(std::function<std::string()> GetTextFunc,
                                                           Vector3 localPosition, engine::Transform* parent) {
  engine::TextMesh& mesh = CreateWorldText(GetTextFunc ? GetTextFunc() : "", parent, localPosition);
  engine::Ref<engine::TextMesh> ref(&mesh);
  return Vantor_FunctionUpdater::Create(
      [ref, GetTextFunc] {
        if (!ref) return true;  // the text was destroyed: nothing left to refresh
        if (GetTextFunc) ref->text = GetTextFunc();
        return false;
      },
      "WorldTextUpdater");
}

void Vantor_Utils::CreateWorldTextPopup(const std::string& text, Vector3 localPosition,
                                        engine::Quaternion rot, int size, Color col, float time) {
  // With no end point given, the text rises ten units over the given time.
  CreateWorldTextPopup(nullptr, text, localPosition, rot, size, col, localPosition + Vector3{0, 10, 0}, time);
}

// Moves the text at constant speed and destroys it when the time is up. The caller gets no handle
// back; the updater carries the popup to its end alone.
void Vantor_Utils::CreateWorldTextPopup(engine::Transform* parent, const std::string& text,
                                        Vector3 localPosition, engine::Quaternion rot, int fontSize,
                                        Color color, Vector3 finalPopupPosition, float popupTime) {
  engine::TextMesh& mesh =
      CreateWorldText(text, parent, localPosition, rot, fontSize, color, engine::TextAnchor::LowerLeft,
                      engine::TextAlignment::Left, sortingOrderDefault);
  // A popup without a duration would move infinitely fast: it stays where it starts instead.
  const bool timed = popupTime > 0 && std::isfinite(popupTime);
  // Units per second: ten units in 2 seconds make a speed of 5. Zero, negative, NaN and infinite
  // times all count as untimed, which also keeps them out of the division.
  const Vector3 speed = timed ? (finalPopupPosition - localPosition) / popupTime : Vector3::zero();
  engine::Ref<engine::GameObject> object(&mesh.gameObject());
  // The countdown must survive from one update to the next, but a lambda's captured values are
  // const and each copy of it has its own. The shared pointer gives all copies one number they can
  // change.
  auto remaining = std::make_shared<float>(timed ? popupTime : 0.0f);
  Vantor_FunctionUpdater::Create(
      [object, speed, remaining] {
        // The popup can be destroyed early, for instance along with its parent; the updater then
        // ends without touching it.
        if (!object) return true;
        // The last step is cut to the time left, so the text ends on its final position.
        const float dt = std::min<float>(engine::Time::deltaTime, std::max(0.0f, *remaining));
        object->transform().SetPosition(object->transform().position() + speed * dt);
        *remaining -= engine::Time::deltaTime;
        // An untimed popup starts with 0 left, so it is removed at its first update.
        if (*remaining <= 0) {
          engine::Destroy(object.get());
          return true;
        }
        return false;
      },
      "WorldTextPopup");
}

}  // namespace Vantor::Utils
