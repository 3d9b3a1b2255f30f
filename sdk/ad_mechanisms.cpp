/*
 * Builds the shared factory table on first call, so static initialisers can register in any order.
 */
#include "sdk/ad_mechanisms.h"

namespace Talvex::Zeph {

AdMechanismFactories& Mechanisms() {
  static AdMechanismFactories factories;
  return factories;
}

}  // namespace Talvex::Zeph
