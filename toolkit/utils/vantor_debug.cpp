/*
 * Offers debugging aids: world and interface texts, popups, key actions, a flying line and
 * buttons. Most text and key functions only forward to Vantor_Utils, while the mouse text, the
 * projectile and the two buttons are assembled here. The per-frame work written here is a function
 * given to Vantor_FunctionUpdater, which returns false to go on and true once it is finished. Both
 * buttons are sized from an estimated text width and then get a centred label.
 */
#include "toolkit/utils/vantor_debug.h"

#include <memory>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/graphics/debug_lines.h"
#include "engine/graphics/renderer.h"
#include "engine/graphics/text_mesh.h"
#include "engine/physics/box_collider.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "toolkit/utils/vantor_button_sprite.h"
#include "toolkit/utils/vantor_function_updater.h"
#include "toolkit/utils/vantor_utils.h"

namespace Vantor {

using Utils::Vantor_FunctionUpdater;
using Utils::Vantor_Utils;

namespace {

// Width of a line of text in font units: the front-end's face averages 0.6 of the size per letter.
float TextWidth(const std::string& text, int fontSize) {
  // Five letters at size 40 give 0.6 * 40 * 5 = 120 font units. An empty text gives 0, which
  // leaves only the padding in the sizes computed from it.
  return 0.6f * static_cast<float>(fontSize) * static_cast<float>(text.size());
}

}  // namespace

engine::TextMesh& Vantor_Debug::Text(const std::string& text, Vector3 localPosition, engine::Quaternion rot,
                                     engine::Transform* parent, int fontSize, std::optional<Color> color,
                                     engine::TextAnchor textAnchor, engine::TextAlignment textAlignment,
                                     int sortingOrder) {
  return Vantor_Utils::CreateWorldText(text, parent, localPosition, rot, fontSize, color, textAnchor,
                                       textAlignment, sortingOrder);
}

void Vantor_Debug::TextPopup(const std::string& text, Vector3 position, engine::Quaternion rot, int size,
                             Color col, float time) {
  Vantor_Utils::CreateWorldTextPopup(text, position, rot, size, col, time);
}

// The mouse position is read once, at the call, so it sets where the popup starts and is not
// tracked afterwards. The font size is fixed at 40.
void Vantor_Debug::TextPopupMouse(const std::string& text, Color col, engine::Quaternion rot, float time) {
  Vantor_Utils::CreateWorldTextPopup(text, Vantor_Utils::GetMouseWorldPosition(), rot, 40, col, time);
}

Vantor_Debug::Updater Vantor_Debug::TextUpdater(std::function<std::string()> GetTextFunc,
                                                Vector3 localPosition, engine::Transform* parent) {
  return Vantor_Utils::CreateWorldTextUpdater(std::move(GetTextFunc), localPosition, parent);
}

Vantor_Debug::Updater Vantor_Debug::TextUpdaterUI(std::function<std::string()> GetTextFunc,
                                                  Vector2 anchoredPosition) {
  return Vantor_Utils::CreateUITextUpdater(std::move(GetTextFunc), anchoredPosition);
}

Vantor_Debug::Updater Vantor_Debug::MouseTextUpdater(std::function<std::string()> GetTextFunc,
                                                     Vector3 positionOffset) {
  // The text is made a child of this empty object with no offset, so moving the object carries the
  // text along. Two updaters result: one refreshes the text, and the returned one does the moving.
  auto& follower = engine::Runtime::Current().activeScene().CreateGameObject("MouseTextUpdater");
  engine::Ref<engine::GameObject> ref(&follower);
  Vantor_Utils::CreateWorldTextUpdater(std::move(GetTextFunc), Vector3{}, &follower.transform());
  return Vantor_FunctionUpdater::Create([ref, positionOffset] {
    // Once the follower object is gone there is nothing left to move, and returning true ends this
    // updater.
    if (!ref) return true;
    ref->transform().SetPosition(Vantor_Utils::GetMouseWorldPosition() + positionOffset);
    return false;
  });
}

Vantor_Debug::Updater Vantor_Debug::KeyCodeAction(engine::KeyCode keyCode, std::function<void()> onKeyDown) {
  return Vantor_Utils::CreateKeyCodeAction(keyCode, std::move(onKeyDown));
}

Vantor_Debug::Updater Vantor_Debug::DebugProjectile(Vector3 from, Vector3 to, float speed,
                                                    float projectileSize) {
  // Without a distance to fly there is nothing to pass: it would fly (standing still) forever.
  if (from == to) return nullptr;
  const Vector3 dir = (to - from).normalized();
  // The position has to survive from frame to frame. The lambda's captures are const and
  // std::function may copy them, so the point lives on the heap and all copies share it.
  auto point = std::make_shared<Vector3>(from);
  return Vantor_FunctionUpdater::Create([=] {
    Vector3& p = *point;
    // Drawn before the move, so the first line starts exactly at from.
    engine::DebugLines::Draw(p, p + dir * projectileSize);
    const float before = Vector3::Distance(p, to);
    p += dir * speed * engine::Time::deltaTime;
    // The flight ends when a step leaves the point farther from the goal than before, meaning it
    // has passed it. Starting 10 away with steps of 3, the distances run 10, 7, 4, 1, 2, and the
    // last one stops it. Testing for an exact arrival would miss, since steps rarely land on the
    // goal.
    return Vector3::Distance(p, to) > before;
  });
}

engine::GameObject& Vantor_Debug::Button(engine::Transform* parent, Vector3 localPosition,
                                         engine::Quaternion rot, const std::string& text,
                                         std::function<void()> ClickFunc, int fontSize, float paddingX,
                                         float paddingY) {
  constexpr float kFontUnit = 0.01f;  // world units per font unit, as for world texts
  // With four letters at size 30, paddingX 10 and paddingY 5, the width is (72 + 20) * 0.01 = 0.92
  // and the height (30 + 10) * 0.01 = 0.4 world units.
  const Vector3 size{(TextWidth(text, fontSize) + 2 * paddingX) * kFontUnit,
                     (static_cast<float>(fontSize) + 2 * paddingY) * kFontUnit, 1};
  auto& button = Vantor_Utils::CreateWorldSpriteButton(
      parent, "Button", "", localPosition, size, Vantor_Utils::sortingOrderDefault, {0.2f, 0.2f, 0.25f, 1});
  button.ClickFunc = std::move(ClickFunc);
  engine::GameObject& object = button.gameObject();
  // An all-zero quaternion has no length and cannot be normalised, so it counts as no rotation
  // given and the button keeps the one it was created with.
  if (rot.x != 0 || rot.y != 0 || rot.z != 0 || rot.w != 0)
    object.transform().SetLocalRotation(rot.normalized());
  // The label is a child at the button's centre, undoing the button's scale.
  engine::TextMesh& label = Vantor_Utils::CreateWorldText(
      text, &object.transform(), {0, 0, -0.01f}, engine::Quaternion::identity(), fontSize, Color::white(),
      engine::TextAnchor::MiddleCenter, engine::TextAlignment::Center, Vantor_Utils::sortingOrderDefault + 1);
  // A child inherits its parent's scale, which would stretch the letters. On a button 0.5 high, a
  // local scale of 2 brings the label back to 1.
  label.transform().SetLocalScale({1 / size.x, 1 / size.y, 1});
  return object;
}

engine::GameObject& Vantor_Debug::ButtonUI(Vector2 anchoredPosition, const std::string& text,
                                           std::function<void()> ClickFunc) {
  constexpr int kFontSize = 30;
  // Two letters at size 30 give 0.6 * 30 * 2 + 40 = 76 wide and 30 + 24 = 54 high.
  const Vector2 size{TextWidth(text, kFontSize) + 40, kFontSize + 24.0f};
  engine::GameObject& object =
      Vantor_Utils::DrawSprite(Color{0.2f, 0.2f, 0.25f, 0.9f}, nullptr, anchoredPosition, size, "ButtonUI");
  auto& button = object.AddComponent<engine::Button>();
  // The callback is moved into the subscription, which keeps it alive after this function returns.
  // An empty one leaves the button clickable without effect.
  button.onClick.Subscribe([fn = std::move(ClickFunc)] {
    if (fn) fn();
  });
  engine::Text& label = Vantor_Utils::DrawTextUI(text, &object.transform(), {0, 0}, kFontSize, nullptr);
  label.alignment = engine::TextAnchor::MiddleCenter;
  label.color = Color::white();
  auto& rect = engine::RectTransform::Of(label.gameObject());
  // The label's rectangle is made as large as the button, so its middle-centre alignment centres
  // the text within the whole button.
  rect.SetSizeDelta(size);
  return object;
}

}  // namespace Vantor
