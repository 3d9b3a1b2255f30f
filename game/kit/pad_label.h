#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"

namespace engine {
class Text;
}

namespace game::kit {

// What a pad label shows under its name: nothing (no longer for sale), "max", or a price in coins.
struct PadPrice {
  enum class Kind { Hidden, Max, Coins };
  Kind kind = Kind::Hidden;
  std::int64_t coins = 0;

  static PadPrice None() { return {}; }
  static PadPrice Top() { return {Kind::Max, 0}; }
  // A price above 0 shows as "N coins"; nothing left to pay hides the label.
  static PadPrice Of(std::int64_t amount) { return amount > 0 ? PadPrice{Kind::Coins, amount} : PadPrice{}; }
  bool operator==(const PadPrice&) const = default;
};

// A pad's label in the world: what the pad sells and, under it, its price now (as `price`
// says; a hidden price hides the label). The text is rebuilt only when the price changes, so
// a frame costs one call and a comparison.
class PadLabel : public engine::Behaviour {
 public:
  std::string what;
  std::function<PadPrice()> price;
  engine::Ref<engine::Text> label;

  void LateUpdate() override;

 private:
  PadPrice shown_;
  bool written_ = false;
};

// Adds a world label 2 metres above the pad object that says what and its price.
PadLabel& AddPadLabel(engine::GameObject& pad, const std::string& what, std::function<PadPrice()> price);

}  // namespace game::kit
