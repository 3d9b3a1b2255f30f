#pragma once

// The overlay's passenger panel: one row per colour on board with its count, the rows of the
// colours that are not on board hidden, and the panel sized to the rows shown.

#include <array>
#include <cstdint>

#include "engine/core/ref.h"

namespace engine {
class CanvasGroup;
class Text;
}  // namespace engine
class CanvasManager;
class SeatStatus;

// The fields of the overlay the panel uses. Counts and labels are in the colour order red,
// blue, green, pink, orange; the panel's first child holds the five rows in that order.
struct PassengerPanelView {
  engine::Ref<engine::CanvasGroup> passengerPanel;
  std::array<engine::Ref<engine::Text>, 5> countLabels;
  std::int32_t* activeSeatType = nullptr;  // rows shown, 0 to 5
};

// Height of the row holder (canvas units, width 300) for 1 to 5 rows shown.
inline constexpr std::array<float, 5> kPassengerPanelHeights = {125, 210, 270, 345, 425};

// Refreshes the panel from five colour counts: labels "x   <count>", the panel fading in (any
// count above 0) or out over 0.2 s, rows shown or hidden, the row holder resized.
void UpdatePassengerPanel(const PassengerPanelView& view, const std::array<std::int32_t, 5>& counts);
// The overlay's UpdatePassengerPanel(): the same from the seat state of the player's bus.
void UpdatePassengerPanel(CanvasManager& canvas, const SeatStatus& status);
