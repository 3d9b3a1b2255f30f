/*
 * Checks the page lookup against a configuration text written in the test and against the shipped
 * one.
 */
#include "game/overlay/studio_site.h"

#include <gtest/gtest.h>

#include "engine/testing/engine_test.h"
#include "framework/core/core.h"

namespace {

class StudioSiteTest : public engine::testing::EngineTest {
 protected:
  // The framework's state is static and outlives a test, so both the core and the replaced
  // configuration text are put back for the next one.
  ~StudioSiteTest() override {
    Quorvex::Core::Reset();
    Quorvex::Core::UseLocalConfigText(std::nullopt);
  }
};

TEST_F(StudioSiteTest, ThePagesAreTheApplicationMetadataAddresses) {
  Quorvex::Core::UseLocalConfigText(
      R"({"servicesFacade":{"initializeCoreAutomatically":false},"core_applicationMetadata":)"
      R"({"termsOfServiceUrl":"https://studio.example/terms","privacyPolicyUrl":""}})");
  EXPECT_EQ(StudioSite::TermsOfService(), "https://studio.example/terms");
  // An address that is present but empty counts as not configured.
  EXPECT_EQ(StudioSite::PrivacyPolicy(), std::nullopt);
  EXPECT_TRUE(log().Contains("core_applicationMetadata/privacyPolicyUrl is empty"));
}

TEST_F(StudioSiteTest, TheShippedConfigurationHasBothPages) {
  auto terms = StudioSite::TermsOfService(), privacy = StudioSite::PrivacyPolicy();
  ASSERT_TRUE(terms && privacy);
  // rfind with position 0 can only match at the start, so this is a prefix test.
  EXPECT_EQ(terms->rfind("https://", 0), 0u);
  EXPECT_EQ(privacy->rfind("https://", 0), 0u);
}

}  // namespace
