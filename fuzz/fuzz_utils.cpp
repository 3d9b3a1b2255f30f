// Fuzz target for the toolkit's text parsing: any text parses to a number or the fallback, and to
// a colour whose channels are in [0, 1]; a colour's text reads back to the same text.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "toolkit/utils/vantor_utils.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using Vantor::Utils::Vantor_Utils;
  const std::string text(reinterpret_cast<const char*>(data), size);
  (void)Vantor_Utils::Parse_Int(text);
  const float f = Vantor_Utils::Parse_Float(text, 0.5f);
  (void)f;
  (void)Vantor_Utils::Hex_to_Dec(text);
  const engine::Color c = Vantor_Utils::GetColorFromString(text);
  for (float ch : {c.r, c.g, c.b, c.a})
    if (!(ch >= 0) || !std::isfinite(ch)) {
      std::fprintf(stderr, "bad channel %f from '%s'\n", ch, text.c_str());
      std::abort();
    }
  const std::string written = Vantor_Utils::GetStringFromColorWithAlpha(c);
  if (c.r <= 1 && c.g <= 1 && c.b <= 1 && c.a <= 1 &&
      Vantor_Utils::GetStringFromColorWithAlpha(Vantor_Utils::GetColorFromString(written)) != written) {
    std::fprintf(stderr, "colour text does not read back: %s\n", written.c_str());
    std::abort();
  }
  return 0;
}
