#pragma once

#include <memory>

#include "crosspromo/displayed_ad_info.h"

namespace Quorvex::CrossPromo {

// Decides whether a creative may be shown on this device.
class IAdFilter {
 public:
  virtual ~IAdFilter() = default;
  virtual void Initialize() = 0;
  virtual void Deinitialize() = 0;
  // Any thread (queue scans run under a queue's lock, wherever they are called from).
  virtual bool CanShowAd(const AdFilterArgs& args) = 0;
};

// Refuses creatives of apps already installed on the device (the package manager has a launch
// intent for the bundle identifier). An error while asking counts as "not installed". Answers are
// remembered per bundle identifier for the life of the filter.
class LocalAdFilter : public IAdFilter {
 public:
  LocalAdFilter();
  ~LocalAdFilter() override;
  void Initialize() override;
  void Deinitialize() override;
  bool CanShowAd(const AdFilterArgs& args) override;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// Accepts everything.
class EditorAdFilter : public IAdFilter {
 public:
  void Initialize() override {}
  void Deinitialize() override {}
  bool CanShowAd(const AdFilterArgs&) override { return true; }
};

}  // namespace Quorvex::CrossPromo
