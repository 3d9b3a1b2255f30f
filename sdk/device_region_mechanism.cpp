/*
 * Reads a three-letter country code from the native device-utility object and turns it into a
 * two-letter one through a sorted constant table. GetDeviceRegion does the native part and leaves
 * each failure to ToTwoLetterCode, which answers "US" for whatever the table does not hold. The
 * lookup is a binary search, so the order of the table is part of its correctness.
 */
#include "sdk/device_region_mechanism.h"

#include <algorithm>
#include <array>
#include <exception>

#include "engine/native/native_object.h"
#include "framework/logger/log.h"

namespace Talvex::Zeph {
namespace {

// Both views point at string literals, which live as long as the program, so no text is copied
// into the table.
struct Region {
  std::string_view three;
  std::string_view two;
};

// Three-letter country codes and their two-letter forms, sorted by the three-letter code.
constexpr Region kRegions[] = {
    {"AFG", "AF"}, {"ALB", "AL"}, {"ARE", "AE"}, {"ARG", "AR"}, {"ARM", "AM"}, {"AUS", "AU"}, {"AUT", "AT"},
    {"AZE", "AZ"}, {"BEL", "BE"}, {"BGD", "BD"}, {"BGR", "BG"}, {"BHR", "BH"}, {"BIH", "BA"}, {"BLR", "BY"},
    {"BLZ", "BZ"}, {"BOL", "BO"}, {"BRA", "BR"}, {"BRN", "BN"}, {"CAN", "CA"}, {"CHE", "CH"}, {"CHL", "CL"},
    {"CHN", "CN"}, {"COL", "CO"}, {"CRI", "CR"}, {"CZE", "CZ"}, {"DEU", "DE"}, {"DNK", "DK"}, {"DOM", "DO"},
    {"DZA", "DZ"}, {"ECU", "EC"}, {"EGY", "EG"}, {"ESP", "ES"}, {"EST", "EE"}, {"ETH", "ET"}, {"FIN", "FI"},
    {"FRA", "FR"}, {"FRO", "FO"}, {"GBR", "GB"}, {"GEO", "GE"}, {"GRC", "GR"}, {"GRL", "GL"}, {"GTM", "GT"},
    {"HKG", "HK"}, {"HND", "HN"}, {"HRV", "HR"}, {"HUN", "HU"}, {"IDN", "ID"}, {"IND", "IN"}, {"IRL", "IE"},
    {"IRN", "IR"}, {"IRQ", "IQ"}, {"ISL", "IS"}, {"ISR", "IL"}, {"ITA", "IT"}, {"JAM", "JM"}, {"JOR", "JO"},
    {"JPN", "JP"}, {"KAZ", "KZ"}, {"KEN", "KE"}, {"KGZ", "KG"}, {"KHM", "KH"}, {"KOR", "KR"}, {"KWT", "KW"},
    {"LAO", "LA"}, {"LBN", "LB"}, {"LBY", "LY"}, {"LIE", "LI"}, {"LKA", "LK"}, {"LTU", "LT"}, {"LUX", "LU"},
    {"LVA", "LV"}, {"MAC", "MO"}, {"MAR", "MA"}, {"MCO", "MC"}, {"MDV", "MV"}, {"MEX", "MX"}, {"MKD", "MK"},
    {"MLT", "MT"}, {"MNE", "ME"}, {"MNG", "MN"}, {"MYS", "MY"}, {"NGA", "NG"}, {"NIC", "NI"}, {"NLD", "NL"},
    {"NOR", "NO"}, {"NPL", "NP"}, {"NZL", "NZ"}, {"OMN", "OM"}, {"PAK", "PK"}, {"PAN", "PA"}, {"PER", "PE"},
    {"PHL", "PH"}, {"POL", "PL"}, {"PRI", "PR"}, {"PRT", "PT"}, {"PRY", "PY"}, {"QAT", "QA"}, {"ROU", "RO"},
    {"RUS", "RU"}, {"RWA", "RW"}, {"SAU", "SA"}, {"SCG", "CS"}, {"SEN", "SN"}, {"SGP", "SG"}, {"SLV", "SV"},
    {"SRB", "RS"}, {"SVK", "SK"}, {"SVN", "SI"}, {"SWE", "SE"}, {"SYR", "SY"}, {"TAJ", "TJ"}, {"THA", "TH"},
    {"TKM", "TM"}, {"TTO", "TT"}, {"TUN", "TN"}, {"TUR", "TR"}, {"TWN", "TW"}, {"UKR", "UA"}, {"URY", "UY"},
    {"USA", "US"}, {"UZB", "UZ"}, {"VEN", "VE"}, {"VNM", "VN"}, {"YEM", "YE"}, {"ZAF", "ZA"}, {"ZWE", "ZW"},
};
// Has to change together with the table. The assertion catches a lost or extra row at compile
// time, but not a row in the wrong place.
constexpr std::size_t kRegionCount = 126;
static_assert(std::size(kRegions) == kRegionCount);

constexpr const char* kDeviceUtilities = "com.quorvex.nativeutilities.DeviceUtilities";

}  // namespace

// For example "deu" becomes "DEU" and yields "DE". The two-letter "DE" stops at the row "DEU", is
// not equal to it and yields "US".
std::string DeviceRegionMechanism::ToTwoLetterCode(std::string_view threeLetterCode) {
  std::string upper(threeLetterCode);
  for (char& c : upper)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  // Finds the first row whose code is not less than `upper`. A row inserted out of order could
  // make existing codes unfindable.
  auto it = std::lower_bound(std::begin(kRegions), std::end(kRegions), upper,
                             [](const Region& r, const std::string& code) { return r.three < code; });
  // lower_bound also stops at a mere neighbour, so equality must be checked, and the end check has
  // to come before `it` is read. Empty text stops at "AFG" and fails the comparison; "ZZZ" reaches
  // the end.
  if (it != std::end(kRegions) && it->three == upper) return std::string(it->two);
  return "US";
}

std::string DeviceRegionMechanism::GetDeviceRegion() {
  std::string code;
  try {
    engine::NativeClass utilities(kDeviceUtilities);
    engine::NativeObject shared = utilities.CallStatic<engine::NativeObject>("getInstance");
    if (shared) code = shared.Call<std::string>("getISOCountry");
  } catch (const std::exception& e) {
    // An unreadable country is an unknown one.
    Quorvex::Log::Warning(std::string("ZephSDK :: GetDeviceRegion: ") + e.what());
  }
  // After a null utility object or an exception `code` is still empty, which the table lookup
  // turns into "US".
  return ToTwoLetterCode(code);
}

}  // namespace Talvex::Zeph
