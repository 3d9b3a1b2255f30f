#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace engine::io {

// The whole content of the file at path, read up to maxBytes. Returns none with the reason in
// *error when the file cannot be opened or read (a folder reads as "Is a directory") or holds
// more than maxBytes ("larger than N bytes"). Like the rest of engine/io: the result, or none
// (false) with the reason in *error.
std::optional<std::vector<std::uint8_t>> ReadFile(const std::string& path, std::size_t maxBytes,
                                                  std::string* error = nullptr);

}  // namespace engine::io
