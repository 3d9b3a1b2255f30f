#pragma once

#include <climits>
#include <string>

#include "framework/json/json_record.h"

namespace Quorvex::Logging {

// One category entry of an output's filter: a dotted prefix (namespace, namespace.Class or
// namespace.Class.Method) with the severities and minimum priority it lets through.
struct CategoryConfig {
  std::string category;
  int logTypeFilter = INT_MAX;
  unsigned minimumPriority = 0;
  bool readOnlyCategory = false;

  // The severity mask Info 1 | Warning 2 | Error 4 of the three flags.
  static int EvaluateSeverityFilter(bool logInfo, bool logWarning, bool logError) {
    return (logInfo ? 1 : 0) | (logWarning ? 2 : 0) | (logError ? 4 : 0);
  }

  QUORVEX_JSON_RECORD(CategoryConfig, Field("category", &CategoryConfig::category),
                      Field("logTypeFilter", &CategoryConfig::logTypeFilter),
                      Field("minimumPriority", &CategoryConfig::minimumPriority),
                      Field("readOnlyCategory", &CategoryConfig::readOnlyCategory))
};

}  // namespace Quorvex::Logging
