#pragma once

// The 3D pass of the front-end: every visible Renderer of the loaded scenes drawn with OpenGL
// through a camera, with a depth buffer, one directional light, soft blob shadows, a sky and a
// ground to the horizon. Internal to render/ (the front-end calls it with its window's context
// current); OpenGL stays inside scene_view.cpp.

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/graphics/color.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"

namespace engine {
class Camera;
class Renderer;
}  // namespace engine

namespace render::detail {

// A rectangle of the window in OpenGL's convention: pixels from the bottom-left corner.
struct Viewport {
  int x = 0, y = 0, width = 1, height = 1;
};

class SceneView {
 public:
  // Draws the scene into viewport of a window windowWidth x windowHeight pixels and leaves the
  // OpenGL state as it found the defaults (no depth test, no blending, no client arrays), so
  // that 2D drawing can follow once the caller resets its own states.
  void Draw(const engine::Camera& camera, Viewport viewport);
  // Triangles sent in the last Draw (for figures and tests).
  long triangles() const { return triangles_; }

  struct Vertex {
    float x, y, z;
    std::uint8_t r, g, b, a;
  };
  // Everything a renderer's triangles are made from.
  struct LookKey {
    engine::Vector3 position, scale, center, size;
    engine::Quaternion rotation;
    engine::Color color;
    int shape = -1;
    std::uint64_t parts = 0;
    std::size_t partCount = 0;
    bool shadows = false;
    bool operator==(const LookKey& o) const;
  };
  struct LightKey {
    engine::Vector3 toLight;
    engine::Color light, ambient;
    float shadowStrength = -1, floorY = 0;
    bool operator==(const LightKey& o) const;
  };
  struct Cached {
    LookKey key;
    bool valid = false;
    long seen = 0;
    std::vector<Vertex> opaque, translucent, shadow;
  };

 private:
  std::unordered_map<const engine::Renderer*, Cached> cache_;
  LightKey lightKey_;
  long frame_ = 0;
  std::vector<Vertex> opaque_, shadows_;
  struct Near {
    float depth;
    const Cached* entry;
  };
  std::vector<Near> near_;
  struct Translucent {
    float depth;
    std::size_t first, count;
  };
  std::vector<Vertex> translucentVertices_, sorted_;
  std::vector<Translucent> translucent_;
  long triangles_ = 0;
};

}  // namespace render::detail
