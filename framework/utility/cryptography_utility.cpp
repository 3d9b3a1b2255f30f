/*
 * Computes MD5 digests through OpenSSL's EVP interface and writes them as hexadecimal text; the
 * text overload passes its bytes to the span overload.
 */
#include "framework/utility/cryptography_utility.h"

#include <openssl/evp.h>

#include <memory>

namespace Quorvex::Utility {

std::string CryptographyUtility::MD5(std::string_view text) {
  return MD5(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

std::string CryptographyUtility::MD5(std::span<const std::uint8_t> bytes) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  std::unique_ptr<EVP_MD_CTX, void (*)(EVP_MD_CTX*)> context(EVP_MD_CTX_new(), EVP_MD_CTX_free);
  // The steps run in order and stop at the first failure, which gives an empty string instead of a
  // digest.
  if (!context || EVP_DigestInit_ex(context.get(), EVP_md5(), nullptr) != 1 ||
      EVP_DigestUpdate(context.get(), bytes.data(), bytes.size()) != 1 ||
      EVP_DigestFinal_ex(context.get(), digest, &length) != 1)
    return {};
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(length * 2);
  for (unsigned int i = 0; i < length; ++i) {
    // High four bits first: byte 0xD4 becomes "d4".
    out += kHex[digest[i] >> 4];
    out += kHex[digest[i] & 15];
  }
  return out;
}

}  // namespace Quorvex::Utility
