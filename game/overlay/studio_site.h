#pragma once

// The studio's policy pages: the terms-of-service and privacy-policy addresses of the framework's
// application metadata ("core_applicationMetadata" of Core/config.json, resolved for the device's
// language), the same addresses the privacy popup offers.

#include <optional>
#include <string>

class StudioSite {
 public:
  StudioSite() = delete;

  // The address, or none (logged) when the configuration has none.
  static std::optional<std::string> TermsOfService();
  static std::optional<std::string> PrivacyPolicy();
};
