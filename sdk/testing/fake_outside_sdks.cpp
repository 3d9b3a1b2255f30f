/*
 * Installs the fakes into OutsideSdks and filters the mediation fake's recorded calls. Install
 * hands the test the same object it registers, so flags set on it later reach the code under test.
 */
#include "sdk/testing/fake_outside_sdks.h"

#include "framework/bridges/outside_sdks.h"

namespace Talvex::Zeph::Testing {

std::shared_ptr<FakeMediationSdk> FakeMediationSdk::Install() {
  auto sdk = std::make_shared<FakeMediationSdk>();
  Quorvex::Bridges::OutsideSdks::Install<Quorvex::Bridges::IMediationSdk>(sdk);
  return sdk;
}

int FakeMediationSdk::Count(const std::string& prefix) const {
  return static_cast<int>(Calls(prefix).size());
}

// Calls("loadRewardedAd") finds the loads of every ad id, and the empty default prefix matches
// each call. A text shorter than the prefix does not match.
std::vector<std::string> FakeMediationSdk::Calls(const std::string& prefix) const {
  std::vector<std::string> out;
  for (const auto& c : calls)
    if (c.compare(0, prefix.size(), prefix) == 0) out.push_back(c);
  return out;
}

std::shared_ptr<FakeAttributionSdk> FakeAttributionSdk::Install() {
  auto sdk = std::make_shared<FakeAttributionSdk>();
  Quorvex::Bridges::OutsideSdks::Install<Quorvex::Bridges::IAttributionSdk>(sdk);
  return sdk;
}

}  // namespace Talvex::Zeph::Testing
