#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "crosspromo/ad_unit.h"
#include "engine/task/task.h"

namespace Quorvex::CrossPromo {

class IAdUnitController;

// A signature of the other mobile platform's ad network for a promoted app.
class IAdSignature {
 public:
  virtual ~IAdSignature() = default;
  virtual std::string Signature() const = 0;
  virtual std::string Nonce() const = 0;
  virtual std::int64_t Timestamp() const = 0;
  virtual std::uint16_t CampaignId() const = 0;
  virtual std::string PromotedAppId() const = 0;
  virtual std::string PromotingAppId() const = 0;
};

// Where the units' waterfalls come from; hands each unit's list to its controller.
class IWaterfallsSource {
 public:
  using GetAdController = std::function<IAdUnitController*(AdUnit)>;
  virtual ~IWaterfallsSource() = default;
  virtual void Initialize(GetAdController getAdController) = 0;
  virtual void Deinitialize() = 0;
  virtual engine::Task<std::shared_ptr<IAdSignature>> GetSkAdNetworkSignatureAsync(
      std::string promotedAppId, AdUnit adUnit, std::string fidelityType) = 0;
};

}  // namespace Quorvex::CrossPromo
