/*
 * Draws small icons in code as layered discs and thick strokes, and registers each under a name.
 * Coordinates run from 0 to 1 across the icon with y pointing up, and shapes are painted in list
 * order, so later ones cover earlier ones. Registration has to run before an icon can be found by
 * its name.
 */
#include "game/kit/icons.h"

#include <cmath>
#include <vector>

#include "engine/ui/shape_sprite.h"

namespace game::kit {

namespace {

using engine::Color;
using engine::ShapeSprite;
using engine::ShapeSprites;
using engine::SpriteShape;
using engine::Vector2;

SpriteShape Disc(Vector2 at, float radius, Color colour) {
  return {SpriteShape::Kind::Disc, at, {}, radius, colour};
}
void Line(ShapeSprite& s, Vector2 a, Vector2 b, float thickness, Color colour) {
  ShapeSprites::AddPolyline(s, {a, b}, thickness, colour);
}
std::vector<Vector2> Circle(Vector2 centre, float radius, int segments) {
  std::vector<Vector2> points;
  // Runs to segments inclusive so that the last point falls on the first and closes the ring: 20
  // segments give 21 points, 18 degrees apart. The count is also the divisor, so it must be above
  // zero.
  for (int i = 0; i <= segments; ++i) {
    const float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(segments);
    points.push_back({centre.x + std::cos(a) * radius, centre.y + std::sin(a) * radius});
  }
  return points;
}

constexpr Color kGoldDark{0.82f, 0.55f, 0.08f, 1};
constexpr Color kGold{1, 0.82f, 0.22f, 1};
constexpr Color kInk{0.15f, 0.16f, 0.2f, 1};
constexpr Color kGlass{0.55f, 0.8f, 0.95f, 1};
constexpr Color kSteel{0.78f, 0.8f, 0.85f, 1};

}  // namespace

void RegisterIcons() {
  // The gold disc has to come second; it leaves a dark rim 0.48 - 0.38 = 0.1 wide.
  ShapeSprite coin = {Disc({0.5f, 0.5f}, 0.48f, kGoldDark), Disc({0.5f, 0.5f}, 0.38f, kGold)};
  Line(coin, {0.5f, 0.28f}, {0.5f, 0.72f}, 0.12f, kGoldDark);
  Line(coin, {0.36f, 0.66f}, {0.42f, 0.72f}, 0.06f, {1, 0.95f, 0.7f, 1});
  ShapeSprites::Register("coin", coin);

  ShapeSprite ticket;
  Line(ticket, {0.16f, 0.5f}, {0.84f, 0.5f}, 0.5f, {0.98f, 0.72f, 0.3f, 1});
  for (float y : {0.32f, 0.44f, 0.56f, 0.68f}) ticket.push_back(Disc({0.66f, y}, 0.03f, kInk));
  Line(ticket, {0.24f, 0.58f}, {0.52f, 0.58f}, 0.07f, kInk);
  Line(ticket, {0.24f, 0.42f}, {0.44f, 0.42f}, 0.07f, kInk);
  ShapeSprites::Register("ticket", ticket);

  ShapeSprite bus;
  Line(bus, {0.14f, 0.55f}, {0.86f, 0.55f}, 0.42f, {1, 0.8f, 0.12f, 1});
  Line(bus, {0.22f, 0.64f}, {0.78f, 0.64f}, 0.14f, kGlass);
  bus.push_back(Disc({0.3f, 0.3f}, 0.1f, kInk));
  bus.push_back(Disc({0.7f, 0.3f}, 0.1f, kInk));
  ShapeSprites::Register("bus", bus);

  ShapeSprite driver;
  ShapeSprites::AddPolyline(driver, Circle({0.5f, 0.5f}, 0.36f, 20), 0.11f, kSteel);
  // The spokes end 0.34 from the centre, within the rim's band of 0.305 to 0.415, so no gap shows.
  Line(driver, {0.16f, 0.5f}, {0.84f, 0.5f}, 0.09f, kSteel);
  Line(driver, {0.5f, 0.5f}, {0.5f, 0.16f}, 0.09f, kSteel);
  driver.push_back(Disc({0.5f, 0.5f}, 0.11f, kSteel));
  ShapeSprites::Register("driver", driver);

  ShapeSprite gear;
  for (int i = 0; i < 4; ++i) {
    // Each bar crosses the centre and makes two teeth, so four bars 45 degrees apart give eight
    // within half a turn.
    const float a = 3.14159265f * static_cast<float>(i) / 4;
    Line(gear, {0.5f - std::cos(a) * 0.4f, 0.5f - std::sin(a) * 0.4f},
         {0.5f + std::cos(a) * 0.4f, 0.5f + std::sin(a) * 0.4f}, 0.16f, kSteel);
  }
  gear.push_back(Disc({0.5f, 0.5f}, 0.3f, kSteel));
  gear.push_back(Disc({0.5f, 0.5f}, 0.12f, kInk));
  ShapeSprites::Register("gear", gear);

  ShapeSprite figure = {Disc({0.5f, 0.78f}, 0.16f, Color::white())};
  Line(figure, {0.5f, 0.5f}, {0.5f, 0.22f}, 0.36f, Color::white());
  // The radius is half the body's thickness of 0.36, which rounds the shoulders.
  figure.push_back(Disc({0.5f, 0.5f}, 0.18f, Color::white()));
  ShapeSprites::Register("figure", figure);
}

}  // namespace game::kit
