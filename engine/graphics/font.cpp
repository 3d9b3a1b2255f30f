#include "engine/graphics/font.h"

namespace engine {

const Font* Font::Builtin(const std::string& name) {
  // The one face content may name; the front-end draws it (and every other) with its own.
  static const Font arial{"Arial.ttf"};
  return name == arial.name ? &arial : nullptr;
}

}  // namespace engine
