/*
 * Gives ad units the names that the controllers put in their log lines.
 */
#include "crosspromo/ad_unit.h"

namespace Quorvex::CrossPromo {

std::string ToString(AdUnit adUnit) {
  switch (adUnit) {
    case AdUnit::EmbeddedSquare:
      return "EmbeddedSquare";
    case AdUnit::Banner:
      return "Banner";
    case AdUnit::Interstitial:
      return "Interstitial";
    case AdUnit::Rewarded:
      return "Rewarded";
  }
  // A value cast from 7 matches no case and gives "7".
  return std::to_string(static_cast<int>(adUnit));
}

}  // namespace Quorvex::CrossPromo
