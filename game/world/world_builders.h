#pragma once

// Builders of the world props for the scenes' layout tables: a train crossing, billboards and
// a drag-and-drop corner of the interface. Each makes a fresh object tree with its components
// wired; the defaults of the *Layout structs are the numbers the game uses.

#include <string>

#include "engine/graphics/color.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"

namespace engine {
class Canvas;
class GameObject;
class Scene;
class Transform;
}  // namespace engine

namespace Vantor {
class Dragable;
class ItemYeri;
class Train;
class TrainTrigger;
}  // namespace Vantor

namespace game {

// A railway crossing a road: where, which way the track runs and how the train passes.
struct TrainCrossingLayout {
  std::string name = "TrainCrossing";
  engine::Vector3 crossing{0, 0, 0};   // world point where the track crosses the road
  float trackYawDegrees = 0;           // the track runs along world x turned by this about y
  float halfLength = 60;               // metres from the crossing to the train's rest points on either side
  float crossingSeconds = 8;           // duration of one pass from one rest point to the other
  engine::Vector3 zoneSize{8, 4, 14};  // the track zone around the crossing (x along the track)
  engine::Vector3 trainSize{30, 3.5f, 3.2f};
  float minDk = 60;   // shortest wait between crossings, seconds
  float maxDk = 121;  // longest wait between crossings, seconds
};

// What BuildTrainCrossing made.
struct TrainCrossing {
  engine::GameObject* root = nullptr;    // at the crossing, turned along the track
  Vantor::Train* train = nullptr;        // the train (its animator plays the clip "Train")
  Vantor::TrainTrigger* zone = nullptr;  // the track zone (a static trigger box)
};

// A billboard: a quad that always faces the camera, optionally on a pole.
struct BillboardLayout {
  std::string name = "Billboard";
  engine::Vector3 position{0, 3, 0};  // centre of the board (in the parent's space when built under one)
  engine::Vector2 size{4, 2};         // metres
  engine::Color color{0.95f, 0.85f, 0.3f, 1};
  std::string sprite;    // optional picture on the board
  float poleHeight = 0;  // metres of pole below the board's centre; 0: none
};

// The drag-and-drop corner of an interface: a "P" and a "C" item in their homes and a "P" and a
// "C" slot, in canvas units relative to the corner panel's centre.
struct DragDropLayout {
  std::string name = "DragDrop";
  engine::Vector2 anchor{1, 0};              // the canvas corner the panel sits in (fractions)
  engine::Vector2 panelPosition{-260, 260};  // the panel's centre from that corner
  engine::Vector2 panelSize{480, 480};
  engine::Vector2 itemSize{120, 120};
  engine::Vector2 pHome{-140, -140}, cHome{140, -140};  // the items' homes
  engine::Vector2 pSlot{-140, 140}, cSlot{140, 140};    // the slots
};

// What BuildDragDropCorner made.
struct DragDropCorner {
  engine::GameObject* panel = nullptr;
  Vantor::Dragable* pItem = nullptr;
  Vantor::Dragable* cItem = nullptr;
  Vantor::ItemYeri* pSlot = nullptr;
  Vantor::ItemYeri* cSlot = nullptr;
};

// Builds the track zone (static trigger box, TrainTrigger) and a train whose clip "Train" drives it across.
TrainCrossing BuildTrainCrossing(engine::Scene& scene, const TrainCrossingLayout& layout = {});
// Builds a camera-facing quad (Renderer + FaceToCam) and its upright pole, under parent when given.
engine::GameObject& BuildBillboard(engine::Scene& scene, const BillboardLayout& layout = {},
                                   engine::Transform* parent = nullptr);
// Builds the wired drag-and-drop corner under canvas: a panel, "P"/"C" slots, items and their homes.
DragDropCorner BuildDragDropCorner(engine::Canvas& canvas, const DragDropLayout& layout = {});

}  // namespace game
