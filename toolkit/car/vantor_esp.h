#pragma once

// Handling presets for a four-wheel car: three suspension springs (strong, medium, weak) held in
// a shared data asset. The values are filled the first time they are needed after the asset is
// enabled, so a car that starts reads them ready.

#include <cstdint>

namespace engine {
class WheelCollider;
}

namespace Vantor {

// Which handling preset a car uses.
enum class ESPSelect : std::int32_t {
  StrongHandling = 0,
  MediumHandling = 1,
  WeakHandling = 2,
};

// A wheel's suspension spring: force per metre, damping, and the rest point of the travel (0..1).
struct Vantor_SuspensionSpring {
  float spring = 0;
  float damper = 0;
  float targetPosition = 0;
  bool operator==(const Vantor_SuspensionSpring&) const = default;
};

// The data asset (one shared instance, held by the cars that use it).
class Vantor_ESP {
 public:
  // What an enabled asset does: its presets are filled again at the next InitSettings().
  void OnEnable() { isInit_ = false; }
  // Fills the three presets unless they are already filled since the asset was enabled.
  void InitSettings();
  // True once InitSettings() filled the presets.
  bool IsInit() const { return isInit_; }

  // The presets (all zero until InitSettings()).
  const Vantor_SuspensionSpring& StrongHandling() const { return strongHandling_; }
  const Vantor_SuspensionSpring& MediumHandling() const { return mediumHandling_; }
  const Vantor_SuspensionSpring& WeakHandling() const { return weakHandling_; }

  // The preset named by select after filling the presets if needed; nullptr for a value outside 0..2.
  const Vantor_SuspensionSpring* Preset(std::int32_t select);

 private:
  Vantor_SuspensionSpring strongHandling_;
  Vantor_SuspensionSpring mediumHandling_;
  Vantor_SuspensionSpring weakHandling_;
  bool isInit_ = false;
};

// Gives the wheel that suspension spring (spring, damper, target position).
void ApplySuspension(engine::WheelCollider& wheel, const Vantor_SuspensionSpring& spring);

}  // namespace Vantor
