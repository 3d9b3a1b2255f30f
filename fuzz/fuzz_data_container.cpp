// Fuzz target for the data container files: any text is refused or read, and what is read is
// written as text that reads back to the same values.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "framework/data/data_container.h"
#include "fuzz/json_fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::QuietLog();
  std::string_view text(reinterpret_cast<const char*>(data), size);
  auto values = Quorvex::Data::ParseContainer(text);
  if (!values) return 0;
  auto again = Quorvex::Data::ParseContainer(Quorvex::Data::FormatContainer(*values));
  if (!again || *again != *values) std::abort();
  return 0;
}
