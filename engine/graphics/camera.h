#pragma once

#include <vector>

#include "engine/core/behaviour.h"
#include "engine/graphics/color.h"
#include "engine/graphics/ray.h"
#include "engine/math/vector3.h"

namespace engine {

// A view of the world: looks along its transform's forward (+z) with its up (+y), perspective
// or orthographic. Screen points are pixels from the bottom-left corner of the screen, with z
// the distance in metres in front of the camera; viewport points are the same in [0, 1].
// The transform's scale is ignored.
class Camera : public Behaviour {
 public:
  bool orthographic = false;
  float orthographicSize = 5.0f;  // half the view's height in world units (orthographic)
  float fieldOfView = 60.0f;      // vertical, degrees (perspective)
  float nearClipPlane = 0.3f;     // metres
  float farClipPlane = 1000.0f;   // metres
  Color backgroundColor{0.19f, 0.3f, 0.47f, 1};

  // Width over height: the screen's unless set.
  float aspect() const;
  void SetAspect(float widthOverHeight) { aspect_ = widthOverHeight; }
  void ResetAspect() { aspect_ = 0; }
  int pixelWidth() const { return screenWidth(); }
  int pixelHeight() const { return screenHeight(); }

  // The screen size in pixels, set by the front-end (540 x 960 until then and in every new runtime).
  static void SetScreenSize(int width, int height);
  static int screenWidth();
  static int screenHeight();

  // The first enabled camera on an active object tagged "MainCamera", else the first enabled
  // camera (in creation order); nullptr when there is none.
  static Camera* main();
  // Enabled cameras on active objects, in creation order.
  static std::vector<Camera*> allCameras();

  Vector3 WorldToScreenPoint(Vector3 world) const;
  Vector3 ScreenToWorldPoint(Vector3 screen) const;
  Vector3 WorldToViewportPoint(Vector3 world) const;
  Vector3 ViewportToWorldPoint(Vector3 viewport) const;
  // The ray from the near plane through the screen point (z ignored).
  Ray ScreenPointToRay(Vector3 screen) const;
  Ray ViewportPointToRay(Vector3 viewport) const;

  Vector3 forward() const;
  Vector3 up() const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  float aspect_ = 0;
};

}  // namespace engine
