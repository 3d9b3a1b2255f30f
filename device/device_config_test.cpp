/*
 * Checks how configuration layers are merged, refused and reported. The first two tests hand the
 * layers over as texts and need no files. The fixture tests read the shipped defaults and small
 * files written to the test's data folder.
 */
#include "device/device_config.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "device/device.h"
#include "engine/app/resources.h"
#include "engine/testing/engine_test.h"
#include "framework/core/property_tree.h"

namespace device {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Pair;

// Each layer covers a different rule: the second replaces a list and removes a remote value, the
// third changes one inner key while its neighbours stay.
TEST(DeviceConfig, LaterLayersOverrideKeysObjectsMergeListsReplace) {
  auto load = LoadDeviceConfigTexts({
      {"defaults", R"({"locale": "en_US", "installed_apps": ["a", "b"], "answer_seconds": 0.25,
                      "remote_config": {"values": {"x": "1", "y": "2"}, "fetch_seconds": 1, "fail": false}})"},
      {"data",
       R"({"locale": "de_DE", "installed_apps": ["c"], "remote_config": {"values": {"y": null, "z": 3}}})"},
      {"extra", R"({"remote_config": {"fail": true}, "advertising_id": "abc"})"},
  });
  EXPECT_TRUE(load.problems.empty()) << ::testing::PrintToString(load.problems);
  const DeviceConfig& c = load.config;
  EXPECT_EQ(c.locale, "de_DE");
  EXPECT_THAT(c.installedApps, ElementsAre("c"));
  // y is gone because of the null, x survives because objects merge, and the number 3 arrives as a
  // text.
  EXPECT_THAT(c.remoteConfig.values, ElementsAre(Pair("x", "1"), Pair("z", "3")));
  EXPECT_TRUE(c.remoteConfig.fail);
  EXPECT_EQ(c.remoteConfig.fetchSeconds, 1);
  EXPECT_EQ(c.answerSeconds, 0.25);
  EXPECT_EQ(c.advertisingId, "abc");
}

// Each case has a single fault, and most add a good locale key to show that the rest of the layer
// still counts.
TEST(DeviceConfig, BadLayersAndKeysAreReportedAndSkippedWhileTheRestApplies) {
  struct Case {
    const char* name;
    const char* text;
    const char* problem;
  };
  const Case cases[] = {
      {"not JSON", R"({"locale": )", "layer: not JSON"},
      {"a list at the top", R"(["locale"])", "the top level must be an object"},
      {"a text for a flag", R"({"limit_ad_tracking": "yes", "locale": "fr"})",
       "key 'limit_ad_tracking' must be true or false"},
      {"negative seconds", R"({"answer_seconds": -1, "locale": "fr"})",
       "key 'answer_seconds' must be a number"},
      {"popup answer", R"({"privacy_popup": {"answer": "maybe"}, "locale": "fr"})",
       "key 'privacy_popup/answer'"},
      {"nested remote value", R"({"remote_config": {"values": {"a": {"b": 1}}}, "locale": "fr"})",
       "key 'remote_config/values' must be an object of texts"},
      {"empty application id", R"({"application_id": "", "locale": "fr"})",
       "key 'application_id' must be a non-empty"},
      {"unknown key", R"({"web_views": 1, "locale": "fr"})", "unknown key 'web_views'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto load = LoadDeviceConfigTexts(
        {{"defaults", R"({"locale": "en_US", "limit_ad_tracking": false})"}, {"layer", c.text}});
    // Exactly one problem: a fault must not be reported twice, for instance as both a wrong type
    // and an unknown key.
    ASSERT_EQ(load.problems.size(), 1u) << ::testing::PrintToString(load.problems);
    EXPECT_THAT(load.problems[0], HasSubstr(c.problem));
    EXPECT_THAT(load.problems[0], HasSubstr("layer"));
    // The refused values must leave no trace. The flag comes from the first layer, while the next
    // three are the initialisers of DeviceConfig, as no valid layer sets them.
    EXPECT_FALSE(load.config.limitAdTracking);
    EXPECT_EQ(load.config.answerSeconds, 0.25);
    EXPECT_EQ(load.config.privacyPopup.answer, "accept");
    EXPECT_EQ(load.config.applicationId, "com.vantor.wendlow");
    // The layer's good keys still apply, unless the layer could not be read at all.
    if (std::string(c.name) != "not JSON" && std::string(c.name) != "a list at the top") {
      EXPECT_EQ(load.config.locale, "fr");
    }
  }
}

// Supplies the resources folder and the data folder that these tests read and write.
class DeviceFiles : public engine::testing::EngineTest {};

TEST_F(DeviceFiles, ShippedDefaultsAreCompleteAndValid) {
  // The empty data folder and --device path skip those layers, so the shipped file is judged
  // alone.
  auto load = LoadDeviceConfig(DeviceConfigFilesFor("", engine::Resources::Root(), ""));
  EXPECT_TRUE(load.problems.empty()) << ::testing::PrintToString(load.problems);
  ASSERT_EQ(load.filesRead.size(), 1u);
  // Looks at the document rather than the fields, since a missing key would be hidden by a field's
  // default. Scalars are found as properties, lists and objects as trees.
  for (const auto& key : DeviceConfigKeys()) {
    SCOPED_TRACE(key);
    EXPECT_TRUE(load.config.document->GetProperty(key) || load.config.document->FindPropertyTree(key));
  }
  EXPECT_EQ(load.config.privacyPopup.answer, "accept");
  EXPECT_EQ(load.config.privacyPopup.afterSeconds, 2);
  EXPECT_FALSE(load.config.applicationId.empty());
  EXPECT_FALSE(load.config.limitAdTracking);
  EXPECT_FALSE(load.config.advertisingId);
}

TEST_F(DeviceFiles, DeviceFileMustExistAndBeValid) {
  std::string problems;
  EXPECT_FALSE(CheckDeviceFile((dataDir() / "absent.json").string(), &problems));
  EXPECT_THAT(problems, HasSubstr("cannot be read"));
  auto bad = dataDir() / "bad.json";
  // The temporary stream is closed at the end of the statement, so the content is on file before
  // CheckDeviceFile reads it. The number 1 is not accepted as a flag.
  std::ofstream(bad) << R"({"store_services_only": 1})";
  EXPECT_FALSE(CheckDeviceFile(bad.string(), &problems));
  EXPECT_THAT(problems, HasSubstr("store_services_only"));
  auto good = dataDir() / "good.json";
  std::ofstream(good) << R"({"store_services_only": true})";
  EXPECT_TRUE(CheckDeviceFile(good.string(), &problems));
}

}  // namespace
}  // namespace device
