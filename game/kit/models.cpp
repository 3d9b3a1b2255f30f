/*
 * Turns a few dimensions into flat lists of coloured primitives in the object's local space; no
 * builder touches the scene. Model is the step that hands such a list to a new Renderer on an
 * object. Parts made with Part keep their own colour, while those made with Body follow the
 * renderer's. Larger models reuse smaller ones by value: the bus and the car copy the wheel's
 * parts and move them, and both stops append to a floor tile. Where surfaces would share a plane,
 * one is slightly larger or higher so that it covers the other.
 */
#include "game/kit/models.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"

namespace game::kit {

namespace {

using engine::Color;
using engine::RendererShape;
using engine::Vector3;

// Also used for the bus's bumpers and the carriage's bogies.
constexpr Color kTyre{0.12f, 0.12f, 0.13f, 1};
constexpr Color kHub{0.7f, 0.72f, 0.75f, 1};
constexpr Color kGlass{0.2f, 0.32f, 0.42f, 1};
constexpr Color kWhite{0.95f, 0.95f, 0.92f, 1};
constexpr Color kLamp{1.0f, 0.95f, 0.7f, 1};
constexpr Color kPaving{0.72f, 0.72f, 0.7f, 1};
constexpr Color kMetal{0.55f, 0.57f, 0.6f, 1};

engine::RendererPart Part(RendererShape shape, Vector3 centre, Vector3 size, Color colour,
                          Vector3 rotation = {}) {
  engine::RendererPart p;
  p.shape = shape;
  p.center = centre;
  p.size = size;
  p.color = colour;
  p.rotation = rotation;
  return p;
}
engine::RendererPart Body(RendererShape shape, Vector3 centre, Vector3 size) {
  engine::RendererPart p = Part(shape, centre, size, Color::white());
  p.bodyColor = true;
  return p;
}
// Alpha is kept, so only the shade changes: kPaving at 0.8 goes from 0.72 to 0.576 in red. Nothing
// is clamped; f belongs between 0 and 1.
Color Darker(Color c, float f) { return {c.r * f, c.g * f, c.b * f, c.a}; }

}  // namespace

// a is taken by value and extended, so a temporary can be moved in, while b is copied and left as
// it was.
Parts Join(Parts a, const Parts& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The box is not worked out from the parts: a caller that changes a builder's dimensions must pass
// a matching size and centre.
engine::Renderer& Model(engine::GameObject& object, Vector3 size, Vector3 centre, Color colour, Parts parts) {
  auto& look = object.AddComponent<engine::Renderer>();
  look.size = size;
  look.center = centre;
  look.color = colour;
  look.parts = std::move(parts);
  return look;
}

// The cylinder's length is its y size, so the 90 degree turn about z lays the axle along x. The
// hub has half the tyre's diameter but is 8% wider, which makes it show at both ends.
Parts WheelParts(float radius, float width) {
  return {Part(RendererShape::Cylinder, {}, {radius * 2, width, radius * 2}, kTyre, {0, 0, 90}),
          Part(RendererShape::Cylinder, {}, {radius, width * 1.08f, radius}, kHub, {0, 0, 90})};
}

// decks divides the body height, so it must be at least 1. The roof parts and bumpers go past s:
// the top is at h + 0.19 and each end reaches 0.13 beyond l / 2.
Parts BusParts(Vector3 s, int decks) {
  const float w = s.x, h = s.y, l = s.z;
  // The 0.5 cap takes over above a height of about 3.1. The body starts below the axles: for h = 3
  // the radius is 0.48 and the floor 0.384.
  const float wheelR = std::min(0.5f, h * 0.16f), floor = wheelR * 0.8f;
  Parts p;
  const float body = h - floor;
  const float deckH = body / static_cast<float>(decks);
  for (int d = 0; d < decks; ++d) {
    // The three bands meet without gaps at fractions of the deck: 0 to 0.44, 0.44 to 0.82 and 0.82
    // to 1. Changing one means moving its neighbours.
    const float y0 = floor + deckH * static_cast<float>(d);
    // Lower panel, windows all round, and the panel above them, per deck.
    p.push_back(Body(RendererShape::Box, {0, y0 + deckH * 0.22f, 0}, {w, deckH * 0.44f, l}));
    p.push_back(
        Part(RendererShape::Box, {0, y0 + deckH * 0.63f, 0}, {w * 0.98f, deckH * 0.38f, l * 0.99f}, kGlass));
    p.push_back(Body(RendererShape::Box, {0, y0 + deckH * 0.91f, 0}, {w, deckH * 0.18f, l}));
    // Pillars between the side windows.
    for (int i = 1; i < 5; ++i) {
      // Four pillars cut the length into five equal windows: for l = 10 they stand at -3, -1, 1
      // and 3. Each is one box across the whole width, slightly wider than the glass, so it shows
      // on both sides.
      const float z = -l / 2 + l * static_cast<float>(i) / 5;
      p.push_back(Body(RendererShape::Box, {0, y0 + deckH * 0.63f, z}, {w * 1.01f, deckH * 0.38f, 0.16f}));
    }
  }
  p.push_back(Body(RendererShape::Box, {0, h + 0.06f, 0}, {w * 0.86f, 0.12f, l * 0.9f}));
  p.push_back(Part(RendererShape::Box, {0, h + 0.14f, -l * 0.2f}, {w * 0.5f, 0.1f, l * 0.25f}, kMetal));
  // Lies within the lowest deck's lower panel. It is wider than the body but shorter, so it shows
  // on the sides and not at the ends.
  p.push_back(Part(RendererShape::Box, {0, floor + body * 0.3f / static_cast<float>(decks), 0},
                   {w * 1.02f, 0.14f, l * 0.96f}, kWhite));  // a stripe along the sides
  // Bumpers and lamps.
  for (float z : {-1.0f, 1.0f}) {
    p.push_back(
        Part(RendererShape::Box, {0, floor + 0.12f, z * (l / 2 + 0.06f)}, {w * 0.96f, 0.3f, 0.14f}, kTyre));
    for (float x : {-1.0f, 1.0f})
      p.push_back(Part(RendererShape::Box, {x * w * 0.34f, floor + 0.45f, z * (l / 2 + 0.02f)},
                       {0.4f, 0.22f, 0.06f}, z > 0 ? kLamp : Color{0.85f, 0.15f, 0.1f, 1}));
  }
  for (float x : {-1.0f, 1.0f})
    for (float z : {-1.0f, 1.0f})
      for (const auto& wheel : WheelParts(wheelR, 0.34f)) {
        // Tyre and hub are both centred on the origin, so the centre can simply be replaced; a
        // wheel part with an offset of its own would lose it here. At y = wheelR the tyre touches
        // the ground.
        engine::RendererPart part = wheel;
        part.center = {x * (w / 2 - 0.12f), wheelR, z * (l / 2 - wheelR * 2.2f)};
        p.push_back(part);
      }
  return p;
}

// The origin is the body's centre, not the ground. The axles are b.y / 2 below it, so with b.y = 1
// and a radius of 0.4 the object must be 0.9 up for the tyres to touch y = 0.
Parts CarParts(Vector3 b, bool wheels, float wheelRadius) {
  Parts p;
  // The lower body, the cabin with its glass, and lamps; centred on the body's centre.
  // The lower body reaches down over the tops of the wheels, so the car sits on them.
  p.push_back(Body(RendererShape::Box, {0, -b.y * 0.3f, 0}, {b.x, b.y, b.z}));
  // With b.y = 1 the lower body spans -0.8 to 0.2, the glass 0.17 to 0.67 and the roof 0.66 to
  // 0.74; the small overlaps close the seams.
  p.push_back(Part(RendererShape::Box, {0, b.y * 0.42f, -b.z * 0.06f}, {b.x * 0.86f, b.y * 0.5f, b.z * 0.52f},
                   kGlass));
  p.push_back(
      Body(RendererShape::Box, {0, b.y * 0.7f, -b.z * 0.06f}, {b.x * 0.84f, b.y * 0.08f, b.z * 0.5f}));
  for (float x : {-1.0f, 1.0f}) {
    p.push_back(Part(RendererShape::Box, {x * b.x * 0.32f, -b.y * 0.05f, b.z / 2 + 0.01f},
                     {0.35f, 0.16f, 0.04f}, kLamp));
    p.push_back(Part(RendererShape::Box, {x * b.x * 0.32f, -b.y * 0.05f, -b.z / 2 - 0.01f},
                     {0.35f, 0.14f, 0.04f}, Color{0.85f, 0.12f, 0.1f, 1}));
  }
  if (wheels)
    for (float x : {-1.0f, 1.0f})
      for (float z : {-1.0f, 1.0f})
        for (const auto& wheel : WheelParts(wheelRadius, 0.3f)) {
          engine::RendererPart part = wheel;
          part.center = {x * (b.x / 2 - 0.1f), -b.y / 2, z * (b.z / 2 - wheelRadius * 1.6f)};
          p.push_back(part);
        }
  return p;
}

Parts FigureParts(float height) {
  // For a height of 1 the head spans 0.72 to 1, and the body ends at 0.734, just inside it, so the
  // two join.
  const float head = height * 0.28f;
  return {
      Body(RendererShape::Capsule, {0, (height - head) / 2, 0},
           {height * 0.32f, height - head * 0.9f, height * 0.26f}),
      Part(RendererShape::Sphere, {0, height - head / 2, 0}, {head, head, head}, {0.96f, 0.8f, 0.66f, 1})};
}

Parts ShelterParts(Vector3 zone, Color accent) {
  // back is the plane of the glass wall; posts, roof, bench and sign are all placed from it,
  // towards -z.
  const float w = zone.x * 0.8f, d = 1.4f, back = zone.z / 2 - 0.3f;
  Parts p = FloorTileParts(zone, kPaving, Darker(kPaving, 0.8f));
  for (float x : {-1.0f, 1.0f})
    p.push_back(Part(RendererShape::Cylinder, {x * w / 2, 1.3f, back - d / 2}, {0.14f, 2.6f, 0.14f}, kMetal));
  p.push_back(Part(RendererShape::Box, {0, 1.35f, back}, {w, 2.2f, 0.08f}, {0.75f, 0.88f, 0.95f, 0.45f}));
  p.push_back(Part(RendererShape::Box, {0, 2.65f, back - d / 2 + 0.2f}, {w + 0.4f, 0.16f, d + 0.5f}, accent));
  p.push_back(
      Part(RendererShape::Box, {0, 0.5f, back - 0.35f}, {w * 0.7f, 0.12f, 0.5f}, {0.55f, 0.38f, 0.22f, 1}));
  // The stop's sign: a pole with a plate in the district's colour.
  p.push_back(Part(RendererShape::Cylinder, {w / 2 + 0.6f, 1.5f, back - d - 0.2f}, {0.1f, 3, 0.1f}, kMetal));
  // The plate's outer edge is at 0.4 * zone.x + 0.95, so it stays within the zone from a width of
  // 9.5.
  p.push_back(Part(RendererShape::Box, {w / 2 + 0.6f, 3.0f, back - d - 0.2f}, {0.7f, 0.7f, 0.08f}, accent));
  return p;
}

Parts HelperStopParts(Vector3 zone, Color accent) {
  // The floor is the darkened accent, so that stripes in the full accent stand out. They rise to
  // 0.06, just above the tile's top at 0.05.
  Parts p = FloorTileParts(zone, Darker(accent, 0.55f), accent);
  // Diagonal-looking stripes across the floor.
  for (int i = -2; i <= 2; ++i)
    p.push_back(Part(RendererShape::Box, {static_cast<float>(i) * zone.x * 0.18f, 0.05f, 0},
                     {zone.x * 0.07f, 0.02f, zone.z * 0.55f}, accent, {0, 30, 0}));
  // A pole with a round sign showing a small bus.
  const Vector3 pole{zone.x / 2 - 0.5f, 0, zone.z / 2 - 0.5f};
  p.push_back(Part(RendererShape::Cylinder, pole + Vector3{0, 1.6f, 0}, {0.12f, 3.2f, 0.12f}, kMetal));
  // Turned about x so that the disc faces along z; the white plate then sits on its -z face,
  // towards the zone.
  p.push_back(
      Part(RendererShape::Cylinder, pole + Vector3{0, 3.4f, 0}, {1.2f, 0.1f, 1.2f}, accent, {90, 0, 0}));
  p.push_back(Part(RendererShape::Box, pole + Vector3{0, 3.4f, -0.07f}, {0.6f, 0.35f, 0.04f}, kWhite));
  return p;
}

// The inner box is inset by 0.25 on each side and 0.01 higher, which leaves the border visible as
// a rim. Both zone sides must be more than 0.5.
Parts FloorTileParts(Vector3 zone, Color colour, Color border) {
  return {Part(RendererShape::Box, {0, 0.02f, 0}, {zone.x, 0.04f, zone.z}, border),
          Part(RendererShape::Box, {0, 0.03f, 0}, {zone.x - 0.5f, 0.04f, zone.z - 0.5f}, colour)};
}

// colour reaches only the roof, darkened; the block takes the renderer's colour, so Model needs
// the same one for them to match.
Parts BuildingParts(float width, float depth, float height, Color colour) {
  Parts p;
  p.push_back(Body(RendererShape::Box, {0, height / 2, 0}, {width, height, depth}));
  const int floors = std::max(1, static_cast<int>(height / 3.2f));
  for (int f = 0; f < floors; ++f) {
    const float y = 1.8f + static_cast<float>(f) * 3.2f;
    // Takes effect only below a height of about 2.6, where the single floor has no room for
    // windows. A height of 10 gives three rows, at 1.8, 5 and 8.2.
    if (y > height - 0.8f) break;
    // Two crossed boxes make one row: the first shows through front and back, the second through
    // the sides. At 86% of the width or depth, they leave the corners as wall.
    p.push_back(Part(RendererShape::Box, {0, y, 0}, {width * 0.86f, 1.1f, depth + 0.04f}, kGlass));
    p.push_back(Part(RendererShape::Box, {0, y, 0}, {width + 0.04f, 1.1f, depth * 0.86f}, kGlass));
  }
  p.push_back(Part(RendererShape::Box, {0, height + 0.15f, 0}, {width * 1.04f, 0.3f, depth * 1.04f},
                   Darker(colour, 0.7f)));
  return p;
}

Parts TreeParts(float height) {
  // For a height of 4 the crown spans 1.8 to 4 and the trunk ends at 2, inside it.
  const float crown = height * 0.55f;
  return {Part(RendererShape::Cylinder, {0, height * 0.25f, 0}, {0.35f, height * 0.5f, 0.35f},
               {0.45f, 0.3f, 0.18f, 1}),
          Part(RendererShape::Sphere, {0, height - crown / 2, 0}, {crown, crown, crown},
               {0.22f, 0.55f, 0.25f, 1}),
          Part(RendererShape::Sphere, {crown * 0.25f, height - crown * 0.85f, crown * 0.1f},
               {crown * 0.7f, crown * 0.7f, crown * 0.7f}, {0.28f, 0.62f, 0.28f, 1})};
}

// The walls use colour directly, so the renderer's own colour has no effect on a carriage.
Parts CarriageParts(float length, Color colour, bool engineFront) {
  const float w = 2.8f, h = 3.0f;
  Parts p;
  p.push_back(Part(RendererShape::Box, {0, 1.0f + h * 0.3f, 0}, {w, h * 0.6f, length}, colour));
  p.push_back(
      Part(RendererShape::Box, {0, 1.0f + h * 0.72f, 0}, {w * 0.98f, h * 0.26f, length * 0.96f}, kGlass));
  p.push_back(Part(RendererShape::Box, {0, 1.0f + h * 0.93f, 0}, {w * 1.02f, h * 0.16f, length},
                   Darker(colour, 0.8f)));
  for (float z : {-1.0f, 1.0f})
    p.push_back(Part(RendererShape::Box, {0, 0.5f, z * length * 0.32f}, {w * 0.8f, 0.8f, 2.2f}, kTyre));
  if (engineFront)
    p.push_back(
        Part(RendererShape::Box, {0, 1.0f + h * 0.5f, length / 2 - 0.1f}, {w * 0.9f, h * 0.9f, 0.3f}, kLamp));
  return p;
}

// The darker disc is wider and lower, so it shows as a rim round the face.
Parts CoinIcon(Vector3 at, float size, Color colour) {
  return {
      Part(RendererShape::Cylinder, at + Vector3{0, 0.06f, 0}, {size, 0.04f, size}, Darker(colour, 0.75f)),
      Part(RendererShape::Cylinder, at + Vector3{0, 0.08f, 0}, {size * 0.75f, 0.04f, size * 0.75f}, colour)};
}

Parts BusIcon(Vector3 at, float size, Color colour) {
  return {Part(RendererShape::Box, at + Vector3{0, 0.07f, 0}, {size * 0.55f, 0.04f, size}, colour),
          Part(RendererShape::Box, at + Vector3{0, 0.09f, size * 0.1f}, {size * 0.4f, 0.03f, size * 0.55f},
               kGlass)};
}

Parts TicketIcon(Vector3 at, float size, Color colour) {
  return {
      Part(RendererShape::Box, at + Vector3{0, 0.07f, 0}, {size, 0.04f, size * 0.55f}, colour),
      Part(RendererShape::Box, at + Vector3{size * 0.2f, 0.09f, 0}, {0.08f, 0.03f, size * 0.45f}, kWhite)};
}

// The pieces share one height and colour and overlap, so they read as a single outline.
Parts KeyIcon(Vector3 at, float size, Color colour) {
  return {Part(RendererShape::Cylinder, at + Vector3{-size * 0.3f, 0.07f, 0},
               {size * 0.4f, 0.04f, size * 0.4f}, colour),
          Part(RendererShape::Box, at + Vector3{size * 0.15f, 0.07f, 0}, {size * 0.6f, 0.04f, size * 0.12f},
               colour),
          Part(RendererShape::Box, at + Vector3{size * 0.35f, 0.07f, size * 0.1f},
               {size * 0.1f, 0.04f, size * 0.2f}, colour)};
}

}  // namespace game::kit
