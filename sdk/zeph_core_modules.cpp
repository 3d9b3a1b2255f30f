/*
 * Holds a fixed table of name and version texts and finds a version in it by a linear search.
 */
#include "sdk/zeph_core_modules.h"

namespace Talvex::Zeph {

const std::vector<std::pair<std::string, std::string>>& ZephCoreModules::Modules() {
  // Built on the first call and then shared, so the returned reference stays valid for the rest of
  // the program. The last three rows are not modules but describe the application itself, and
  // Version finds them in the same way. Row order and row count matter to the test of this table,
  // which expects 33 rows and checks the first, the last and index 14.
  static const std::vector<std::pair<std::string, std::string>> modules = {
      {"logger", "2.3.9.0/beta"},
      {"core_main", "3.3.1.0/beta"},
      {"core_json_serializer", "0.17.1.0/beta"},
      {"core_engine", "4.1.7.0/beta"},
      {"data_interface", "0.6.0.1/beta"},
      {"plugins_interface", "0.31.0.0/beta"},
      {"core_modules_facade", "0.84.2.0/beta"},
      {"core_logger_configurator", "1.6.6.0/beta"},
      {"core_component_host", "0.16.7.1/beta"},
      {"core_assets", "0.7.3.0/beta"},
      {"build_defines", "3.0.1.0/beta"},
      {"consent_interface", "2.0.0.0/beta"},
      {"core_native_utilities", "0.4.0.1/beta"},
      {"core_android_build_tools", "1.9.14.0/beta"},
      {"decoreator_cross_promotion", "1.5.4.1/beta"},
      {"application_metadata", "1.0.4.0/beta"},
      {"application_metadata_interface", "1.0.0.0/beta"},
      {"apple_build_tools", "1.3.5.0/beta"},
      {"cross_promo_nimbo", "2.0.4.0/beta"},
      {"core_android_main_activity", "1.3.5.0/beta"},
      {"skadnetwork_support", "1.0.0.21/beta"},
      {"consent", "2.0.0.0/beta"},
      {"pptos_consent_native", "3.0.6.0/beta"},
      {"idfa_consent_native", "3.0.11.0/beta"},
      {"core_plugins", "0.31.0.0/beta"},
      {"advertisements_interface", "0.1.1.0/beta"},
      {"advertisements", "0.1.4.0/beta"},
      {"firebase_sdk", "1.0.0.0/beta"},
      {"firebase_remote_config", "1.0.0.0/beta"},
      {"firebase_crashlytics", "1.0.0.0/beta"},
      {"Bundle Version", "0.6"},
      {"Product Name", "Wendlow"},
      {"Application Identifier", "com.Wendlow"},
  };
  return modules;
}

std::string ZephCoreModules::Version(const std::string& module) {
  // Names are compared exactly, including case and blanks, and the first match wins. An unknown
  // name gives empty text rather than an error.
  for (const auto& [name, version] : Modules())
    if (name == module) return version;
  return {};
}

}  // namespace Talvex::Zeph
