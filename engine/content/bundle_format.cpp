/*
 * Converts bundles to and from their byte form. Parsing consumes a shrinking view from front to
 * back and gives up at the first field that does not fit, so a partial result is never returned.
 */
#include "engine/content/bundle_format.h"

#include <cstdint>
#include <cstring>

namespace engine {

namespace {

constexpr std::string_view kMagic = "WBUNDLE1";

struct Reader {
  std::string_view rest;
  template <class T>
  bool Number(T& out) {
    if (rest.size() < sizeof(T)) return false;
    out = 0;
    // Going through uint8_t prevents sign extension of bytes from 0x80 up. The bytes 05 01 00 00
    // give 5 + (1 << 8) = 261.
    for (std::size_t i = 0; i < sizeof(T); ++i)
      out |= static_cast<T>(static_cast<std::uint8_t>(rest[i])) << (8 * i);
    rest.remove_prefix(sizeof(T));
    return true;
  }
  bool Bytes(std::uint64_t n, std::string& out) {
    // The comparison is made in 64 bits before the size is narrowed, so an oversized length fails
    // here and allocates nothing.
    if (rest.size() < n) return false;
    out.assign(rest.data(), static_cast<std::size_t>(n));
    rest.remove_prefix(static_cast<std::size_t>(n));
    return true;
  }
  bool Name(std::string& out) {
    std::uint32_t n = 0;
    return Number(n) && Bytes(n, out) && out.find('\0') == std::string::npos;
  }
};

template <class T>
void PutNumber(std::string& out, T v) {
  for (std::size_t i = 0; i < sizeof(T); ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

}  // namespace

std::optional<BundleContents> ParseBundle(std::string_view bytes) {
  if (!bytes.starts_with(kMagic)) return std::nullopt;
  Reader r{bytes.substr(kMagic.size())};
  BundleContents c;
  std::uint32_t count = 0;
  if (!r.Name(c.name) || c.name.empty() || !r.Number(count)) return std::nullopt;
  // The count is not used to reserve memory; an exaggerated one fails at the first entry that is
  // absent.
  for (std::uint32_t i = 0; i < count; ++i) {
    std::string name, data;
    std::uint64_t size = 0;
    if (!r.Name(name) || !r.Number(size) || !r.Bytes(size, data)) return std::nullopt;
    // emplace reports false for a repeated name, which rejects the whole bundle.
    if (!c.entries.emplace(std::move(name), std::move(data)).second) return std::nullopt;
  }
  if (!r.rest.empty()) return std::nullopt;
  return c;
}

std::string WriteBundle(const BundleContents& contents) {
  std::string out(kMagic);
  PutNumber(out, static_cast<std::uint32_t>(contents.name.size()));
  out += contents.name;
  PutNumber(out, static_cast<std::uint32_t>(contents.entries.size()));
  // The map iterates in name order, so equal contents produce identical bytes.
  for (const auto& [name, data] : contents.entries) {
    PutNumber(out, static_cast<std::uint32_t>(name.size()));
    out += name;
    PutNumber(out, static_cast<std::uint64_t>(data.size()));
    out += data;
  }
  return out;
}

}  // namespace engine
