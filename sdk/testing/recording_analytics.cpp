/*
 * Keeps analytics in memory so that tests can read back what was logged. Events land in `events`
 * in call order, once-events included, and user properties are appended as a history. Text and
 * UserProperty return a marker text instead of failing when they find nothing.
 */
#include "sdk/testing/recording_analytics.h"

#include <charconv>
#include <cstdint>

#include "engine/settings/stored_settings.h"
#include "framework/core/service_registry.h"

namespace Talvex::Zeph::Testing {

std::string RecordingAnalytics::Event::Text(const std::string& key) const {
  auto it = parameters.find(key);
  if (it == parameters.end()) return "<missing>";
  const std::any& v = it->second;
  // The pointer form of any_cast matches only the exact stored type and gives null otherwise, so
  // each type has its own try. A parameter stored as `const char*` ends as "<other>".
  if (const auto* s = std::any_cast<std::string>(&v)) return *s;
  if (const auto* b = std::any_cast<bool>(&v)) return *b ? "true" : "false";
  char buffer[40];
  if (const auto* d = std::any_cast<double>(&v))
    return std::string(buffer, std::to_chars(buffer, buffer + 40, *d).ptr);
  // Formatted as float on purpose: 0.1f gives "0.1", while widened to double it would give
  // "0.10000000149011612".
  if (const auto* f = std::any_cast<float>(&v))
    return std::string(buffer, std::to_chars(buffer, buffer + 40, *f).ptr);
  if (const auto* i = std::any_cast<std::int32_t>(&v)) return std::to_string(*i);
  if (const auto* l = std::any_cast<std::int64_t>(&v)) return std::to_string(*l);
  return "<other>";
}

void RecordingAnalytics::LogEventOnce(const std::string& eventName) {
  const std::string key = "event_" + eventName + "_tracked";
  // The mark is in the stored settings, not in this object, so clearing `events` does not let the
  // event be logged again.
  if (engine::StoredSettings::GetInt(key, 0) != 0) return;
  engine::StoredSettings::SetInt(key, 1);
  LogEvent(eventName);
}

std::vector<std::string> RecordingAnalytics::Names() const {
  std::vector<std::string> out;
  for (const auto& e : events) out.push_back(e.name);
  return out;
}

int RecordingAnalytics::Count(const std::string& name) const {
  int n = 0;
  for (const auto& e : events) n += e.name == name;
  return n;
}

std::string RecordingAnalytics::UserProperty(const std::string& name) const {
  // A property set twice has two entries, so the search runs from the end to meet the newest
  // first.
  for (auto it = userProperties.rbegin(); it != userProperties.rend(); ++it)
    if (it->first == name) return it->second;
  return "<unset>";
}

void RegisterRecordingAnalytics(Quorvex::ServiceRegistry& registry) {
  registry.RegisterClass<RecordingAnalytics, Quorvex::Firebase::IFirebaseService>(
      RecordingAnalytics::kTypeName);
}

}  // namespace Talvex::Zeph::Testing
