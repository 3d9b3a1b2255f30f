#pragma once

#include <functional>

namespace Quorvex {

// Fetches configuration patches from a server; created by name from
// "servicesFacade/remoteConfigHandlerTypeName" (register it with TypeRegistry).
class IRemoteConfigHandler {
 public:
  virtual ~IRemoteConfigHandler() = default;
  // Starts fetching; `configDownloaded` (may be empty) runs once the configuration is current.
  virtual void Initialize(std::function<void()> configDownloaded) = 0;
  virtual void Deinitialize() = 0;
};

}  // namespace Quorvex
