#pragma once

// The toolkit's general-purpose statics: world and interface texts and sprites, screen and world
// conversions, colour and angle conversions, and mouse and key actions built on function
// updaters.
//
// Sections: constants; world texts and sprites; interface texts and sprites; parsing; pointer and
// camera conversions; colours; angles and directions; mouse, key and camera actions.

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
class Camera;
class GameObject;
class Text;
class TextMesh;
class Transform;
struct Font;
}  // namespace engine

namespace Vantor::Utils {

class Vantor_FunctionUpdater;
class Vantor_ButtonSprite;

class Vantor_Utils {
 public:
  using Vector2 = engine::Vector2;
  using Vector3 = engine::Vector3;
  using Color = engine::Color;
  using Updater = std::shared_ptr<Vantor_FunctionUpdater>;

  // --- Constants ---
  static constexpr Vector3 Vector3zero{0, 0, 0};
  static constexpr Vector3 Vector3one{1, 1, 1};
  static constexpr Vector3 Vector3yDown{0, -1, 0};
  static constexpr int sortingOrderDefault = 5000;

  // (int)(baseSortingOrder - position.y), truncated toward zero, plus offset: lower objects draw
  // over higher ones.
  static int GetSortingOrder(Vector3 position, int offset, int baseSortingOrder = sortingOrderDefault);
  // a + (b - a) x t with t clamped to [0, 1].
  static float Lerp(float a, float b, float lerpTime);
  static Vector3 Lerp(Vector3 a, Vector3 b, float lerpTime);

  // The first interface canvas of the scene (cached once found), or nullptr while there is none.
  static engine::Transform* GetCanvasTransform();
  // The engine's built-in "Arial.ttf".
  static const engine::Font* GetDefaultFont();

  // --- World texts and sprites ---

  // An object `name` with a flat sprite (a quad facing -z) at localPosition and localScale, with
  // the sprite, draw order and colour; under parent when given.
  static engine::GameObject& CreateWorldSprite(const std::string& name, const std::string& sprite,
                                               Vector3 localPosition, Vector3 localScale, int sortingOrder,
                                               Color color);
  static engine::GameObject& CreateWorldSprite(engine::Transform* parent, const std::string& name,
                                               const std::string& sprite, Vector3 localPosition,
                                               Vector3 localScale, int sortingOrder, Color color);
  // A world sprite as above that is clicked with the mouse: a thin box collider and the
  // toolkit's clickable-sprite component (its ClickFunc is left for the caller).
  static Vantor_ButtonSprite& CreateWorldSpriteButton(const std::string& name, const std::string& sprite,
                                                      Vector3 localPosition, Vector3 localScale,
                                                      int sortingOrder, Color color);
  static Vantor_ButtonSprite& CreateWorldSpriteButton(engine::Transform* parent, const std::string& name,
                                                      const std::string& sprite, Vector3 localPosition,
                                                      Vector3 localScale, int sortingOrder, Color color);

  // A world text "World_Text" in bold. An all-zero rotation counts as no rotation; no colour
  // means white.
  static engine::TextMesh& CreateWorldText(
      const std::string& text, engine::Transform* parent = nullptr, Vector3 localPosition = Vector3zero,
      engine::Quaternion rot = engine::Quaternion{0, 0, 0, 0}, int fontSize = 40,
      std::optional<Color> color = std::nullopt,
      engine::TextAnchor textAnchor = engine::TextAnchor::UpperLeft,
      engine::TextAlignment textAlignment = engine::TextAlignment::Center,
      int sortingOrder = sortingOrderDefault);
  // A world text (font 40, white, upper-left anchor, centred, order 5000) whose text is set from
  // GetTextFunc every frame by an updater "WorldTextUpdater" that never finishes (it ends when
  // the text object is destroyed).
  static Updater CreateWorldTextUpdater(std::function<std::string()> GetTextFunc, Vector3 localPosition,
                                        engine::Transform* parent = nullptr);
  // A text that rises 10 units in time seconds and then disappears.
  static void CreateWorldTextPopup(const std::string& text, Vector3 localPosition, engine::Quaternion rot,
                                   int size, Color col, float time);
  // A text (anchor lower left, aligned left) that moves from localPosition to finalPopupPosition
  // in popupTime seconds of game time, never past it, and is then destroyed (updater
  // "WorldTextPopup"). A popupTime of zero or less ends it at its first frame, unmoved.
  static void CreateWorldTextPopup(engine::Transform* parent, const std::string& text, Vector3 localPosition,
                                   engine::Quaternion rot, int fontSize, Color color,
                                   Vector3 finalPopupPosition, float popupTime);

