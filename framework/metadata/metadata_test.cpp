/*
 * Checks the locale, address and advertising-identifier code against fake Java classes in place of
 * a device. The locale tests install a fake "java.util.Locale" before the services start, because
 * initialisation reads it at that point. The advertising tests capture the listener the provider
 * hands to the native side, answer through it from another thread, and check how the waiting
 * callers complete.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <thread>

#include "engine/app/application.h"
#include "engine/native/native_bridge.h"
#include "engine/native/native_exception.h"
#include "engine/native/native_proxy.h"
#include "engine/task/dispatcher.h"
#include "engine/testing/fake_native.h"
#include "framework/metadata/advertisements_service.h"
#include "framework/metadata/android_advertising_identifier_status_provider.h"
#include "framework/metadata/application_metadata_service.h"
#include "framework/metadata/system_locale_provider.h"
#include "framework/testing/log_capture.h"
#include "framework/testing/service_test_fixture.h"

namespace Quorvex {
namespace {

using engine::NativeArgs;
using engine::NativeValue;
using engine::testing::FakeNativeClass;
using Globalization::CultureInfo;
using Globalization::RegionInfo;

// "java.util.Locale" answering a locale of language and country, or none.
void FakeLocale(std::optional<std::pair<std::string, std::string>> locale) {
  // Call this between Restart and Start: the locale is read during Start, and Restart leaves no
  // locale class behind.
  auto cls = FakeNativeClass::Register("java.util.Locale");
  if (!locale) {
    // An answer without a value makes getDefault yield a null object, which is a different path
    // from a missing class: the provider falls back without a warning.
    cls->Answer("getDefault");
    return;
  }
  // The registered fake stands for the class and answers the static getDefault; this second one
  // stands for the locale object it returns and answers the instance calls.
  auto object = std::make_shared<FakeNativeClass>("java.util.Locale");
  object->Answer("getLanguage", NativeValue(locale->first));
  object->Answer("getCountry", NativeValue(locale->second));
  cls->Answer("getDefault", NativeValue(object));
}

class MetadataTest : public Testing::ServiceTest {
 protected:
  // Registration has to precede Start, which creates the services from the registry.
  MetadataTest() { ApplicationMetadata::RegisterApplicationMetadataService(registry); }
};

TEST_F(MetadataTest, TheDeviceLocaleGivesCultureAndRegionWithTheRuntimesAsFallback) {
  // The fallback values depend on the machine running the test, so they are read from the runtime
  // instead of being written into the table.
  const CultureInfo runtimeCulture = CultureInfo::CurrentCulture();
  const RegionInfo runtimeRegion = RegionInfo::CurrentRegion();
  struct Case {
    const char* name;
    std::optional<std::pair<std::string, std::string>> locale;
    std::string culture;
    std::string region;
  };
  // Culture and region fall back separately. "en" with "ZZ" keeps the language but takes the
  // runtime's region, since "ZZ" is no territory; "qx" with "US" keeps the region but takes the
  // runtime's culture.
  const Case cases[] = {
      {"language and country", std::pair{"en", "US"}, "en-US", "US"},
      {"another pair", std::pair{"de", "AT"}, "de-AT", "AT"},
      {"a country that is no region", std::pair{"en", "ZZ"}, "en", runtimeRegion.Name()},
      {"language alone", std::pair{"fr", ""}, "fr", runtimeRegion.Name()},
      {"no default locale", std::nullopt, runtimeCulture.Name(), runtimeRegion.Name()},
      {"an unknown language", std::pair{"qx", "US"}, runtimeCulture.Name(), "US"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The provider reads the locale once per run, so without a restart each later case would still
    // see the first one's result.
    Restart();
    FakeLocale(c.locale);
    ASSERT_TRUE(Start());
    EXPECT_EQ(ApplicationMetadata::SystemLocaleProvider::CultureInfo().Name(), c.culture);
    EXPECT_EQ(ApplicationMetadata::SystemLocaleProvider::RegionInfo().Name(), c.region);
  }
  Restart();  // no locale class at all: the runtime's, with a warning
  // The capture has to exist before Start, because the warning is logged during initialisation.
  Testing::LogCapture logs;
  ASSERT_TRUE(Start());
  EXPECT_EQ(ApplicationMetadata::SystemLocaleProvider::CultureInfo(), runtimeCulture);
  EXPECT_TRUE(logs.Contains("the device's locale cannot be read"));
}

TEST_F(MetadataTest, PrivacyAddressesFollowTheDeviceLanguage) {
  // One member, key and value, without the braces of an enclosing object.
  const std::string node =
      R"("core_applicationMetadata": {"privacyPolicyUrl": "https://s/pp", "termsOfServiceUrl": "https://s/tos",
      "localizedUrls": [{"isoLanguageCode": "de", "privacyPolicyUrl": "https://s/de/pp", "termsOfServiceUrl": "https://s/de/tos"},
                        {"isoLanguageCode": "FR", "privacyPolicyUrl": "https://s/fr/pp", "termsOfServiceUrl": "https://s/fr/tos"}]})";
  struct Case {
    const char* language;
    const char* country;
    const char* privacy;
    const char* terms;
  };
  // "fr" with "CA" finds the entry written as "FR", so neither letter case nor country matters.
  // "pt" has no entry and gets the node's own addresses.
  const Case cases[] = {{"de", "DE", "https://s/de/pp", "https://s/de/tos"},
                        {"fr", "CA", "https://s/fr/pp", "https://s/fr/tos"},
                        {"pt", "BR", "https://s/pp", "https://s/tos"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.language);
    Restart();
    FakeLocale(std::pair{c.language, c.country});
    ASSERT_TRUE(Start(node));
    auto service = Core::GetService<ApplicationMetadata::IApplicationMetadataService>();
    EXPECT_EQ(service->GetPrivacyPolicyUrl(), c.privacy);
    EXPECT_EQ(service->GetTermsOfServiceUrl(), c.terms);
    EXPECT_EQ(service->StoreApplicationIdentifier(), engine::Application::identifier());
  }
}

// Walks one node through three states: the current default is left alone, the previous default is
// replaced, and a custom address is left alone.
TEST(ApplicationMetadataConfigNode, UpgradeReplacesOnlyThePreviousDefaultEndpoint) {
  ApplicationMetadata::ApplicationMetadataConfigNode node;
  EXPECT_FALSE(node.UpgradeVersion());
  node.advertisingAttributionReportEndpoint = node.kPreviousDefaultAttributionReportEndpoint;
  EXPECT_TRUE(node.UpgradeVersion());
  EXPECT_EQ(node.advertisingAttributionReportEndpoint, node.kDefaultAttributionReportEndpoint);
  node.advertisingAttributionReportEndpoint = "http://127.0.0.1:9/own";
  EXPECT_FALSE(node.UpgradeVersion());
}

// ---- advertising identifier -----------------------------------------------------------------

using Advertisements::AdvertisingIdentifierStatusPtr;
using Advertisements::AndroidAdvertisingIdentifierStatusProvider;
using Advertisements::IAdvertisementsService;

// Plays the native advertising class. The provider gets the instance through getInstance and
// registers its listener there; the request itself answers nothing, and the result arrives later
// through AnswerFromTheDevice. Create it before the request it is meant to serve.
struct FakeAdvertisements {
  std::shared_ptr<FakeNativeClass> cls =
      FakeNativeClass::Register(AndroidAdvertisingIdentifierStatusProvider::kNativeClass);
  std::shared_ptr<FakeNativeClass> instance =
      std::make_shared<FakeNativeClass>(AndroidAdvertisingIdentifierStatusProvider::kNativeClass);
  NativeValue::Proxy listener;
  FakeAdvertisements() {
    cls->Answer("getInstance", NativeValue(instance));
    // The lambda writes to this object through `this`, so the fake must stay at its address for as
    // long as the listener can be set.
    instance->Answer("setEngineProxyListener", [this](const NativeArgs& a) {
      listener = a.Proxy(0);
      return NativeValue();
    });
    instance->Answer("determineAdvertisingInfo");
  }
  // Needs a listener, so a request must have been made first. The callback runs on a thread of its
  // own, as an answer from the device may; the join means it has returned before the test goes on,
  // which also makes capturing by reference valid.
  void AnswerFromTheDevice(const std::string& id) {
    std::thread([&] {
      listener->Callback("onAdvertisingIdentifierStatusReceived", id, std::string(), true);
    }).join();
  }
};

class AdvertisingConcurrency : public Testing::ServiceTest {
 protected:
  AdvertisingConcurrency() { Advertisements::RegisterAdvertisementsService(registry); }
};

// ctest-label: tsan
TEST_F(AdvertisingConcurrency, TwoCallersAtOnceShareOneRequestAndOneStatus) {
  FakeAdvertisements ads;
  ASSERT_TRUE(Start());
  auto service = Core::GetService<IAdvertisementsService>();
  bool resumedOnMain = false;
  AdvertisingIdentifierStatusPtr awaited;
  // A coroutine keeps its parameters, not a lambda's captures: pass what it writes.
  auto first = [](IAdvertisementsService* ads, AdvertisingIdentifierStatusPtr* out,
                  bool* onMain) -> engine::Task<void> {
    *out = co_await ads->GetAdvertisingIdentifierStatusAsync();
    *onMain = engine::IsMainThread();
  }(service.get(), &awaited, &resumedOnMain);
  // Asked while the first request is still unanswered, so it has to join that request: the count
  // below stays at 1 for two callers.
  auto second = service->GetAdvertisingIdentifierStatusAsync();
  EXPECT_EQ(ads.instance->Count("determineAdvertisingInfo"), 1);
  ads.AnswerFromTheDevice("id-1");
  // The task itself is complete as soon as the answer is in, while the coroutine awaiting the
  // first one continues only when Frame runs the main thread's work.
  ASSERT_TRUE(second.IsCompleted());
  Frame();  // the awaiting caller resumes on the main thread
  ASSERT_TRUE(first.IsCompleted());
  EXPECT_TRUE(resumedOnMain);
  ASSERT_NE(awaited, nullptr);
  // Compares pointers: both callers receive the same status object, not two with equal contents.
  EXPECT_EQ(awaited, second.Result());
  EXPECT_EQ(awaited->AdvertisingIdentifier(), "id-1");
  EXPECT_TRUE(awaited->IsSupported());

  // After the answer, a new caller starts a new request.
  auto third = service->GetAdvertisingIdentifierStatusAsync();
  // The count runs over the whole test, so 2 means exactly one further request.
  EXPECT_EQ(ads.instance->Count("determineAdvertisingInfo"), 2);
  ads.AnswerFromTheDevice("id-2");
  EXPECT_EQ(third.Result()->AdvertisingIdentifier(), "id-2");
}

// ctest-label: tsan
TEST_F(AdvertisingConcurrency, ARequestThatCannotBeMadeFailsItsCallersAndTheNextOneRetries) {
  ASSERT_TRUE(Start());
  auto service = Core::GetService<IAdvertisementsService>();
  // No fake class is registered yet, so the native call fails at once and the error is stored in
  // the task; Result then rethrows it.
  auto failed = service->GetAdvertisingIdentifierStatusAsync();
  ASSERT_TRUE(failed.IsFaulted());
  EXPECT_THROW(failed.Result(), engine::NativeException);
  // Registering the class now makes the next request possible. It succeeds only if the service has
  // dropped the failed one instead of handing it out again.
  FakeAdvertisements ads;
  auto retried = service->GetAdvertisingIdentifierStatusAsync();
  // This fake did not exist during the failed attempt, so its count covers the retry alone.
  EXPECT_EQ(ads.instance->Count("determineAdvertisingInfo"), 1);
  ads.AnswerFromTheDevice("id-3");
  EXPECT_EQ(retried.Result()->AdvertisingIdentifier(), "id-3");
}

}  // namespace
}  // namespace Quorvex
