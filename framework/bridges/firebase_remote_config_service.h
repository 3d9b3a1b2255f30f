#pragma once
// IFirebaseRemoteConfigService: the device-side remote configuration. Its events are raised on
// the main thread.

#include <map>
#include <string>

#include "engine/event/event.h"
#include "framework/core/core_service.h"

namespace Quorvex::Firebase {

class IFirebaseRemoteConfigService : public virtual ICoreService {
 public:
  static constexpr const char* kTypeName = "Quorvex.Firebase.IFirebaseRemoteConfigService";
  using Dictionary = std::map<std::string, std::string>;

  engine::Event<> FirebaseRemoteConfigInitializedSuccessful;
  // With the whole fetched dictionary.
  engine::Event<const Dictionary&> RemoteConfigLoadingSucceeded;
  engine::Event<> RemoteConfigLoadingFailed;

  virtual bool IsRemoteConfigInitialized() const = 0;
  // True once a fetch gave at least one entry.
  virtual bool IsRemoteConfigLoaded() const = 0;
  // The values of the last successful fetch (empty at first); each success replaces them all.
  virtual const Dictionary& RemoteConfig() const = 0;
  virtual void FetchRemoteConfig() = 0;
};

}  // namespace Quorvex::Firebase