  // --- Interface texts and sprites ---

  // An interface text of size 20 in the default font on the cached canvas, refreshed every
  // frame by an updater "UITextUpdater" (it ends when the text object is destroyed).
  static Updater CreateUITextUpdater(std::function<std::string()> GetTextFunc, Vector2 anchoredPosition);
  // An interface text "Text" at anchoredPosition, aligned middle left, never wrapped or cut, in
  // font (the default font when null), under parent (the cached canvas when null).
  static engine::Text& DrawTextUI(const std::string& textString, Vector2 anchoredPosition, int fontSize,
                                  const engine::Font* font);
  static engine::Text& DrawTextUI(const std::string& textString, engine::Transform* parent,
                                  Vector2 anchoredPosition, int fontSize, const engine::Font* font);
  // An interface image `name` ("Sprite" when empty) of size at pos: a plain colour, a sprite in
  // white, or a sprite in a colour.
  static engine::GameObject& DrawSprite(Color color, engine::Transform* parent, Vector2 pos, Vector2 size,
                                        const std::string& name = "");
  static engine::GameObject& DrawSprite(const std::string& sprite, engine::Transform* parent, Vector2 pos,
                                        Vector2 size, const std::string& name = "");
  static engine::GameObject& DrawSprite(const std::string& sprite, Color color, engine::Transform* parent,
                                        Vector2 pos, Vector2 size, const std::string& name = "");

  // --- Parsing ---

  // The number the whole text spells, or _default (-1 for the one-argument form).
  static float Parse_Float(const std::string& txt, float _default);
  static int Parse_Int(const std::string& txt, int _default);
  static int Parse_Int(const std::string& txt);

  // --- Pointer and camera conversions ---

  // The pointer through the main camera (z of the result 0; camera position when there is no
  // main camera).
  static Vector3 GetMouseWorldPosition();
  // The pointer (or a screen point) through the main camera (or worldCamera), z kept.
  static Vector3 GetMouseWorldPositionWithZ();
  static Vector3 GetMouseWorldPositionWithZ(const engine::Camera* worldCamera);
  static Vector3 GetMouseWorldPositionWithZ(Vector3 screenPosition, const engine::Camera* worldCamera);
  static Vector3 GetWorldPositionFromUIZeroZ();
  static Vector3 GetWorldPositionFromUI();
  static Vector3 GetWorldPositionFromUI(const engine::Camera* worldCamera);
  static Vector3 GetWorldPositionFromUI(Vector3 screenPosition, const engine::Camera* worldCamera);
  // The ray from the camera through the screen point, met with the plane z = 0 (the ray's own
  // origin when it runs parallel to that plane).
  static Vector3 GetWorldPositionFromUI_Perspective();
  static Vector3 GetWorldPositionFromUI_Perspective(const engine::Camera* worldCamera);
  static Vector3 GetWorldPositionFromUI_Perspective(Vector3 screenPosition,
                                                    const engine::Camera* worldCamera);
  // World position -> screen (worldCamera) -> world (uiCamera) -> local to parent; x and y.
  static Vector2 GetWorldUIPosition(Vector3 worldPosition, engine::Transform* parent,
                                    const engine::Camera* uiCamera, const engine::Camera* worldCamera);
  // True when the pointer is over an interface element.
  static bool IsPointerOverUI();

