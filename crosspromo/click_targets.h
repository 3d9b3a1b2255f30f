#pragma once

#include <string>

#include "crosspromo/targets.h"

namespace Quorvex::CrossPromo {

// Priority 80: asks the click-tracking address without following redirects and opens where it
// points (the Location of a 302 when that is an http or https address); a store web page opens the
// store application ("market://details?...") instead. Not handled without a click-tracking
// address, on any error, or when the location is not an address that may be opened.
class RedirectAndOpenStoreClickTarget : public IClickTarget {
 public:
  static constexpr int kPriority = 80;
  int Priority() const override { return kPriority; }
  void Initialize() override;
  void Deinitialize() override {}
  engine::Task<bool> ExecuteClick(AdUnit adUnit, DisplayedAdInfo adInfo) override;

  // The address to open for `address`: the store application's details page when its host is the
  // store's web host, else the address itself; empty when it is not http or https.
  static std::string AddressToOpen(const std::string& address, const std::string& storeWebHost);

 private:
  std::string storeWebHost_ = "play.google.com";
};

// Priority -1000: opens the alternative click address (tracking the click on the side) or else the
// click-tracking address itself.
class DefaultClickTarget : public IClickTarget {
 public:
  static constexpr int kPriority = -1000;
  int Priority() const override { return kPriority; }
  void Initialize() override {}
  void Deinitialize() override {}
  engine::Task<bool> ExecuteClick(AdUnit adUnit, DisplayedAdInfo adInfo) override;
};

// Priority 0: calls the impression-tracking address, up to three attempts.
class DefaultImpressionTarget : public IImpressionTarget {
 public:
  static constexpr int kPriority = 0;
  int Priority() const override { return kPriority; }
  void Initialize() override {}
  void Deinitialize() override {}
  engine::Task<bool> ExecuteImpression(AdUnit adUnit, DisplayedAdInfo adInfo) override;
};

// Opens an address with the system as a click target may: http, https and "market:" addresses;
// anything else is refused with a log line. Returns whether it was handed on.
bool OpenClickAddress(const std::string& address);

}  // namespace Quorvex::CrossPromo
