/*
 * Checks culture and region names against ICU and keeps the device's locale in one static state.
 * Initialize fills that state from java.util.Locale and puts the runtime's values in place of
 * parts it cannot use; the accessors only read it. Culture and region are decided separately, so
 * one may come from the device and the other from the runtime. The state has no lock, which is why
 * initialisation belongs on the main thread.
 */
#include "framework/metadata/system_locale_provider.h"

#include <unicode/locid.h>
#include <unicode/uloc.h>
#include <unicode/uregion.h>

#include <cstring>

#include "engine/core/static_reset.h"
#include "engine/native/native_exception.h"
#include "engine/native/native_object.h"
#include "framework/logger/log.h"

namespace Quorvex::Globalization {

namespace {

std::string Lower(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

std::string Upper(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return text;
}

// False for empty text as well, so callers need no separate check.
bool Letters(const std::string& text) {
  for (char c : text)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) return false;
  return !text.empty();
}

// ISO 639 codes ICU knows (two and three letters).
bool KnownLanguage(const std::string& language) {
  if (!Letters(language) || language.size() < 2 || language.size() > 3) return false;
  const std::string lower = Lower(language);
  // ICU's list ends with a null pointer and holds lower-case codes, hence the lowered copy.
  for (const char* const* code = uloc_getISOLanguages(); *code; ++code)
    if (lower == *code) return true;
  return false;
}

// The canonical code of a territory, or empty. ICU also accepts aliases and macro-regions such as
// "ZZ" or "150", so only territories count.
std::string Territory(const std::string& code) {
  if (code.empty() || code.size() > 3) return {};
  // ICU functions do nothing when handed a status that already holds an error, so it must start at
  // zero.
  UErrorCode status = U_ZERO_ERROR;
  const URegion* region = uregion_getRegionFromCode(Upper(code).c_str(), &status);
  if (U_FAILURE(status) || !region || uregion_getType(region) != URGN_TERRITORY) return {};
  return uregion_getRegionCode(region);
}

}  // namespace

std::optional<CultureInfo> CultureInfo::Create(const std::string& name) {
  if (name.empty()) return InvariantCulture();
  std::string language = name, country;
  // Only the first separator splits: "de_AT" becomes "de" and "AT" and yields "de-AT", while
  // "zh-Hans-CN" leaves "Hans-CN", which is too long for a territory, and yields none. A trailing
  // separator, as in "fr-", leaves the country empty and yields "fr".
  if (auto cut = name.find_first_of("-_"); cut != std::string::npos) {
    language = name.substr(0, cut);
    country = name.substr(cut + 1);
  }
  if (!KnownLanguage(language)) return std::nullopt;
  if (country.empty()) return CultureInfo(Lower(language));
  std::string territory = Territory(country);
  if (territory.empty()) return std::nullopt;
  return CultureInfo(Lower(language) + "-" + territory);
}

CultureInfo CultureInfo::CurrentCulture() {
  const icu::Locale& locale = icu::Locale::getDefault();
  std::string language = locale.getLanguage(), country = locale.getCountry();
  if (auto both = Create(language + "-" + country); both && !country.empty()) return *both;
  // Create turns an empty name into the invariant culture, so the language is tested too.
  if (auto alone = Create(language); alone && !language.empty()) return *alone;
  return InvariantCulture();
}

std::string CultureInfo::TwoLetterISOLanguageName() const {
  if (name_.empty()) return "iv";
  // A name without a hyphen is returned whole, because find then gives npos. Languages with a
  // three-letter code keep all three letters.
  return name_.substr(0, name_.find('-'));
}

std::optional<RegionInfo> RegionInfo::Create(const std::string& code) {
  std::string territory = Territory(code);
  if (territory.empty()) return std::nullopt;
  return RegionInfo(territory);
}

RegionInfo RegionInfo::CurrentRegion() {
  if (auto region = Create(icu::Locale::getDefault().getCountry())) return *region;
  return RegionInfo("US");
}

}  // namespace Quorvex::Globalization

namespace Quorvex::ApplicationMetadata {

namespace {
using Globalization::CultureInfo;
using Globalization::RegionInfo;

struct LocaleState {
  CultureInfo culture = CultureInfo::InvariantCulture();
  std::optional<RegionInfo> region;  // made on first use: the runtime's current region
  bool initialized = false;
};
// Built on first use, so it is ready whatever the order in which static objects are initialised.
LocaleState& State() {
  static LocaleState state;
  return state;
}
engine::StaticReset reset([] { State() = LocaleState{}; });
}  // namespace

const CultureInfo& SystemLocaleProvider::CultureInfo() { return State().culture; }

const RegionInfo& SystemLocaleProvider::RegionInfo() {
  auto& s = State();
  // Applies only before Initialize, which stores a region on each of its paths and replaces one
  // made here.
  if (!s.region) s.region = RegionInfo::CurrentRegion();
  return *s.region;
}

bool SystemLocaleProvider::IsInitialized() { return State().initialized; }

void SystemLocaleProvider::Initialize() {
  auto& s = State();
  if (s.initialized) return;
  // Set before the read, so a failed attempt is not repeated and its warning is logged once.
  s.initialized = true;
  try {
    engine::NativeClass locales("java.util.Locale");
    engine::NativeObject locale = locales.CallStatic<engine::NativeObject>("getDefault");
    if (locale.IsNull()) {
      s.culture = CultureInfo::CurrentCulture();
      s.region = RegionInfo::CurrentRegion();
      return;
    }
    // Both native reads come before the first write to the state, so an exception from either
    // leaves nothing half set.
    const std::string country = locale.Call<std::string>("getCountry");
    const std::string language = locale.Call<std::string>("getLanguage");
    // With "en" and "ZZ" the region becomes the runtime's; the culture then fails as "en-ZZ" and
    // settles on "en". The test for an empty language below matters: Create("") would give the
    // invariant culture instead of the runtime's.
    s.region = RegionInfo::Create(country).value_or(RegionInfo::CurrentRegion());
    if (auto both = CultureInfo::Create(language + "-" + country); both && !country.empty())
      s.culture = *both;
    else if (auto alone = CultureInfo::Create(language); alone && !language.empty())
      s.culture = *alone;
    else {
      Log::WarningFormat(
          "SystemLocaleProvider: the device's language '{0}' is not a known culture; using {1}.", language,
          CultureInfo::CurrentCulture().Name());
      s.culture = CultureInfo::CurrentCulture();
    }
  } catch (const engine::NativeException& e) {
    Log::WarningFormat("SystemLocaleProvider: the device's locale cannot be read ({0}); using the runtime's.",
                       e.what());
    s.culture = CultureInfo::CurrentCulture();
    s.region = RegionInfo::CurrentRegion();
  }
}

}  // namespace Quorvex::ApplicationMetadata