  // --- Colours ---

  // At least two upper-case hexadecimal digits.
  static std::string Dec_to_Hex(int value);
  // The hexadecimal text as a number (eight digits above 7FFFFFFF wrap to negative, as a 32-bit
  // value); 0 for text that is not hexadecimal or does not fit in 32 bits.
  static int Hex_to_Dec(const std::string& hex);
  // value x 255 to the nearest integer (ties to even), as Dec_to_Hex.
  static std::string Dec01_to_Hex(float value);
  static float Hex_to_Dec01(const std::string& hex);
  // "RRGGBB" / "RRGGBBAA".
  static std::string GetStringFromColor(Color color);
  static std::string GetStringFromColor(float r, float g, float b);
  static std::string GetStringFromColorWithAlpha(Color color);
  static std::string GetStringFromColor(float r, float g, float b, float a);
  static void GetStringFromColor(Color color, std::string& red, std::string& green, std::string& blue,
                                 std::string& alpha);
  // Red, green, blue from characters 0-1, 2-3, 4-5, alpha from 6-7 when the text is longer than
  // 7 characters (else 1). Missing or bad digits read as 0.
  static Color GetColorFromString(const std::string& color);

  // --- Angles and directions ---

  // (x, y, 0) normalised, x and y uniform in [-1, 1] (x drawn first).
  static Vector3 GetRandomDir();
  // (cos, sin, 0) of whole degrees.
  static Vector3 GetVectorFromAngle(int angle);
  // atan2 of the normalised vector in degrees, 0 up to 360.
  static float GetAngleFromVectorFloat(Vector3 dir);
  static int GetAngleFromVector(Vector3 dir);
  // -180 up to 180, to the nearest integer.
  static int GetAngleFromVector180(Vector3 dir);
  // vec turned about z by the angle of vecRotation, or by angle degrees.
  static Vector3 ApplyRotationToVector(Vector3 vec, Vector3 vecRotation);
  static Vector3 ApplyRotationToVector(Vector3 vec, float angle);

  // --- Mouse, key and camera actions (updaters that run until stopped) ---

  // The button going down starts a drag, going up ends it; every other frame of the drag calls
  // onMouseDragging with the pointer's world position.
  static Updater CreateMouseDraggingAction(std::function<void(Vector3)> onMouseDragging);
  static Updater CreateMouseDraggingAction(int mouseButton, std::function<void(Vector3)> onMouseDragging);
  // A two-click picker: the first press remembers a point, the second calls
  // onMouseClickFromTo(first, second); while waiting for the second, onWaitingForToPosition (when
  // set) gets (first, current) every frame and the cancel button starts over. Presses over the
  // interface are ignored.
  static Updater CreateMouseClickFromToAction(std::function<void(Vector3, Vector3)> onMouseClickFromTo,
                                              std::function<void(Vector3, Vector3)> onWaitingForToPosition);
  static Updater CreateMouseClickFromToAction(int mouseButton, int cancelMouseButton,
                                              std::function<void(Vector3, Vector3)> onMouseClickFromTo,
                                              std::function<void(Vector3, Vector3)> onWaitingForToPosition);
  // Calls onMouseClick with the pointer's world position (z kept) whenever the button goes down.
  static Updater CreateMouseClickAction(std::function<void(Vector3)> onMouseClick);
  static Updater CreateMouseClickAction(int mouseButton, std::function<void(Vector3)> onMouseClick);
  // Calls onKeyDown whenever the key goes down.
  static Updater CreateKeyCodeAction(engine::KeyCode keyCode, std::function<void()> onKeyDown);
  // Shakes the main camera by intensity world units for timer seconds of real time (updater
  // "CAMERA_SHAKE"); the last offset stays applied.
  static Updater ShakeCamera(float intensity, float timer);
};

}  // namespace Vantor::Utils
