#pragma once

#include <functional>
#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"

namespace engine {
class Text;
}

namespace game::kit {

// A pad's label in the world: what the pad sells and, under it, its price now (as `price`
// says; an empty price hides the label, for what is no longer for sale).
class PadLabel : public engine::Behaviour {
 public:
  std::string what;
  std::function<std::string()> price;
  engine::Ref<engine::Text> label;

  void LateUpdate() override;
};

// Adds a world label 2 metres above the pad object that says what and its price.
PadLabel& AddPadLabel(engine::GameObject& pad, const std::string& what, std::function<std::string()> price);

}  // namespace game::kit
