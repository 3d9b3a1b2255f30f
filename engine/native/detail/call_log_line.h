#pragma once
// The text of one call-log line (see native_bridge.h for the format).

#include <string>
#include <string_view>

#include "engine/native/native_bridge.h"
#include "engine/native/native_value.h"

namespace engine::detail {

// Appends {"t": ..., "kind": ..., "class": ..., "method": ..., "args": [...]} and a line break.
void AppendCallLogLine(std::string& out, double t, NativeCrossing kind, std::string_view className,
                       std::string_view method, const NativeArgs& args);
// Appends a JSON string: quotes, escapes, and U+FFFD for bytes that are not UTF-8.
void AppendJsonString(std::string& out, std::string_view text);
// Appends a value as JSON.
void AppendJsonValue(std::string& out, const NativeValue& value);

}  // namespace engine::detail
