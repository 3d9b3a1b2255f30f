#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "crosspromo/cross_promo_service.h"
#include "crosspromo/waterfall_entry.h"
#include "engine/native/native_value.h"
#include "engine/testing/engine_test.h"
#include "engine/testing/fake_native.h"
#include "engine/testing/local_http_server.h"
#include "framework/core/service_registry.h"
#include "framework/testing/fake_consent_service.h"
#include "framework/testing/log_capture.h"

namespace Quorvex::CrossPromo::Testing {

// A waterfall source for tests: keeps the controller function so the test hands waterfalls over.
class FakeWaterfallSource : public IWaterfallsSource {
 public:
  static constexpr const char* kTypeName = "Quorvex.CrossPromo.Testing.FakeWaterfallSource";
  void Initialize(GetAdController getAdController) override;
  void Deinitialize() override;
  engine::Task<std::shared_ptr<IAdSignature>> GetSkAdNetworkSignatureAsync(std::string, AdUnit,
                                                                           std::string) override;
  // Hands `entries` to the unit's controller of the running source.
  static void Deliver(AdUnit unit, const std::vector<WaterfallEntry>& entries);
};

// A fresh runtime with the cross-promotion service started through the core on a registry of
// the test's choice (assets, metadata, advertisements, optionally the fake consent service), a
// local HTTP server for creatives and tracking addresses, fakes of the web views and of the
// device's advertising identifier, and the framework's log lines.
class CrossPromoTest : public engine::testing::EngineTest {
 protected:
  explicit CrossPromoTest(bool withConsentService = true);
  ~CrossPromoTest() override;

  // Starts the core with `crossPromoNode` as "CrossPromo" (the fake source by default) and, when
  // given, `nimboNode` as "CrossPromo.Nimbo".
  bool Start(const std::string& crossPromoNode = DefaultNode(), const std::string& nimboNode = "");
  static std::string DefaultNode();
  CrossPromoService& service();
  Quorvex::Testing::FakeConsentService& consent();

  template <class Pred>
  bool FramesUntil(Pred pred, int n = 30) {
    for (int i = 0; i < n && !pred(); ++i) Frame();
    return pred();
  }
  // One entry whose files are served by the local server ("/<name>.png", "/<name>.html").
  WaterfallEntry Entry(const std::string& name, bool withHost = true);
  // Answers the advertising-identifier lookups asked so far with `id`.
  void AnswerAdvertising(const std::string& id);
  int pendingLookups() const { return static_cast<int>(lookups.size()); }
  // Packages the device says are installed (the filter asks its package manager).
  void InstallApps(std::vector<std::string> packages);

  engine::testing::LocalHttpServer server;
  Quorvex::Testing::LogCapture logs;
  ServiceRegistry registry;
  std::shared_ptr<engine::testing::FakeNativeClass> banners, interstitials, rewardeds;

 private:
  std::vector<engine::NativeValue::Proxy> lookups;
  std::shared_ptr<engine::NativeValue::Proxy> listener_ = std::make_shared<engine::NativeValue::Proxy>();
  std::shared_ptr<engine::testing::FakeNativeClass> advertisements_, advertisementsInstance_;
};

}  // namespace Quorvex::CrossPromo::Testing
