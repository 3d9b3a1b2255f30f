#pragma once

#include "crosspromo/ad_unit.h"
#include "crosspromo/displayed_ad_info.h"
#include "engine/task/task.h"

namespace Quorvex::CrossPromo {

// Handles a click on a creative (opens the store page, tracks the click). The service tries its
// targets by priority, highest first, until one answers true.
class IClickTarget {
 public:
  virtual ~IClickTarget() = default;
  virtual int Priority() const = 0;
  virtual void Initialize() = 0;
  virtual void Deinitialize() = 0;
  // Whether it handled the click. Main thread.
  virtual engine::Task<bool> ExecuteClick(AdUnit adUnit, DisplayedAdInfo adInfo) = 0;
};

// Reports an impression of a creative; tried like the click targets.
class IImpressionTarget {
 public:
  virtual ~IImpressionTarget() = default;
  virtual int Priority() const = 0;
  virtual void Initialize() = 0;
  virtual void Deinitialize() = 0;
  virtual engine::Task<bool> ExecuteImpression(AdUnit adUnit, DisplayedAdInfo adInfo) = 0;
};

}  // namespace Quorvex::CrossPromo
