#include "game/kit/pad_label.h"

#include "engine/core/scene.h"
#include "engine/ui/text.h"
#include "game/kit/builder_kit.h"

namespace game::kit {

void PadLabel::LateUpdate() {
  if (!label) return;
  const std::string now = price ? price() : "";
  const std::string text = now.empty() ? "" : what + "\n" + now;
  if (label->text != text) label->text = text;
}

PadLabel& AddPadLabel(engine::GameObject& pad, const std::string& what, std::function<std::string()> price) {
  engine::GameObject& object = Object(pad.scene(), "PadLabel", &pad.transform(), {0, 2, 0});
  engine::Text& text = AddLabel(object, "", 18);
  auto& padLabel = object.AddComponent<PadLabel>();
  padLabel.what = what;
  padLabel.price = std::move(price);
  padLabel.label = &text;
  return padLabel;
}

}  // namespace game::kit
