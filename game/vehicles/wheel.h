#pragma once

// Which wheel of a car a ground probe watches, and which handling preset a car uses.

#include <cstdint>

enum class Wheel : std::int32_t {
  FrontRight = 0,
  FrontLeft = 1,
  RearRight = 2,
  RearLeft = 3,
};

// Numbered as the toolkit's Vantor::ESPSelect, which the car passes it to.
enum class ESPSelection : std::int32_t {
  StrongHandling = 0,
  MediumHandling = 1,
  WeakHandling = 2,
};
