#include "game/seats/happiness_faces.h"

#include <cmath>
#include <vector>

#include "engine/ui/shape_sprite.h"

namespace {

using engine::Color;
using engine::Vector2;

constexpr Color kFeatures{0.15f, 0.1f, 0.1f, 1};
constexpr float kStroke = 0.07f;

// A round face with two eyes, in its mood's colour.
engine::ShapeSprite Face(Color skin) {
  engine::ShapeSprite face;
  face.push_back({engine::SpriteShape::Kind::Disc, {0.5f, 0.5f}, {}, 0.48f, skin});
  face.push_back({engine::SpriteShape::Kind::Disc, {0.34f, 0.62f}, {}, 0.07f, kFeatures});
  face.push_back({engine::SpriteShape::Kind::Disc, {0.66f, 0.62f}, {}, 0.07f, kFeatures});
  return face;
}

// A mouth from x 0.28 to 0.72 around height y, bent by bend (up at the corners when positive).
std::vector<Vector2> Mouth(float y, float bend) {
  std::vector<Vector2> points;
  for (int i = 0; i <= 6; ++i) {
    float t = static_cast<float>(i) / 6.0f;   // 0..1 across
    float curve = std::sin(t * 3.14159265f);  // 0 at the corners, 1 in the middle
    points.push_back({0.28f + 0.44f * t, y - bend * curve});
  }
  return points;
}

}  // namespace

void RegisterHappinessFaces() {
  engine::ShapeSprite happy = Face({0.98f, 0.82f, 0.2f, 1});
  engine::ShapeSprites::AddPolyline(happy, Mouth(0.36f, 0.12f), kStroke, kFeatures);
  engine::ShapeSprites::Register("happy", happy);

  engine::ShapeSprite neutral = Face({0.95f, 0.65f, 0.25f, 1});
  engine::ShapeSprites::AddPolyline(neutral, Mouth(0.32f, 0), kStroke, kFeatures);
  engine::ShapeSprites::Register("neutral", neutral);

  engine::ShapeSprite angry = Face({0.9f, 0.3f, 0.2f, 1});
  engine::ShapeSprites::AddPolyline(angry, Mouth(0.26f, -0.1f), kStroke, kFeatures);
  // Brows slanting down towards the nose.
  engine::ShapeSprites::AddPolyline(angry, {{0.24f, 0.78f}, {0.42f, 0.7f}}, kStroke, kFeatures);
  engine::ShapeSprites::AddPolyline(angry, {{0.58f, 0.7f}, {0.76f, 0.78f}}, kStroke, kFeatures);
  engine::ShapeSprites::Register("angry", angry);
}
