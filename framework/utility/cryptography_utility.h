#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace Quorvex::Utility {

class CryptographyUtility {
 public:
  // The MD5 digest of the text's UTF-8 bytes as 32 lower-case hexadecimal digits.
  static std::string MD5(std::string_view text);
  // The MD5 digest of the bytes as 32 lower-case hexadecimal digits.
  static std::string MD5(std::span<const std::uint8_t> bytes);
};

}  // namespace Quorvex::Utility
