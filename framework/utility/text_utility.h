#pragma once
// Text casing by culture (ICU) and right-to-left detection (Unicode bidirectional classes).

#include <string>
#include <string_view>

namespace Quorvex::Utility {

enum class TextCaseFormat { Raw = 0, UpperCase = 1, LowerCase = 2, SentenceCase = 3, TitleCase = 4 };

class TextUtility {
 public:
  // The text in the given case; `culture` is a locale name ("tr", "en-US"), empty for the
  // current culture. An unknown format is reported as an argument-out-of-range error "format".
  static std::string ToCase(std::string_view text, TextCaseFormat format, std::string_view culture = {});
  // Each `delimiter`-separated sentence with its first letter upper-cased and the rest lower-cased;
  // leading white space of each sentence kept, a trailing delimiter kept only if the text had one.
  static std::string ToSentenceCase(std::string_view text, char delimiter = '.',
                                    std::string_view culture = {});
  // Applies the case format only (no visual reordering on this platform).
  static std::string GetNonWrappedVisualStringFromBdiString(std::string_view text, bool rightToLeft,
                                                            TextCaseFormat caseFormat,
                                                            std::string_view culture = {});
  // True when any character's bidirectional class is R or AL. Text that is not valid UTF-8 is
  // reported through the exception policy and gives false.
  static bool IsAnyCharacterRightToLeft(std::string_view text);
};

}  // namespace Quorvex::Utility
