#pragma once
// FirebaseManager: a scene component the native analytics side may address by messages: it keeps
// the app instance id and the installation auth token it is sent and announces the token. Nothing
// in the program creates it; a scene that contains it gets these answers.

#include <string>

#include "engine/event/event.h"
#include "engine/native/native_message.h"

namespace Talvex::Zeph {

class FirebaseManager : public engine::NativeMessageReceiver {
 public:
  static constexpr const char* kAnalyticsClass = "com.talvex.sdk.firebase.core.Analytics";

  FirebaseManager();

  // Message handlers.
  void AppInstanceIdReceived(const std::string& value);
  void FirebaseInstallationAuthTokenReceived(const std::string& value);
  // Asks the native analytics class for the installation auth token (answered by message).
  void RequestFirebaseAuthToken();

  static inline std::string AppInstanceId;
  static inline std::string FirebaseInstallationAuthToken;
  static inline engine::Event<const std::string&> FirebaseAuthTokenReceived;
};

}  // namespace Talvex::Zeph
