#pragma once

// The studio's web site, read from the configuration resource "studio.cfg" (a line
// "site = https://..."), and the addresses of its policy pages.

#include <optional>
#include <string>

class StudioSite {
 public:
  StudioSite() = delete;

  static constexpr const char* kResource = "studio.cfg";

  // The site's address without a trailing slash, or none (logged) when the resource is missing
  // or holds no http/https address.
  static std::optional<std::string> Address();
  // The same from the resource's text (for callers that already have it).
  static std::optional<std::string> Parse(const std::string& text);

  // "<site>/terms-of-service", or none as Address().
  static std::optional<std::string> TermsOfService();
  // "<site>/privacy-policy/", or none as Address().
  static std::optional<std::string> PrivacyPolicy();
};
