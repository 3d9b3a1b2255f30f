/*
 * Reads the build's property list into a flat map from key to text and answers lookups from it.
 * Load takes its input from a test override or from the engine resource, and Parse turns the bytes
 * into a libplist tree, walks the root dictionary once and keeps a text copy of each value. The
 * tree is freed before Parse returns, so a finished configuration holds no libplist memory. Load
 * keeps no result, so without an override each call reads and parses the resource again.
 */
#include "sdk/zeph_configuration.h"

#include <plist/plist.h>

#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <memory>

#include "engine/app/resources.h"

namespace Talvex::Zeph {
namespace {

// Frees a whole tree from its root. Values reached through the dictionary belong to that tree and
// must not be freed on their own.
struct PlistDeleter {
  void operator()(plist_t node) const { plist_free(node); }
};
using PlistPtr = std::unique_ptr<std::remove_pointer_t<plist_t>, PlistDeleter>;

// Takes ownership of the text: it is copied, then freed, so the caller must not use the pointer
// afterwards. Null gives empty text.
std::string TakeString(char* text) {
  std::string out = text ? text : "";
  free(text);  // libplist hands out malloc'd texts
  return out;
}

std::string ShortestText(double value) {
  char buffer[64];
  // With no format or precision given, to_chars writes the shortest digits that read back as the
  // same double, without using the locale: 0.5 gives "0.5".
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  return ec == std::errc() ? std::string(buffer, end) : std::string();
}

// The text form of one value, as the configuration's readers compare it.
std::string TextForm(plist_t node) {
  switch (plist_get_node_type(node)) {
    case PLIST_STRING: {
      char* text = nullptr;
      plist_get_string_val(node, &text);
      return TakeString(text);
    }
    case PLIST_KEY: {
      char* text = nullptr;
      plist_get_key_val(node, &text);
      return TakeString(text);
    }
    case PLIST_BOOLEAN: {
      std::uint8_t value = 0;
      plist_get_bool_val(node, &value);
      return value ? "True" : "False";
    }
    case PLIST_UINT: {
      // libplist 2.2 keeps every integer as its 64 bits; negative ones come back wrapped.
      std::uint64_t value = 0;
      plist_get_uint_val(node, &value);
      // Values above the signed maximum are wrapped negatives: -3 arrives as 18446744073709551613
      // and the cast turns it back into "-3".
      if (value > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
        return std::to_string(static_cast<std::int64_t>(value));
      return std::to_string(value);
    }
    case PLIST_REAL: {
      double value = 0;
      plist_get_real_val(node, &value);
      return ShortestText(value);
    }
    case PLIST_DATE:
    case PLIST_DATA: {
      char* xml = nullptr;
      std::uint32_t length = 0;
      plist_to_xml(node, &xml, &length);
      return TakeString(xml);
    }
    default:
      return {};
  }
}

}  // namespace

std::optional<ZephConfiguration> ZephConfiguration::Parse(std::string_view bytes) {
  // libplist takes a 32-bit length, so larger input is refused here instead of being cut by the
  // cast below.
  if (bytes.empty() || bytes.size() > std::numeric_limits<std::uint32_t>::max()) return std::nullopt;
  plist_t raw = nullptr;
  plist_from_memory(bytes.data(), static_cast<std::uint32_t>(bytes.size()), &raw);
  PlistPtr root(raw);
  if (!root || plist_get_node_type(root.get()) != PLIST_DICT) return std::nullopt;

  std::map<std::string, std::string> values;
  plist_dict_iter iter = nullptr;
  plist_dict_new_iter(root.get(), &iter);
  if (!iter) return ZephConfiguration(std::move(values));
  while (true) {
    char* key = nullptr;
    plist_t value = nullptr;
    plist_dict_next_item(root.get(), iter, &key, &value);
    // A null key marks the end of the dictionary.
    if (!key) break;
    std::string name = TakeString(key);
    // A nested array or dictionary still gets an entry, with empty text, so Has is true for it.
    if (value) values[name] = TextForm(value);
  }
  free(iter);
  return ZephConfiguration(std::move(values));
}

namespace {
std::optional<ZephConfiguration>& TestConfiguration() {
  static std::optional<ZephConfiguration> configuration;
  return configuration;
}
}  // namespace

void ZephConfiguration::UseForTests(std::optional<ZephConfiguration> configuration) {
  TestConfiguration() = std::move(configuration);
}

std::optional<ZephConfiguration> ZephConfiguration::Load() {
  // The override is checked first, so a test that sets one never touches the resource.
  if (TestConfiguration()) return TestConfiguration();
  auto text = engine::Resources::LoadText("Android/AndroidConfiguration");
  if (!text) return std::nullopt;
  return Parse(*text);
}

std::string ZephConfiguration::Text(const std::string& key) const {
  auto it = values_.find(key);
  return it == values_.end() ? std::string() : it->second;
}

}  // namespace Talvex::Zeph
