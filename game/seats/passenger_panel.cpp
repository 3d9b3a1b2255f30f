#include "game/seats/passenger_panel.h"

#include <charconv>
#include <string>
#include <string_view>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/math/vector2.h"
#include "engine/tween/tween.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/kit/panel_fade.h"
#include "game/overlay/canvas_manager.h"
#include "game/seats/seat_status.h"

namespace {

constexpr float kFadeSeconds = 0.2f;
constexpr float kRowsWidth = 300;

// What the panel keeps between refreshes. The seat state refreshes the panel on every physics
// step in a zone; restarting the same 0.2 s fade each time would keep the panel from ever
// arriving, so the running fade is remembered.
class PanelState : public engine::Component {
 public:
  float target = -1;
  engine::TweenHandle tween;
  std::int32_t activeRows = 0;  // for an overlay without its own row count
};

PanelState& StateOf(engine::CanvasGroup& panel) {
  auto* state = panel.GetComponent<PanelState>();
  return state ? *state : panel.gameObject().AddComponent<PanelState>();
}

void FadePanel(engine::CanvasGroup& panel, float target) {
  PanelState* fade = &StateOf(panel);
  bool running = fade->tween.IsAlive();
  if (running ? fade->target == target : panel.alpha == target) return;
  fade->target = target;
  fade->tween = game::kit::FadePanel(panel, target, kFadeSeconds);
}

}  // namespace

void UpdatePassengerPanel(const PassengerPanelView& view, const std::array<std::int32_t, 5>& counts) {
  bool anyOnBoard = false;
  for (int i = 0; i < 5; ++i) {
    if (engine::Text* label = view.countLabels[i].get()) {
      // "x   <count>", written only when the label reads otherwise: the panel is refreshed on
      // every physics step in a zone, the counts change far less often.
      char buffer[32] = {'x', ' ', ' ', ' '};
      char* end = std::to_chars(buffer + 4, buffer + sizeof buffer, counts[i]).ptr;
      const std::string_view text(buffer, static_cast<std::size_t>(end - buffer));
      if (label->text != text) label->text.assign(text);
    }
    if (counts[i] > 0) anyOnBoard = true;
  }

  engine::CanvasGroup* panel = view.passengerPanel.get();
  if (!panel) return;
  FadePanel(*panel, anyOnBoard ? 1.0f : 0.0f);

  engine::Transform& root = panel->transform();
  if (root.childCount() == 0) return;
  engine::Transform& rows = root.GetChild(0);
  std::int32_t unused = 0;
  std::int32_t& active = view.activeSeatType ? *view.activeSeatType : unused;
  for (int i = 0; i < 5 && i < rows.childCount(); ++i) {
    engine::GameObject& row = rows.GetChild(i).gameObject();
    if (counts[i] <= 0 && row.activeSelf()) {
      row.SetActive(false);
      if (active > 0) --active;
    } else if (counts[i] > 0 && !row.activeSelf()) {
      row.SetActive(true);
      if (active < 5) ++active;
    }
  }
  if (active >= 1 && active <= 5) {
    const float height = kPassengerPanelHeights[active - 1];
    engine::RectTransform::Of(rows.gameObject()).SetSizeDelta({kRowsWidth, height});
    // The rows shown stack from the holder's top edge, in colour order, as a vertical list would.
    int shown = 0;
    for (int i = 0; i < 5 && i < rows.childCount(); ++i) {
      engine::GameObject& row = rows.GetChild(i).gameObject();
      if (!row.activeSelf()) continue;
      float step = height / static_cast<float>(active);
      engine::RectTransform::Of(row).SetAnchoredPosition({0, height / 2 - step * (shown + 0.5f)});
      ++shown;
    }
  }
}

namespace {

// The overlay's row count (activeSeatType); an overlay built without that field keeps the
// count with its panel instead.
template <class Overlay>
std::int32_t* RowCountOf(Overlay& canvas) {
  if constexpr (requires { canvas.activeSeatType; }) {
    return &canvas.activeSeatType;
  } else {
    return canvas.passengerPanel ? &StateOf(*canvas.passengerPanel).activeRows : nullptr;
  }
}

}  // namespace

void UpdatePassengerPanel(CanvasManager& canvas, const SeatStatus& status) {
  PassengerPanelView view;
  view.passengerPanel = canvas.passengerPanel;
  view.countLabels = {canvas.redPersonCount, canvas.bluePersonCount, canvas.greenPersonCount,
                      canvas.pinkPersonCount, canvas.orangePersonCount};
  view.activeSeatType = RowCountOf(canvas);
  UpdatePassengerPanel(view, status.ColourCounts());
}
