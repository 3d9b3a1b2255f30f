#pragma once

#include <cstdint>

namespace Quorvex::Privacy {

// The user's answer to one consent; Unknown: never answered.
enum class ConsentStatus : std::int32_t { Unknown = 0, Granted = 1, Denied = 2 };

// "Unknown", "Granted", "Denied" ("?" for another value).
const char* ToString(ConsentStatus status);

}  // namespace Quorvex::Privacy
