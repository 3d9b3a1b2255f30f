#include "engine/settings/stored_settings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/testing/engine_test.h"

namespace engine {
namespace {

using StoredSettingsTest = testing::EngineTest;

TEST_F(StoredSettingsTest, ValuesSurviveARestartAndAreTyped) {
  StoredSettings::SetInt("ZephSDK_FIRST_SESSION", 1);
  StoredSettings::SetFloat("Zeph_LIFETIME_REVENUE", 0.25f);
  // JSON has to escape the quotes and the newline, so this exercises both writing and parsing of
  // escapes.
  StoredSettings::SetString("name", "a \"quoted\"\nline");
  Frame(1);  // written at the end of the frame
  Restart();
  EXPECT_EQ(StoredSettings::GetInt("ZephSDK_FIRST_SESSION"), 1);
  EXPECT_EQ(StoredSettings::GetFloat("Zeph_LIFETIME_REVENUE"), 0.25f);
  EXPECT_EQ(StoredSettings::GetString("name"), "a \"quoted\"\nline");
  EXPECT_EQ(StoredSettings::GetInt("Zeph_LIFETIME_REVENUE", -1), -1);  // wrong type: default
  StoredSettings::DeleteKey("name");
  EXPECT_FALSE(StoredSettings::HasKey("name"));
}

TEST_F(StoredSettingsTest, DamagedFileIsKeptAsideAndSettingsStartEmpty) {
  std::string path = StoredSettings::Path();
  { std::ofstream(path) << "{\"ints\": {\"a\": 1"; }
  Restart();
  EXPECT_FALSE(StoredSettings::HasKey("a"));
  EXPECT_EQ(log().Errors().size(), 1u);
  EXPECT_TRUE(std::filesystem::exists(path + ".damaged-1"));
  // A second damaged file does not overwrite the first one kept.
  { std::ofstream(path) << "garbage"; }
  Restart();
  // Called only to trigger the load, which is what moves the damaged file aside.
  StoredSettings::GetInt("a");
  EXPECT_TRUE(std::filesystem::exists(path + ".damaged-2"));
  StoredSettings::SetInt("a", 2);
  StoredSettings::Save();
  Restart();
  EXPECT_EQ(StoredSettings::GetInt("a"), 2);
}

TEST_F(StoredSettingsTest, AFailedWriteIsReportedAndTriedAgain) {
  const std::string path = StoredSettings::Path();
  StoredSettings::HasKey("k");                // loaded before the file's place is taken
  std::filesystem::create_directories(path);  // a folder where the file should be: writes fail
  StoredSettings::SetInt("k", 7);
  runtime().SetPaused(true);  // waits for the write
  ASSERT_EQ(log().Errors().size(), 1u);
  EXPECT_NE(log().Errors()[0].find("Stored settings could not be written to " + path), std::string::npos);
  std::filesystem::remove(path);
  Frame(1);  // still dirty: handed over again at the frame's end
  Restart();
  EXPECT_EQ(StoredSettings::GetInt("k"), 7);
}

TEST_F(StoredSettingsTest, QuitFlushesChanges) {
  // No Frame() call stands between the change and Quit(), so the test does not lean on one.
  StoredSettings::SetInt("k", 7);
  runtime().Quit();
  Restart();
  EXPECT_EQ(StoredSettings::GetInt("k"), 7);
}

}  // namespace
}  // namespace engine
