#pragma once
// Falling back to the default font for text with characters a font lacks.

#include <memory>
#include <string>
#include <string_view>

namespace Quorvex::Utility {

// A font as far as text validation needs it.
class Font {
 public:
  virtual ~Font() = default;
  virtual std::string Name() const = 0;
  virtual bool HasCharacter(char32_t c) const = 0;
};

class FontUtility {
 public:
  // The default font: the engine's built-in "Arial.ttf" (it draws every character) unless set.
  static std::shared_ptr<Font> DefaultFont();
  static void SetDefaultFont(std::shared_ptr<Font> font);
  // True for tab, line feed, carriage return, DEL, no-break space and U+2019 whatever the font.
  static bool FontHasCharacter(const Font& font, char32_t c);
  // `font` when it has every character of `text`, else (after a warning naming the first missing
  // character) the default font.
  static std::shared_ptr<Font> ValidateText(const std::shared_ptr<Font>& font, std::string_view text);
};

}  // namespace Quorvex::Utility
