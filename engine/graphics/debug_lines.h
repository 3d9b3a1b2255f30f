#pragma once

#include <cstdint>
#include <vector>

#include "engine/graphics/color.h"
#include "engine/math/vector3.h"

namespace engine {

// Lines in the world for debugging, drawn by the front-end over the shapes. A line drawn with
// no duration shows in the frame it was drawn in; with a duration, until that much game time
// has passed.
class DebugLines {
 public:
  struct Line {
    Vector3 from, to;
    Color color;
    std::int64_t frame = 0;  // the frame it was drawn in
    float until = 0;         // game time it shows until
  };

  static void Draw(Vector3 from, Vector3 to, Color color = Color::white(), float durationSeconds = 0);
  // The lines to show now.
  static std::vector<Line> Visible();
  static void Clear();
};

}  // namespace engine
