/*
 * Defines the crash-report calls that callers use without knowing the platform behind them. An
 * implementation supplies every one, as all are pure virtual.
 */
#pragma once
// IFirebaseCrashlyticsService: the device-side crash-report client.

#include <exception>
#include <string>

#include "framework/core/core_service.h"

namespace Quorvex::Firebase {

class IFirebaseCrashlyticsService : public virtual ICoreService {
 public:
  static constexpr const char* kTypeName = "Quorvex.Firebase.IFirebaseCrashlyticsService";

  virtual void SetCustomKey(const std::string& key, const std::string& value) = 0;
  // Overloads are picked by the argument's type: a bare string literal converts to bool ahead of
  // std::string, so text values need a std::string. A double is ambiguous and needs a cast.
  virtual void SetCustomKey(const std::string& key, bool value) = 0;
  virtual void SetCustomKey(const std::string& key, int value) = 0;
  virtual void SetCustomKey(const std::string& key, float value) = 0;
  virtual void LogMessage(const std::string& message) = 0;
  virtual void SetUserId(const std::string& identifier) = 0;
  // Sends the exception's type name and message ("Type: message").
  virtual void LogException(const std::exception& ex) = 0;
  virtual void SetCrashlyticsCollectionEnabled(bool enabled) = 0;
};

}  // namespace Quorvex::Firebase
