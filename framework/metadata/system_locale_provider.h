#pragma once
// SystemLocaleProvider: the device's culture and region as the platform reports them, read once
// at start-up. Culture and region names are checked against ICU's data.

#include <optional>
#include <string>

namespace Quorvex::Globalization {

// A culture by name: "en-US", "fr", or "" (the invariant culture).
class CultureInfo {
 public:
  static CultureInfo InvariantCulture() { return CultureInfo(""); }
  // The culture of a name ("de-AT", "de_AT", "de"), or none when ICU knows no such language or
  // region.
  static std::optional<CultureInfo> Create(const std::string& name);
  // The runtime's current culture (the process's default locale; invariant when it names none).
  static CultureInfo CurrentCulture();

  const std::string& Name() const { return name_; }
  bool IsInvariant() const { return name_.empty(); }
  // "en" for "en-US"; "iv" for the invariant culture.
  std::string TwoLetterISOLanguageName() const;
  bool operator==(const CultureInfo&) const = default;

 private:
  explicit CultureInfo(std::string name) : name_(std::move(name)) {}
  std::string name_;
};

// A region by its two-letter code ("US").
class RegionInfo {
 public:
  // The region of a code, or none when it is not a territory ICU knows.
  static std::optional<RegionInfo> Create(const std::string& code);
  // The runtime's current region (from the process's default locale; "US" when it names none).
  static RegionInfo CurrentRegion();

  const std::string& Name() const { return name_; }
  const std::string& TwoLetterISORegionName() const { return name_; }
  bool operator==(const RegionInfo&) const = default;

 private:
  explicit RegionInfo(std::string name) : name_(std::move(name)) {}
  std::string name_;
};

}  // namespace Quorvex::Globalization

namespace Quorvex::ApplicationMetadata {

class SystemLocaleProvider {
 public:
  // The device's culture (the invariant culture until Initialize).
  static const Globalization::CultureInfo& CultureInfo();
  // The device's region (the runtime's current region until Initialize).
  static const Globalization::RegionInfo& RegionInfo();
  // Reads the platform's default locale from "java.util.Locale" (once per run; main thread):
  // without one, the runtime's culture and region; a country that is not a valid region leaves
  // the runtime's region; a language-country pair that is not a culture falls back to the
  // language alone. A locale that cannot be read at all is logged and treated as none.
  static void Initialize();
  static bool IsInitialized();
};

}  // namespace Quorvex::ApplicationMetadata
