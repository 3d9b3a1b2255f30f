/*
 * Chooses between a given font and a shared default by checking the text character by character.
 * The default lives behind a mutex and is created on first request.
 */
#include "framework/utility/font_utility.h"

#include <unicode/utf8.h>

#include <mutex>

#include "engine/core/static_reset.h"
#include "framework/logger/log.h"

namespace Quorvex::Utility {

namespace {

class BuiltInFont : public Font {
 public:
  std::string Name() const override { return "Arial.ttf"; }
  bool HasCharacter(char32_t) const override { return true; }
};

std::mutex gMutex;
std::shared_ptr<Font> gDefault;

engine::StaticReset gReset([] {
  std::lock_guard lock(gMutex);
  gDefault.reset();
});

}  // namespace

std::shared_ptr<Font> FontUtility::DefaultFont() {
  std::lock_guard lock(gMutex);
  // Also runs after a null font was set or the state was reset, so the result is never null.
  if (!gDefault) gDefault = std::make_shared<BuiltInFont>();
  return gDefault;
}

void FontUtility::SetDefaultFont(std::shared_ptr<Font> font) {
  std::lock_guard lock(gMutex);
  gDefault = std::move(font);
}

bool FontUtility::FontHasCharacter(const Font& font, char32_t c) {
  if (c == 9 || c == 10 || c == 13 || c == 127 || c == 160 || c == 8217) return true;
  return font.HasCharacter(c);
}

std::shared_ptr<Font> FontUtility::ValidateText(const std::shared_ptr<Font>& font, std::string_view text) {
  // A null font falls back without a warning.
  if (!font) return DefaultFont();
  const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
  const int32_t length = static_cast<int32_t>(text.size());
  int32_t i = 0;
  while (i < length) {
    int32_t at = i;
    UChar32 c;
    // Moves i past the character and makes c negative for malformed bytes, which are then skipped.
    U8_NEXT(bytes, i, length, c);
    // Characters outside the basic plane (surrogate pairs on the platform) are not checked.
    if (c < 0 || c > 0xFFFF) continue;
    if (!FontHasCharacter(*font, static_cast<char32_t>(c))) {
      // The bytes from at to i are the character itself: in "café" at is 3, i is 5 and c is 233.
      Log::WarningFormat("Unsupported character {0} ({1}) in text \"{2}\"", text.substr(at, i - at), c, text);
      return DefaultFont();
    }
  }
  return font;
}

}  // namespace Quorvex::Utility
