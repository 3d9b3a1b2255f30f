#pragma once
// IFirebaseService: the device-side analytics client as the SDK and the game see it.

#include <any>
#include <map>
#include <string>

#include "framework/core/core_service.h"

namespace Quorvex::Firebase {

class IFirebaseService : public virtual ICoreService {
 public:
  static constexpr const char* kTypeName = "Quorvex.Firebase.IFirebaseService";
  // Event parameters: bool, 32- and 64-bit integers, float, double and texts are sent; values of
  // other types are left out.
  using Parameters = std::map<std::string, std::any>;

  virtual void LogEvent(const std::string& eventName) = 0;
  virtual void LogEvent(const std::string& eventName, const Parameters& parameters) = 0;
  // Logs the event the first time only, across runs (stored setting "event_<name>_tracked").
  virtual void LogEventOnce(const std::string& eventName) = 0;
  virtual void SetConsent(bool hasConsent) = 0;
  virtual void SetUserId(const std::string& userID) = 0;
  virtual void SetUserPropertyString(const std::string& name, const std::string& propertyString) = 0;
  // The app instance identifier the device reported (empty until it has).
  virtual std::string AppInstanceId() const = 0;
  virtual void SetAppInstanceId(std::string appInstanceId) = 0;
};

}  // namespace Quorvex::Firebase
