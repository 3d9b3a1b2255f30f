/*
 * Builds the readable form of a consent mask by walking the single types and joining the names of
 * those set.
 */
#include "framework/consent/consent_type.h"

namespace Quorvex::Privacy {

namespace {
const char* SingleName(ConsentType type) {
  switch (type) {
    case ConsentType::PrivacyPolicy:
      return "PrivacyPolicy";
    case ConsentType::Analytics:
      return "Analytics";
    case ConsentType::Profiling:
      return "Profiling";
    case ConsentType::AdvertisingIdentifier:
      return "AdvertisingIdentifier";
    case ConsentType::Over16YearsOld:
      return "Over16YearsOld";
    default:
      return nullptr;
  }
}
}  // namespace

std::string ToString(ConsentType type) {
  const auto bits = static_cast<std::int32_t>(type);
  if (type == ConsentType::None) return "None";
  if (type == ConsentType::All) return "All";
  // The complement is taken on the raw integer, since the enum's own ~ is cut down to All and
  // would give None here. For 33, bit 32 lies outside All, so the text is "33" and not
  // "PrivacyPolicy".
  if (bits & ~static_cast<std::int32_t>(ConsentType::All)) return std::to_string(bits);
  std::string text;
  for (ConsentType single : kConsentTypeValues)
    if (Intersects(type, single)) {
      if (!text.empty()) text += ", ";
      text += SingleName(single);
    }
  return text;
}

}  // namespace Quorvex::Privacy
