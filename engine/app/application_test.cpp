/*
 * Checks which addresses OpenURL accepts and what a headless run records of them, then where the
 * data folder lies and how resource paths resolve. The fixture supplies the runtime, its data
 * folder and the captured log.
 */
#include "engine/app/application.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/app/resources.h"
#include "engine/native/native_bridge.h"
#include "engine/testing/engine_test.h"

namespace engine {
namespace {

using ApplicationTest = testing::EngineTest;

TEST_F(ApplicationTest, OpenUrlHandsOnWebAddressesOnly) {
  std::vector<std::string> opened;
  Application::SetUrlOpener([&](const std::string& u) { opened.push_back(u); });
  struct Case {
    std::string url;
    bool ok;
  };
  // The accepted cases are two web addresses and one store address, hence the three opened below.
  // The "$(rm -rf ~)" case is refused for its spaces, not for "$" or the parentheses; "market:"
  // lacks the "//" of the prefix.
  for (Case c : {Case{"https://vantor.example/privacy-policy/", true}, Case{"http://a.example/x", true},
                 Case{"file:///etc/passwd", false}, Case{"javascript:alert(1)", false},
                 Case{"https://a.example/$(rm -rf ~)", false}, Case{"mailto:x@y", false},
                 Case{"market://details?id=com.example.app", true}, Case{"market:", false}}) {
    SCOPED_TRACE(c.url);
    EXPECT_EQ(Application::OpenURL(c.url), c.ok);
  }
  EXPECT_EQ(opened.size(), 3u);
  EXPECT_TRUE(log().Contains("OpenURL refused"));
}

TEST_F(ApplicationTest, HeadlessRunsOnlyRecordTheAddressesTheyOpen) {
  // No opener is installed here, so the address gets past that branch and reaches the call log.
  EXPECT_TRUE(Application::OpenURL("market://details?id=com.example.app"));
  EXPECT_TRUE(Application::OpenURL("https://a.example/page"));
  EXPECT_FALSE(Application::OpenURL("file:///etc/passwd"));
  NativeBridge::Current().FlushCallLog();
  std::ifstream in(NativeBridge::Current().callLogPath());
  std::string log((std::istreambuf_iterator<char>(in)), {});
  EXPECT_NE(
      log.find(
          R"("class": "android.content.Intent", "method": "ACTION_VIEW", "args": ["market://details?id=com.example.app"])"),
      std::string::npos)
      << log;
  EXPECT_NE(log.find("https://a.example/page"), std::string::npos);
  // A refused address returns before the recording step, so it leaves no entry.
  EXPECT_EQ(log.find("file:"), std::string::npos);
}

TEST_F(ApplicationTest, DataFolderIsTheRuntimeOne) {
  EXPECT_EQ(Application::persistentDataPath(), dataDir().string());
  EXPECT_TRUE(std::filesystem::is_directory(Application::temporaryCachePath()));
}

TEST_F(ApplicationTest, ResourcesLoadByPathWithOrWithoutExtensionAndStayInside) {
  auto root = dataDir() / "res";
  std::filesystem::create_directories(root / "Android");
  std::ofstream(root / "Android" / "Config.plist") << "plist";
  // Placed one level above the resources folder, so "../secret.txt" names a file that exists and a
  // refusal cannot be mistaken for a missing file.
  std::ofstream(dataDir() / "secret.txt") << "secret";
  options_.resourcesDir = root.string();
  Restart();
  EXPECT_EQ(Resources::LoadText("Android/Config.plist"), "plist");
  EXPECT_EQ(Resources::LoadText("Android/Config"), "plist");
  EXPECT_FALSE(Resources::LoadText("../secret.txt"));
  EXPECT_FALSE(Resources::LoadText("missing"));
}

}  // namespace
}  // namespace engine
