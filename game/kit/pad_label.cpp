/*
 * Asks for the pad's price after each frame's updates and rewrites the label only when it differs
 * from the last one shown.
 */
#include "game/kit/pad_label.h"

#include "engine/core/scene.h"
#include "engine/ui/text.h"
#include "game/kit/builder_kit.h"

namespace game::kit {

void PadLabel::LateUpdate() {
  if (!label) return;
  const PadPrice now = price ? price() : PadPrice::None();
  // written_ lets the first pass through even if the price equals the default shown_. A later
  // change to what alone waits for the next price change.
  if (written_ && now == shown_) return;
  shown_ = now;
  written_ = true;
  std::string text;
  if (now.kind == PadPrice::Kind::Max) text = what + "\nmax";
  if (now.kind == PadPrice::Kind::Coins) text = what + "\n" + std::to_string(now.coins) + " coins";
  if (label->text != text) label->text = std::move(text);
}

PadLabel& AddPadLabel(engine::GameObject& pad, const std::string& what, std::function<PadPrice()> price) {
  engine::GameObject& object = Object(pad.scene(), "PadLabel", &pad.transform(), {0, 2, 0});
  engine::Text& text = AddLabel(object, "", 18);
  auto& padLabel = object.AddComponent<PadLabel>();
  padLabel.what = what;
  padLabel.price = std::move(price);
  padLabel.label = &text;
  return padLabel;
}

}  // namespace game::kit
