#pragma once
// The device's country, child "DeviceRegionMechanism" of the SDK object: the device-utility
// object's three-letter code turned into the two-letter one.

#include <string>
#include <string_view>

#include "engine/core/behaviour.h"

namespace Talvex::Zeph {

class DeviceRegionMechanism : public engine::Behaviour {
 public:
  // The two-letter code of the device's country; "US" when the device's code is empty, unknown
  // or cannot be read.
  std::string GetDeviceRegion();

  // The two-letter code for a three-letter one (any case); "US" outside the table.
  static std::string ToTwoLetterCode(std::string_view threeLetterCode);
};

}  // namespace Talvex::Zeph
