#pragma once

namespace engine {

// Where text sits relative to its rect (interface texts) or to its object's position (world
// texts): the point of the text's box that is placed there.
enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight,
};

// How the lines of a multi-line text line up with each other.
enum class TextAlignment { Left, Center, Right };

}  // namespace engine
