#pragma once

#include "engine/core/behaviour.h"
#include "engine/graphics/color.h"
#include "engine/math/vector3.h"

namespace engine {

// A directional light, like the sun: it shines along its transform's forward (+z) with `color`
// times `intensity`; `ambient` lights every face whatever its direction. The front-end shades
// with the first enabled light on an active object (Light::main()); without one it uses a
// default sun from above and behind the camera.
class Light : public Behaviour {
 public:
  Color color = Color::white();
  float intensity = 1.0f;
  Color ambient{0.45f, 0.47f, 0.52f, 1};
  // 0 (no shadows) to 1 (black): how dark the soft shadows under objects are.
  float shadowStrength = 0.35f;

  Vector3 direction() const;
  static Light* main();
};

}  // namespace engine
