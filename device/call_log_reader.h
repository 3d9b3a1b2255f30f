#pragma once
// Reading the device call log (<data>/device/calls.jsonl) back: one entry per line.

#include <optional>
#include <string>
#include <string_view>

namespace device {

struct CallLogEntry {
  double t = 0;
  std::string kind;       // "call", "callback" or "message"
  std::string className;  // native class, listener interface or object name
  std::string method;
  std::string args;  // the arguments as compact JSON, without the brackets
};

// The entry of one line, or none with the reason in *error (a line that is not an entry).
std::optional<CallLogEntry> ParseCallLogLine(std::string_view line, std::string* error = nullptr);
// "  12.250  callback  com.x.Listener.OnFetchSucceeded()".
std::string FormatCallLogEntry(const CallLogEntry& entry);
// Whether `filter` names the entry's class: the full name, or its last dotted part(s)
// ("Analytics" matches "com.talvex.sdk.firebase.core.Analytics").
bool CallLogClassMatches(const CallLogEntry& entry, std::string_view filter);

}  // namespace device
