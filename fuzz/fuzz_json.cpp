// Fuzz target for the framework's JSON parser: any text either fails with a parser (or tree) error,
// or parses into a tree whose written text parses back into a tree with the same text.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "framework/json/json_parser.h"
#include "framework/json/json_text.h"
#include "fuzz/json_fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::QuietLog();
  using namespace Quorvex;
  std::string_view text(reinterpret_cast<const char*>(data), size);
  std::unique_ptr<PropertyTree> tree;
  try {
    tree = Serialization::JsonParser::ParseJsonToPropertyTree(text);
  } catch (const std::exception&) {
    return 0;  // rejected text is fine; crashing or hanging is not
  }
  std::string first;
  Serialization::AppendTree(first, *tree);
  std::unique_ptr<PropertyTree> again;
  try {
    again = Serialization::JsonParser::ParseJsonToPropertyTree(first);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "written text does not parse: %s\n%s\n", e.what(), first.c_str());
    std::abort();
  }
  std::string second;
  Serialization::AppendTree(second, *again);
  if (first != second) {
    std::fprintf(stderr, "round trip differs:\n%s\n%s\n", first.c_str(), second.c_str());
    std::abort();
  }
  return 0;
}
