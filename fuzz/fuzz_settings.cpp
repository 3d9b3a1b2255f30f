// Fuzz target for the stored settings' file: any text is either refused or read into values
// whose written text reads back into the same values.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/settings/settings_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using engine::SettingsFile;
  std::string_view text(reinterpret_cast<const char*>(data), size);
  auto values = SettingsFile::Parse(text);
  if (!values) return 0;  // a refused file is fine; crashing or hanging is not
  std::string written = SettingsFile::Serialize(*values);
  auto again = SettingsFile::Parse(written);
  if (!again) {
    std::fprintf(stderr, "written text is refused:\n%s\n", written.c_str());
    std::abort();
  }
  if (*again != *values) {
    std::fprintf(stderr, "round trip differs:\n%s\n%s\n", written.c_str(),
                 SettingsFile::Serialize(*again).c_str());
    std::abort();
  }
  return 0;
}
