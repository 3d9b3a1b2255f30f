/*
 * Tests the message handlers and the token request against a fake native class. Messages are
 * addressed by object name and handler name, so the object has to be created as "FirebaseManager".
 * The request is checked by counting native calls, not by waiting for a token.
 */
#include "sdk/analytics/firebase_manager.h"

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/native/native_message.h"
#include "engine/testing/engine_test.h"
#include "engine/testing/fake_native.h"

namespace Talvex::Zeph {
namespace {

class FirebaseManagerTest : public engine::testing::EngineTest {};

TEST_F(FirebaseManagerTest, KeepsWhatTheNativeSideSendsAndAnnouncesTheToken) {
  auto& manager = Create("FirebaseManager").AddComponent<FirebaseManager>();
  std::vector<std::string> tokens;
  FirebaseManager::FirebaseAuthTokenReceived.Subscribe([&](const std::string& t) { tokens.push_back(t); });
  engine::SendMessage("FirebaseManager", "AppInstanceIdReceived", "instance-1");
  engine::SendMessage("FirebaseManager", "FirebaseInstallationAuthTokenReceived", "token-1");
  Frame();
  EXPECT_EQ(FirebaseManager::AppInstanceId, "instance-1");
  EXPECT_EQ(FirebaseManager::FirebaseInstallationAuthToken, "token-1");
  EXPECT_EQ(tokens, std::vector<std::string>{"token-1"});

  auto analytics = engine::testing::FakeNativeClass::Register(FirebaseManager::kAnalyticsClass);
  analytics->Answer("getFirebaseInstallationAuthToken");
  manager.RequestFirebaseAuthToken();
  EXPECT_EQ(analytics->Count("getFirebaseInstallationAuthToken"), 1);
}

// No fake class is registered here, so the native call throws. The test passes only if
// RequestFirebaseAuthToken catches the exception and leaves its warning in the log.
TEST_F(FirebaseManagerTest, ATokenRequestWithoutTheNativeClassOnlyWarns) {
  auto& manager = Create("FirebaseManager").AddComponent<FirebaseManager>();
  manager.RequestFirebaseAuthToken();
  EXPECT_TRUE(log().Contains("the installation auth token cannot be asked for"));
}

}  // namespace
}  // namespace Talvex::Zeph
