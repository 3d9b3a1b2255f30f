#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/math/vector3.h"

namespace engine {
class Camera;
}

namespace game {

// How the city is seen: from behind and above the bus at an angle (the game's view), or straight
// down on it (a map-like view).
enum class CityView { Angled, Top };

// The view the next city scene is built with; Angled in every new runtime.
void SetCityView(CityView view);
CityView GetCityView();

// The city's camera: follows the player's bus and glides after it. Seen from the top it looks
// straight down from `height`; at an angle it looks down `pitchDegrees` from `distance` metres
// behind (towards +z) and above the bus. Either way screen up is towards -z and screen right
// towards -x, as the joystick drives.
class CityCamera : public engine::Behaviour {
 public:
  engine::Ref<engine::Transform> target;
  CityView view = CityView::Angled;
  float height = 60;  // metres, seen from the top
  float distance = 75;
  float pitchDegrees = 60;
  float smoothTime = 0.25f;  // seconds

  // Sets the camera's projection for the view (orthographic from the top, perspective at an angle).
  void Configure(engine::Camera& camera, float topHalfHeight) const;
  void Start() override;
  void LateUpdate() override;

 private:
  engine::Vector3 Offset() const;
  engine::Vector3 velocity_{};
};

}  // namespace game
