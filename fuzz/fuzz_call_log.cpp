// Fuzz target for reading the device call log: any line is an entry or is refused with a reason;
// an entry formats to a readable line.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "device/call_log_reader.h"
#include "fuzz/json_fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::QuietLog();
  std::string error;
  auto entry = device::ParseCallLogLine(std::string_view(reinterpret_cast<const char*>(data), size), &error);
  if (!entry) {
    if (error.empty()) std::abort();
    return 0;
  }
  if (entry->kind != "call" && entry->kind != "callback" && entry->kind != "message") std::abort();
  if (device::FormatCallLogEntry(*entry).find(entry->method) == std::string::npos) std::abort();
  (void)device::CallLogClassMatches(*entry, "Analytics");
  return 0;
}
