/*
 * Holds one map of named shape lists in a function-local static, created on first use, so
 * registration works even from another file's static initialiser.
 */
#include "engine/ui/shape_sprite.h"

#include <map>

namespace engine {

namespace {

std::map<std::string, ShapeSprite, std::less<>>& Registry() {
  static std::map<std::string, ShapeSprite, std::less<>> sprites;
  return sprites;
}

}  // namespace

void ShapeSprites::Register(const std::string& name, ShapeSprite shapes) {
  Registry()[name] = std::move(shapes);
}

// The pointer survives other registrations, but registering the same name again changes the list
// behind it.
const ShapeSprite* ShapeSprites::Find(std::string_view name) {
  auto it = Registry().find(name);
  return it == Registry().end() ? nullptr : &it->second;
}

void ShapeSprites::AddPolyline(ShapeSprite& sprite, const std::vector<Vector2>& points, float thickness,
                               Color color) {
  // Starting at 1 makes n points give n - 1 lines; one point or none adds nothing.
  for (std::size_t i = 1; i < points.size(); ++i)
    sprite.push_back({SpriteShape::Kind::Line, points[i - 1], points[i], thickness, color});
}

}  // namespace engine
