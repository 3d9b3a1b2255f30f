#pragma once

#include <string>

namespace engine {

// A font by name. The front-end draws every font with its own face (DejaVu Sans); the name says
// which font the content asked for.
struct Font {
  std::string name;

  // The engine's built-in font of that name ("Arial.ttf"), or nullptr for a name it does not
  // know. The same object for every call.
  static const Font* Builtin(const std::string& name);
};

}  // namespace engine
