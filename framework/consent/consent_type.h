#pragma once
// The consent types: bit flags, combined into masks with | and tested with &.

#include <cstdint>
#include <string>

namespace Quorvex::Privacy {

enum class ConsentType : std::int32_t {
  None = 0,
  PrivacyPolicy = 1,
  Analytics = 2,
  Profiling = 4,
  AdvertisingIdentifier = 8,
  Over16YearsOld = 16,
  All = 31,
};

constexpr ConsentType operator|(ConsentType a, ConsentType b) {
  return static_cast<ConsentType>(static_cast<std::int32_t>(a) | static_cast<std::int32_t>(b));
}
constexpr ConsentType operator&(ConsentType a, ConsentType b) {
  return static_cast<ConsentType>(static_cast<std::int32_t>(a) & static_cast<std::int32_t>(b));
}
constexpr ConsentType operator~(ConsentType a) {
  return static_cast<ConsentType>(~static_cast<std::int32_t>(a) &
                                  static_cast<std::int32_t>(ConsentType::All));
}
constexpr ConsentType& operator|=(ConsentType& a, ConsentType b) { return a = a | b; }
constexpr ConsentType& operator&=(ConsentType& a, ConsentType b) { return a = a & b; }
// Whether `mask` holds any type of `types`.
constexpr bool Intersects(ConsentType mask, ConsentType types) { return (mask & types) != ConsentType::None; }
// Whether `mask` holds every type of `types`.
constexpr bool Contains(ConsentType mask, ConsentType types) { return (mask & types) == types; }

// The five single types in ascending order (the order every walk over the types follows).
inline constexpr ConsentType kConsentTypeValues[] = {
    ConsentType::PrivacyPolicy, ConsentType::Analytics, ConsentType::Profiling,
    ConsentType::AdvertisingIdentifier, ConsentType::Over16YearsOld};

// The text form of flags: "None", "All", a single name, or the names of the set bits joined by
// ", " ("PrivacyPolicy, Analytics"); bits outside All make the whole mask its number.
std::string ToString(ConsentType type);

}  // namespace Quorvex::Privacy
