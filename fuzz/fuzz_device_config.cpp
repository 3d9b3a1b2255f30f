// Fuzz target for the device configuration: any text as the data folder's device.json over the
// shipped defaults loads without a crash, reports its problems, and keeps every value in range.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "device/device_config.h"
#include "fuzz/json_fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::QuietLog();
  const std::string defaults =
      R"({"locale": "en_US", "application_id": "com.vantor.wendlow", "answer_seconds": 0.25,
          "remote_config": {"values": {"a": "1"}, "fetch_seconds": 1.5, "fail": false},
          "privacy_popup": {"answer": "accept", "after_seconds": 2}})";
  auto load = device::LoadDeviceConfigTexts(
      {{"defaults", defaults}, {"data", std::string(reinterpret_cast<const char*>(data), size)}});
  const device::DeviceConfig& c = load.config;
  if (!load.config.document) std::abort();
  if (c.answerSeconds < 0 || c.remoteConfig.fetchSeconds < 0 || c.privacyPopup.afterSeconds < 0) std::abort();
  if (c.privacyPopup.answer != "accept" && c.privacyPopup.answer != "never") std::abort();
  if (c.applicationId.empty()) std::abort();
  if (device::DeviceConfigToJson(c).empty()) std::abort();
  return 0;
}
