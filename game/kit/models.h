#pragma once

// The game's composite models, described in the engine's terms (boxes, cylinders, spheres and
// capsules with colours, as the parts of one Renderer): every builder takes its looks from here,
// so a bus or a tree looks the same wherever it is made. Sizes in metres; each model stands on
// its object's origin (y = 0 is the ground) and faces +z.

#include <vector>

#include "engine/graphics/color.h"
#include "engine/graphics/renderer.h"
#include "engine/math/vector3.h"

namespace engine {
class GameObject;
}

namespace game::kit {

using Parts = std::vector<engine::RendererPart>;

// Gives the object a Renderer drawn as parts; size and centre are its overall box (bounds and
// sorting), colour the renderer's own (the parts marked bodyColor take it).
engine::Renderer& Model(engine::GameObject& object, engine::Vector3 size, engine::Vector3 centre,
                        engine::Color colour, Parts parts);

// A bus of size (width, height, length): body in the renderer's colour, a band of windows all
// round, a roof, bumpers, lights and four wheels; with decks = 2 a double-decker.
Parts BusParts(engine::Vector3 size, int decks = 1);
// A car of body size (width, height, length) sitting on wheels of wheelRadius whose centres are
// wheelDrop below the body's centre (the wheels are drawn by their own objects when wheels is false).
Parts CarParts(engine::Vector3 body, bool wheels, float wheelRadius = 0.4f);
// A wheel (a dark tyre round a light hub) of radius and width, its axle along x.
Parts WheelParts(float radius, float width);
// A small person about height tall: a body in the renderer's colour and a head.
Parts FigureParts(float height);
// A bus shelter at the back (+z) of a stop of zone size: a paved floor, posts, a roof in accent
// and a glass wall, with a bench.
Parts ShelterParts(engine::Vector3 zone, engine::Color accent);
// A helper bus's stop of zone size: a striped floor in accent and a pole with a round bus sign.
Parts HelperStopParts(engine::Vector3 zone, engine::Color accent);
// A flat floor tile of zone size in colour with a border a shade darker.
Parts FloorTileParts(engine::Vector3 zone, engine::Color colour, engine::Color border);
// A building: a block of width x depth x height in colour with rows of windows and a roof.
Parts BuildingParts(float width, float depth, float height, engine::Color colour);
// A tree about height tall: a trunk and a round crown.
Parts TreeParts(float height);
// A train carriage of length (along z) in colour, with windows, on bogies; engine: a locomotive's
// cab at the front.
Parts CarriageParts(float length, engine::Color colour, bool engineFront);

// Icons drawn flat on a tile (0.06 m high), about size across, in colour.
Parts CoinIcon(engine::Vector3 at, float size, engine::Color colour);
Parts BusIcon(engine::Vector3 at, float size, engine::Color colour);
Parts TicketIcon(engine::Vector3 at, float size, engine::Color colour);
Parts KeyIcon(engine::Vector3 at, float size, engine::Color colour);

// The parts of a, then those of b.
Parts Join(Parts a, const Parts& b);

}  // namespace game::kit
