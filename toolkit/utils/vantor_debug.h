#pragma once

// The toolkit's debugging facade: world and interface texts, popups, key actions, flying debug
// lines and quick buttons, all on the toolkit's utilities.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/graphics/color.h"
#include "engine/graphics/text_anchor.h"
#include "engine/input/key_code.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"

namespace engine {
class GameObject;
class TextMesh;
class Transform;
}  // namespace engine

namespace Vantor {

namespace Utils {
class Vantor_FunctionUpdater;
}

class Vantor_Debug {
 public:
  using Vector2 = engine::Vector2;
  using Vector3 = engine::Vector3;
  using Color = engine::Color;
  using Updater = std::shared_ptr<Utils::Vantor_FunctionUpdater>;

  // A world text (Vantor_Utils::CreateWorldText); no colour means white.
  static engine::TextMesh& Text(const std::string& text, Vector3 localPosition = {},
                                engine::Quaternion rot = engine::Quaternion{0, 0, 0, 0},
                                engine::Transform* parent = nullptr, int fontSize = 40,
                                std::optional<Color> color = std::nullopt,
                                engine::TextAnchor textAnchor = engine::TextAnchor::UpperLeft,
                                engine::TextAlignment textAlignment = engine::TextAlignment::Left,
                                int sortingOrder = 5000);
  // A text that rises 10 units in time seconds (the short popup).
  static void TextPopup(const std::string& text, Vector3 position, engine::Quaternion rot, int size,
                        Color col, float time);
  // A popup of font size 40 at the pointer's world position.
  static void TextPopupMouse(const std::string& text, Color col, engine::Quaternion rot, float time);
  static Updater TextUpdater(std::function<std::string()> GetTextFunc, Vector3 localPosition,
                             engine::Transform* parent = nullptr);
  static Updater TextUpdaterUI(std::function<std::string()> GetTextFunc, Vector2 anchoredPosition);
  // An empty object that follows the pointer's world position plus positionOffset every frame,
  // carrying a world text updater at its origin. Returns the follower's updater.
  static Updater MouseTextUpdater(std::function<std::string()> GetTextFunc, Vector3 positionOffset);
  static Updater KeyCodeAction(engine::KeyCode keyCode, std::function<void()> onKeyDown);
  // A line projectileSize long that flies from `from` toward `to` at speed units per second,
  // drawn as a debug line every frame, and ends once it has passed `to`. Nothing flies (and
  // nullptr comes back) when from equals to.
  static Updater DebugProjectile(Vector3 from, Vector3 to, float speed, float projectileSize);
  // A clickable world sprite with a text label of fontSize, paddingX / paddingY font units of
  // space around it (a font unit is 0.01 world units, as for world texts); ClickFunc on click.
  static engine::GameObject& Button(engine::Transform* parent, Vector3 localPosition, engine::Quaternion rot,
                                    const std::string& text, std::function<void()> ClickFunc,
                                    int fontSize = 30, float paddingX = 5, float paddingY = 5);
  // A clickable interface sprite with a text label on the cached canvas; ClickFunc on click.
  static engine::GameObject& ButtonUI(Vector2 anchoredPosition, const std::string& text,
                                      std::function<void()> ClickFunc);
};

}  // namespace Vantor
