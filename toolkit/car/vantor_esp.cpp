/*
 * Fills the three handling presets on first need and copies one onto a wheel's suspension.
 */
#include "toolkit/car/vantor_esp.h"

#include "engine/physics/wheel_collider.h"

namespace Vantor {

void Vantor_ESP::InitSettings() {
  if (isInit_) return;
  strongHandling_ = {60000.0f, 6000.0f, 0.5f};
  mediumHandling_ = {40000.0f, 4000.0f, 0.5f};
  weakHandling_ = {20000.0f, 2500.0f, 0.5f};
  isInit_ = true;
}

const Vantor_SuspensionSpring* Vantor_ESP::Preset(std::int32_t select) {
  // Each known value fills the presets before handing out a pointer into this asset, so the asset
  // must outlive the pointer; other values fall through to nullptr with nothing filled.
  switch (static_cast<ESPSelect>(select)) {
    case ESPSelect::StrongHandling:
      InitSettings();
      return &strongHandling_;
    case ESPSelect::MediumHandling:
      InitSettings();
      return &mediumHandling_;
    case ESPSelect::WeakHandling:
      InitSettings();
      return &weakHandling_;
  }
  return nullptr;
}

void ApplySuspension(engine::WheelCollider& wheel, const Vantor_SuspensionSpring& spring) {
  engine::JointSpring s = wheel.suspensionSpring();
  s.spring = spring.spring;
  s.damper = spring.damper;
  s.targetPosition = spring.targetPosition;
  wheel.SetSuspensionSpring(s);
}

}  // namespace Vantor
