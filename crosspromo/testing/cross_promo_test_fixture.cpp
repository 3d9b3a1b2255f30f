/*
 * Builds the world a cross-promotion test runs in: service registrations, fake native classes,
 * served creatives and a config text, from which Start brings up the core. Waterfalls then enter
 * through FakeWaterfallSource::Deliver, and identifier lookups wait in a queue until
 * AnswerAdvertising releases them. The constructor only prepares; services can be reached after
 * Start has succeeded. The destructor takes the core down before the members it borrows go away.
 */
#include "crosspromo/testing/cross_promo_test_fixture.h"

#include "assets/assets_service.h"
#include "crosspromo/ad_unit_controller.h"
#include "engine/core/static_reset.h"
#include "engine/native/native_proxy.h"
#include "engine/testing/images.h"
#include "framework/core/core.h"
#include "framework/core/type_registry.h"
#include "framework/metadata/advertisements_service.h"
#include "framework/metadata/application_metadata_service.h"

namespace Quorvex::CrossPromo::Testing {

namespace {
// Shared at file level because the source is named in the config by type name, so a test holds no
// instance of it; the static Deliver reaches the controllers through this function.
IWaterfallsSource::GetAdController running;
engine::StaticReset resetRunning([] { running = nullptr; });
}  // namespace

void FakeWaterfallSource::Initialize(GetAdController getAdController) {
  running = std::move(getAdController);
}
void FakeWaterfallSource::Deinitialize() { running = nullptr; }
engine::Task<std::shared_ptr<IAdSignature>> FakeWaterfallSource::GetSkAdNetworkSignatureAsync(std::string,
                                                                                              AdUnit,
                                                                                              std::string) {
  return engine::Task<std::shared_ptr<IAdSignature>>::FromResult(nullptr);
}
// Does nothing when no source is initialized or the unit has no controller, so a test that
// delivers before Start sees no effect and no error.
void FakeWaterfallSource::Deliver(AdUnit unit, const std::vector<WaterfallEntry>& entries) {
  if (running)
    if (IAdUnitController* controller = running(unit)) controller->SetWaterfallsData(entries);
}

CrossPromoTest::CrossPromoTest(bool withConsentService) {
  // The function-local static makes this registration run once per process, however many fixtures
  // are constructed.
  static bool registered = [] {
    TypeRegistry::Register<FakeWaterfallSource, IWaterfallsSource>(FakeWaterfallSource::kTypeName);
    return true;
  }();
  (void)registered;
  if (withConsentService) {
    Quorvex::Testing::RegisterFakeConsentService(registry);
    Quorvex::Testing::FakeConsentService::ForgetStartStatuses();
  }
  ApplicationMetadata::RegisterApplicationMetadataService(registry);
  Advertisements::RegisterAdvertisementsService(registry);
  registry.RegisterInterface<Assets::IAssetsService>("Quorvex.Assets.IAssetsService");
  registry.RegisterClass<Assets::AssetsService, Assets::IAssetsService>("Quorvex.Assets.AssetsService");
  registry.RegisterClass<CrossPromoService>(CrossPromoService::kTypeName)
      .InitializeAfter({"Quorvex.Assets.IAssetsService", "Quorvex.Privacy.IConsentService",
                        "Quorvex.ApplicationMetadata.IApplicationMetadataService",
                        "Quorvex.Advertisements.IAdvertisementsService"});

  banners = engine::testing::FakeNativeClass::Register("com.talvex.crosspromotion.WebViewBanner");
  banners->Answer("ShowBanner").Answer("HideBanner").Answer("UnloadBanner");
  interstitials = engine::testing::FakeNativeClass::Register("com.talvex.crosspromotion.WebViewInterstitial");
  interstitials->Answer("ShowInterstitial");
  rewardeds = engine::testing::FakeNativeClass::Register("com.talvex.crosspromotion.WebViewRewarded");
  rewardeds->Answer("ShowRewarded");

  advertisements_ =
      engine::testing::FakeNativeClass::Register("com.quorvex.advertisements.NativeAdvertisements");
  // Not registered by name: this object is reached through the getInstance answer below, as a
  // singleton would be.
  advertisementsInstance_ =
      std::make_shared<engine::testing::FakeNativeClass>("com.quorvex.advertisements.NativeAdvertisements");
  advertisements_->Answer("getInstance", engine::NativeValue(advertisementsInstance_));
  // The lambdas copy the shared pointer, so both use one slot: setEngineProxyListener fills it and
  // determineAdvertisingInfo reads it later. A lookup made before the listener is set would queue
  // an empty proxy.
  auto listener = listener_;
  advertisementsInstance_->Answer("setEngineProxyListener", [listener](const engine::NativeArgs& args) {
    *listener = args.Proxy(0);
    return engine::NativeValue();
  });
  advertisementsInstance_->Answer("determineAdvertisingInfo", [this, listener](const engine::NativeArgs&) {
    // The lookup is only recorded, so the test decides when, and with which identifier, it
    // completes.
    lookups.push_back(*listener);
    return engine::NativeValue();
  });

  server.Serve("/banner.html", "<html>banner</html>", "text/html");
  for (const char* name : {"a", "b", "c", "d"}) {
    auto png = engine::testing::TinyPng();
    server.Serve(std::string("/") + name + ".png", std::string(png.begin(), png.end()), "image/png");
    server.Serve(std::string("/") + name + ".html", "<html></html>", "text/html");
  }
}

CrossPromoTest::~CrossPromoTest() {
  // Must happen in the destructor body, while registry, server and the fakes still exist; members
  // are destroyed only after it.
  if (Core::IsInitialized()) Core::Deinitialize(true, {});
  Core::Reset();
  Core::UseServiceRegistry(nullptr);
  Core::UseLocalConfigText(std::nullopt);
}

std::string CrossPromoTest::DefaultNode() {
  return std::string(R"({"waterfallsSource":")") + FakeWaterfallSource::kTypeName + R"("})";
}

// True only if the core's callback has reported success by the time Initialize returns. The result
// starts at -1, so a callback that has not yet run counts as failure, just like a reported 0.
bool CrossPromoTest::Start(const std::string& crossPromoNode, const std::string& nimboNode) {
  Core::UseServiceRegistry(&registry);
  std::string config = R"({"servicesFacade":{"initializeCoreAutomatically":false},)"
                       R"("diagnostics":{"throwExceptions":"true"},"CrossPromo":)" +
                       crossPromoNode;
  // Both nodes are pasted in as raw JSON, so they must be valid values themselves. With "{}" and
  // an empty nimboNode the text ends in "CrossPromo":{} plus the closing brace, and the Nimbo key
  // is absent.
  if (!nimboNode.empty()) config += R"(,"CrossPromo.Nimbo":)" + nimboNode;
  Core::UseLocalConfigText(config + "}");
  int result = -1;
  Core::Initialize([&](bool ok) { result = ok ? 1 : 0; });
  return result == 1;
}

// Dereferences the core's answer unchecked, so call it only after a successful Start.
CrossPromoService& CrossPromoTest::service() { return *Core::GetService<CrossPromoService>(); }
Quorvex::Testing::FakeConsentService& CrossPromoTest::consent() {
  return *Core::GetService<Quorvex::Testing::FakeConsentService>();
}

// Entry("a") gives id com.example.a, host /a.html and content /a.png, with the content address
// doubling as creationId. The constructor serves names a to d; any other name needs its files
// served by the test.
WaterfallEntry CrossPromoTest::Entry(const std::string& name, bool withHost) {
  WaterfallEntry entry;
  entry.internalId = "com.example." + name;
  entry.targetPlacement = "default";
  entry.displayName = "App " + name;
  if (withHost) entry.hostAssetUrl = server.Url("/" + name + ".html");
  entry.contentAssetsUrl["video"] = server.Url("/" + name + ".png");
  entry.creationId = entry.contentAssetsUrl["video"];
  entry.mediaType = "game";
  return entry;
}

void CrossPromoTest::AnswerAdvertising(const std::string& id) {
  // The queue is emptied before any callback runs: a lookup asked from within a callback lands in
  // the fresh list and stays pending, instead of disturbing this loop.
  auto pending = std::move(lookups);
  lookups.clear();
  for (auto& proxy : pending)
    proxy->Callback("onAdvertisingIdentifierStatusReceived", id, std::string(), false);
  // Runs one frame after the answers, so work they left for the next frame can proceed.
  Frame();
}

// Fakes the chain from the player's currentActivity through getPackageManager to
// getLaunchIntentForPackage. A listed package yields an Intent object and an unlisted one an empty
// value; the list is copied into the answer, so later changes by the caller have no effect.
void CrossPromoTest::InstallApps(std::vector<std::string> packages) {
  auto manager = std::make_shared<engine::testing::FakeNativeClass>("android.content.pm.PackageManager");
  manager->Answer("getLaunchIntentForPackage", [packages](const engine::NativeArgs& args) {
    for (auto& p : packages)
      if (p == args.String(0))
        return engine::NativeValue(std::static_pointer_cast<engine::NativeInstance>(
            std::make_shared<engine::testing::FakeNativeClass>("android.content.Intent")));
    return engine::NativeValue();
  });
  auto activity = std::make_shared<engine::testing::FakeNativeClass>("android.app.Activity");
  activity->Answer("getPackageManager",
                   engine::NativeValue(std::static_pointer_cast<engine::NativeInstance>(manager)));
  auto player = engine::testing::FakeNativeClass::Register("com.wendlow.engine.Player");
  player->AddConstant("currentActivity",
                      engine::NativeValue(std::static_pointer_cast<engine::NativeInstance>(activity)));
}

}  // namespace Quorvex::CrossPromo::Testing
