#pragma once
// ILocalizationService: the framework's contract for translated texts by key. This program ships
// no implementation (its texts are English literals); the privacy popup looks for one through
// Core::GetService and falls back to its literal texts when there is none.

#include <string>

#include "framework/core/core_service.h"

namespace Quorvex::Localization {

class ILocalizationService : public virtual ICoreService {
 public:
  static constexpr const char* kTypeName = "Quorvex.Localization.ILocalizationService";
  // The text for `key` in the current language.
  virtual std::string GetString(const std::string& key) = 0;
};

}  // namespace Quorvex::Localization
