#pragma once

#include <optional>
#include <string>
#include <vector>

#include "framework/json/json_record.h"

namespace Quorvex::Utility {

// A spreadsheet cache entry: sheet names with their identifiers, and the sheet to prefer.
struct GoogleSheetsCache {
  std::optional<std::vector<std::string>> sheetsNames;
  std::optional<std::vector<std::string>> sheetsGuids;
  std::string preferredSheet;

  // The identifier beside the first name equal to preferredSheet; empty when either list is
  // missing or no name matches.
  std::string PreferredSheetGuid() const {
    if (!sheetsNames || !sheetsGuids) return {};
    for (std::size_t i = 0; i < sheetsNames->size(); ++i)
      if ((*sheetsNames)[i] == preferredSheet)
        return i < sheetsGuids->size() ? (*sheetsGuids)[i] : std::string();
    return {};
  }

  QUORVEX_JSON_RECORD(GoogleSheetsCache, Field("sheetsNames", &GoogleSheetsCache::sheetsNames),
                      Field("sheetsGuids", &GoogleSheetsCache::sheetsGuids),
                      Field("preferredSheet", &GoogleSheetsCache::preferredSheet))
};

}  // namespace Quorvex::Utility
