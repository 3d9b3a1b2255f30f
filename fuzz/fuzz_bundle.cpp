// Fuzz target for the content bundle reader: any bytes are refused or read into contents that
// write and read back the same.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "engine/content/bundle_format.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto contents = engine::ParseBundle(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!contents) return 0;
  auto again = engine::ParseBundle(engine::WriteBundle(*contents));
  if (!again || again->name != contents->name || again->entries != contents->entries) {
    std::fprintf(stderr, "round trip differs for bundle %s\n", contents->name.c_str());
    std::abort();
  }
  return 0;
}
