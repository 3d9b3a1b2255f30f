// Hands the facade its ad mechanisms and the tester overlay: the facade makes each child object
// and these add the component to it.

#include "engine/core/game_object.h"
#include "sdk/ad_mechanisms.h"
#include "sdk/mechanisms/banner_mechanism.h"
#include "sdk/mechanisms/interstitial_mechanism.h"
#include "sdk/mechanisms/rewarded_mechanism.h"
#include "sdk/tester_gui/tester_gui.h"

namespace Talvex::Zeph {
namespace {

const bool registered = [] {
  AdMechanismFactories& factories = Mechanisms();
  factories.interstitial = [](engine::GameObject& object) -> IInterstitialMechanism* {
    return &object.AddComponent<InterstitialMechanism>();
  };
  factories.rewarded = [](engine::GameObject& object) -> IRewardedMechanism* {
    return &object.AddComponent<RewardedMechanism>();
  };
  factories.banner = [](engine::GameObject& object) -> IBannerMechanism* {
    return &object.AddComponent<BannerMechanism>();
  };
  factories.testerGui = [](engine::GameObject& object) { object.AddComponent<TesterGUI>(); };
  return true;
}();

}  // namespace
}  // namespace Talvex::Zeph
