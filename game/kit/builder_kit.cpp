/*
 * Builds scene objects and interface elements out of engine components and returns a reference to
 * what it made, so a caller can go on adjusting it. The helpers are layered: a ground zone starts
 * from a trigger box, an element from the rect arrangement, an indicator from a plain image.
 * Nothing is remembered between calls; the results live in the scene or on the object passed in.
 */
#include "game/kit/builder_kit.h"

#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/graphics/environment.h"
#include "engine/graphics/light.h"
#include "engine/math/quaternion.h"
#include "engine/physics/box_collider.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/kit/models.h"

namespace game::kit {

engine::GameObject& Object(engine::Scene& scene, const std::string& name, engine::Transform* parent,
                           engine::Vector3 position) {
  engine::GameObject& object = scene.CreateGameObject(name, parent);
  // A local position is carried along by the parent: under an unrotated, unscaled parent at x =
  // 10, a position of x = 2 lands at world x = 12. Without a parent it is x = 2 in the world.
  if (parent)
    object.transform().SetLocalPosition(position);
  else
    object.transform().SetPosition(position);
  return object;
}

engine::GameObject& InactiveObject(engine::Scene& scene, const std::string& name, engine::Transform* parent,
                                   engine::Vector3 position) {
  engine::GameObject& object = Object(scene, name, parent, position);
  // Switched off before the caller gets the object, so the caller cannot add a component while it
  // is still active.
  object.SetActive(false);
  return object;
}

engine::Renderer& Look(engine::GameObject& object, engine::Vector3 size, engine::Color colour,
                       engine::Vector3 centre, engine::RendererShape shape, int sortingOrder) {
  auto& look = object.AddComponent<engine::Renderer>();
  look.shape = shape;
  look.size = size;
  look.center = centre;
  look.color = colour;
  look.sortingOrder = sortingOrder;
  return look;
}

engine::BoxCollider& TriggerBox(engine::GameObject& object, engine::Vector3 size) {
  auto& box = object.AddComponent<engine::BoxCollider>();
  box.SetSize(size);
  box.SetIsTrigger(true);
  return box;
}

engine::BoxCollider& GroundZone(engine::GameObject& object, engine::Vector3 size, engine::Color colour,
                                std::vector<engine::RendererPart> icon) {
  engine::BoxCollider& box = TriggerBox(object, size);
  // On the street (world height 0), wherever the trigger box's bottom is: a box centred on the
  // street would otherwise put its tile under the ground.
  const engine::Vector3 floor{0, -object.transform().position().y, 0};
  // Tile and border get alpha 1 even for a translucent colour; a red of 0.5 gives a border red of
  // 0.35.
  const engine::Color border{colour.r * 0.7f, colour.g * 0.7f, colour.b * 0.7f, 1};
  Parts parts = Join(FloorTileParts(size, {colour.r, colour.g, colour.b, 1}, border), icon);
  // Tile and icon move together, so the icon stays on the tile. An object at world height 1.5
  // gives an offset of -1.5. The offset is worked out once, from the height at this moment, so the
  // object has to be in place before the call.
  for (auto& part : parts) part.center = part.center + floor;
  engine::Renderer& look = Model(object, {size.x, 0.05f, size.z}, floor, colour, std::move(parts));
  look.castShadows = false;
  return box;
}

engine::GameObject& SunAndSky(engine::Scene& scene, engine::Vector3 sunDirection, engine::Color skyTop,
                              engine::Color horizon, engine::Color ground) {
  engine::GameObject& sun = scene.CreateGameObject("Sun");
  // Normalizing makes the length irrelevant: (0, -3, 4) becomes (0, -0.6, 0.8). A zero vector has
  // no direction to give.
  sun.transform().SetRotation(engine::Quaternion::LookRotation(sunDirection.normalized(), {0, 1, 0}));
  sun.AddComponent<engine::Light>();
  auto& around = sun.AddComponent<engine::Environment>();
  around.skyTop = skyTop;
  around.horizon = horizon;
  around.ground = ground;
  return sun;
}

engine::RectTransform& Arrange(engine::GameObject& object, engine::Vector2 position, engine::Vector2 size) {
  auto& rect = engine::RectTransform::Of(object);
  rect.SetSizeDelta(size);
  rect.SetAnchoredPosition(position);
  return rect;
}

engine::GameObject& Element(engine::Scene& scene, const std::string& name, engine::Transform& parent,
                            engine::Vector2 position, engine::Vector2 size) {
  engine::GameObject& object = scene.CreateGameObject(name, &parent);
  Arrange(object, position, size);
  return object;
}

engine::Image& AddImage(engine::GameObject& object, engine::Color colour, const std::string& sprite) {
  auto& image = object.AddComponent<engine::Image>();
  image.color = colour;
  image.sprite = sprite;
  image.cornerRadius = kCornerRadius;
  return image;
}

engine::Image& AddIndicator(engine::GameObject& object, engine::Color colour, const std::string& sprite) {
  engine::Image& image = AddImage(object, colour, sprite);
  image.raycastTarget = false;
  return image;
}

engine::Text& AddLabel(engine::GameObject& object, const std::string& text, int fontSize) {
  auto& label = object.AddComponent<engine::Text>();
  label.text = text;
  label.fontSize = fontSize;
  label.alignment = engine::TextAnchor::MiddleCenter;
  return label;
}

engine::CanvasGroup& AddHiddenGroup(engine::GameObject& object) {
  auto& group = object.AddComponent<engine::CanvasGroup>();
  // These three fields belong together: raising alpha alone would show a panel that still ignores
  // touches.
  group.alpha = 0;
  group.blocksRaycasts = false;
  group.interactable = false;
  return group;
}

}  // namespace game::kit
