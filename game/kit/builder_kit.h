#pragma once

// The pieces every scene builder of the game puts together: objects placed in the world or
// under a parent, their simple looks, trigger zones, and interface elements (rects, images,
// labels, hidden panels), made one way for every builder.

#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/graphics/color.h"
#include "engine/graphics/renderer.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"

namespace engine {
class BoxCollider;
class CanvasGroup;
class Image;
class RectTransform;
class Scene;
class Text;
class Transform;
}  // namespace engine

namespace game::kit {

// --- Scene objects ---

// A new object at position: local to parent when one is given, else a world position.
engine::GameObject& Object(engine::Scene& scene, const std::string& name, engine::Transform* parent = nullptr,
                           engine::Vector3 position = {});
// The same, made inactive: components added now have all their fields set by the time they wake
// (as a scene loads them). The builder activates the object when it is done.
engine::GameObject& InactiveObject(engine::Scene& scene, const std::string& name,
                                   engine::Transform* parent = nullptr, engine::Vector3 position = {});
// The object's component T, added when it has none.
template <class T>
T& Ensure(engine::GameObject& object) {
  if (T* existing = object.GetComponent<T>()) return *existing;
  return object.AddComponent<T>();
}

// A simple shape drawn for the object (a box unless told otherwise), size in metres.
engine::Renderer& Look(engine::GameObject& object, engine::Vector3 size, engine::Color colour,
                       engine::Vector3 centre = {}, engine::RendererShape shape = engine::RendererShape::Box,
                       int sortingOrder = 0);
// A trigger box of size (metres) on the object.
engine::BoxCollider& TriggerBox(engine::GameObject& object, engine::Vector3 size);
// A trigger box drawn as a floor tile on the street below it (world height 0; a border a shade
// darker), with icon parts (see models.h) on it: how pads and zones look.
engine::BoxCollider& GroundZone(engine::GameObject& object, engine::Vector3 size, engine::Color colour,
                                std::vector<engine::RendererPart> icon = {});

// The scene's sun (a directional light shining along sunDirection) and its surroundings: a sky
// from skyTop to horizon and a ground of that colour to the horizon.
engine::GameObject& SunAndSky(engine::Scene& scene, engine::Vector3 sunDirection, engine::Color skyTop,
                              engine::Color horizon, engine::Color ground);

// --- Interface elements (canvas units) ---

// Gives the object's rect its size and puts its centre at position from its anchor.
engine::RectTransform& Arrange(engine::GameObject& object, engine::Vector2 position, engine::Vector2 size);
// A rect under parent, its centre at position from the parent's centre, of size.
engine::GameObject& Element(engine::Scene& scene, const std::string& name, engine::Transform& parent,
                            engine::Vector2 position, engine::Vector2 size);
// The corners of the builders' panels, buttons and bars (canvas units).
inline constexpr float kCornerRadius = 16;
// An image with rounded corners (or a sprite).
engine::Image& AddImage(engine::GameObject& object, engine::Color colour, const std::string& sprite = "");
// An image that only shows something (a bar, an icon, a face): it takes no touches, so it never
// covers a button when it moves or overlaps one.
engine::Image& AddIndicator(engine::GameObject& object, engine::Color colour, const std::string& sprite = "");
// A centred label.
engine::Text& AddLabel(engine::GameObject& object, const std::string& text, int fontSize);
// A canvas group that starts hidden: opacity 0, taking no touches (see panel_fade.h).
engine::CanvasGroup& AddHiddenGroup(engine::GameObject& object);

}  // namespace game::kit
