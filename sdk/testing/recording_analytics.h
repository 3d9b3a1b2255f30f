#pragma once
// RecordingAnalytics: an analytics service (IFirebaseService) for the SDK's tests that records the
// events, once-events and user properties it is given. Once-events are remembered in the stored
// settings under the same key as the device bridge ("event_<name>_tracked"), so they stay single
// across a restart of the test's runtime.

#include <string>
#include <vector>

#include "framework/bridges/firebase_service.h"
#include "framework/core/core_service.h"

namespace Quorvex {
class ServiceRegistry;
}

namespace Talvex::Zeph::Testing {

class RecordingAnalytics : public Quorvex::CoreService, public Quorvex::Firebase::IFirebaseService {
 public:
  static constexpr const char* kTypeName = "Talvex.Zeph.Testing.RecordingAnalytics";

  struct Event {
    std::string name;
    Parameters parameters;
    // The text of a parameter (texts as they are, numbers shortest, booleans "true"/"false"), or
    // "<missing>".
    std::string Text(const std::string& key) const;
  };

  void LogEvent(const std::string& eventName) override { events.push_back({eventName, {}}); }
  void LogEvent(const std::string& eventName, const Parameters& parameters) override {
    events.push_back({eventName, parameters});
  }
  void LogEventOnce(const std::string& eventName) override;
  void SetConsent(bool) override {}
  void SetUserId(const std::string&) override {}
  void SetUserPropertyString(const std::string& name, const std::string& value) override {
    userProperties.emplace_back(name, value);
  }
  std::string AppInstanceId() const override { return appInstanceId; }
  void SetAppInstanceId(std::string id) override { appInstanceId = std::move(id); }

  // The names of the events, in order.
  std::vector<std::string> Names() const;
  int Count(const std::string& name) const;
  // The last value set for a user property, or "<unset>".
  std::string UserProperty(const std::string& name) const;

  std::vector<Event> events;
  std::vector<std::pair<std::string, std::string>> userProperties;
  std::string appInstanceId;

 protected:
  void InitializeService() override {}
};

void RegisterRecordingAnalytics(Quorvex::ServiceRegistry& registry);

}  // namespace Talvex::Zeph::Testing
