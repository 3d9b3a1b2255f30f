#pragma once

#include <cstdint>
#include <vector>

namespace engine {
class GameObject;
}

// Trigger stays arrive once per pair of colliders, so a bus with several colliders inside a
// zone hears several per physics step. The boarding and delivery paces count physics steps:
// this lets the first stay of each zone and step through and drops the others.
class ZoneStayFilter {
 public:
  // True for the first stay of zone in the current physics step.
  bool First(const engine::GameObject& zone);

 private:
  std::int64_t step_ = -1;
  std::vector<const engine::GameObject*> seen_;
};
