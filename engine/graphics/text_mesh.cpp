/*
 * Works out a line's world height, never negative even when y is mirrored.
 */
#include "engine/graphics/text_mesh.h"

#include <cmath>

#include "engine/core/game_object.h"

namespace engine {

float TextMesh::lineHeight() const {
  return static_cast<float>(fontSize) * characterSize * 0.01f * std::fabs(transform().lossyScale().y);
}

}  // namespace engine
