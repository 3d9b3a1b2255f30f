#pragma once

#include <string>

namespace Quorvex::CrossPromo {

// The publisher's own ad units.
enum class AdUnit : int { EmbeddedSquare = 0, Banner = 1, Interstitial = 2, Rewarded = 3 };

// "EmbeddedSquare", "Banner", "Interstitial", "Rewarded"; the number for any other value.
std::string ToString(AdUnit adUnit);
// Whether the value is one of the four units.
inline bool IsKnownAdUnit(AdUnit adUnit) {
  int v = static_cast<int>(adUnit);
  return v >= 0 && v <= 3;
}

}  // namespace Quorvex::CrossPromo
