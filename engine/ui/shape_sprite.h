#pragma once

// Sprites drawn from simple shapes rather than image files: an Image whose sprite names a
// registered shape sprite is drawn by the front-end as these shapes inside the Image's rect.
// Coordinates and sizes are fractions of that rect (origin at its lower-left corner, y up);
// colours are multiplied by the Image's drawn colour.

#include <string>
#include <string_view>
#include <vector>

#include "engine/graphics/color.h"
#include "engine/math/vector2.h"

namespace engine {

struct SpriteShape {
  enum class Kind { Disc, Line };
  Kind kind = Kind::Disc;
  Vector2 a;          // Disc: the centre; Line: one end
  Vector2 b;          // Line: the other end
  float size = 0.1f;  // Disc: the radius; Line: the thickness (fractions of the rect's width)
  Color color = Color::white();

  bool operator==(const SpriteShape&) const = default;
};

using ShapeSprite = std::vector<SpriteShape>;

// The registry of shape sprites by name (main thread).
class ShapeSprites {
 public:
  // Registers (or replaces) the sprite called name.
  static void Register(const std::string& name, ShapeSprite shapes);
  // The sprite called name, or null.
  static const ShapeSprite* Find(std::string_view name);
  // A polyline through points as lines of one thickness and colour (arcs, mouths, brows).
  static void AddPolyline(ShapeSprite& sprite, const std::vector<Vector2>& points, float thickness,
                          Color color);
};

}  // namespace engine
