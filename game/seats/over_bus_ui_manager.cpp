/*
 * Mirrors the player's bus on its overlay: Update polls mySeats for the seat bar, an event from
 * Passenger triggers the +1 effect, and callers switch the happiness panel and the loss routine on
 * and off. The routine only lowers the happiness in HappinessBar, which updates its own bars. The
 * event is followed only while the overlay is enabled.
 */
#include "game/seats/over_bus_ui_manager.h"

#include <charconv>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/math/mathf.h"
#include "engine/math/vector3.h"
#include "engine/random/random.h"
#include "engine/tween/tween.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/kit/panel_fade.h"
#include "game/seats/happiness_bar.h"
#include "game/seats/seat_status.h"
#include "game/stations/passenger.h"

namespace {

constexpr float kEffectSeconds = 0.5f;
// Longer than kEffectSeconds, so both tweens end before the effect is destroyed.
constexpr float kEffectLifetime = 0.6f;
constexpr float kEffectRise = 200;
constexpr float kHappinessLoss = 10;

// The shortest text that reads back to the same float ("4", "0.5").
std::string FloatText(float value) {
  // to_chars writes no terminating zero, so the string's end is taken from result.ptr.
  char buffer[32];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

}  // namespace

void OverBusUIManager::OnEnable() { Passenger::TakePassenger.Subscribe(this, &OverBusUIManager::TakeEffect); }

void OverBusUIManager::OnDisable() {
  Passenger::TakePassenger.Unsubscribe(this, &OverBusUIManager::TakeEffect);
}

void OverBusUIManager::Update() {
  if (!mySeats) return;
  float full = static_cast<float>(mySeats->fullSeatCount);
  float seats = static_cast<float>(mySeats->seatCount);
  float fraction = seats > 0 ? full / seats : 0.0f;
  // Moves by a share of the remaining gap: at 0.02 s a frame that is 4 %, so 0 towards 1 gives
  // 0.04, then 0.0784.
  seatBarClamp = engine::Mathf::Lerp(seatBarClamp, fraction, 2 * engine::Time::deltaTime);
  if (seatStatus) seatStatus->fillAmount = seatBarClamp;
  if (seatStatusText) seatStatusText->text = FloatText(full) + " / " + FloatText(seats);
}

void OverBusUIManager::TakeEffect() {
  if (!onePlusUI) return;
  engine::Transform* parent = transform().childCount() > 0 ? &transform().GetChild(0) : &transform();
  engine::GameObject& effect = engine::Instantiate(onePlusUI, parent);
  // The rise is added to the effect's own starting height, so one placed at 50 ends at 250.
  float height = engine::RectTransform::Of(effect).anchoredPosition().y;
  engine::Tween::MoveLocalY(effect, height + kEffectRise, kEffectSeconds);
  engine::Tween::Scale(effect, engine::Vector3{0.5f, 0.5f, 0.5f}, kEffectSeconds);
  engine::Destroy(&effect, kEffectLifetime);
}

void OverBusUIManager::FadeHappyPanel(bool temp) {
  if (happinessBarPanel) FadeOptions(*happinessBarPanel, temp ? 1.0f : 0.0f, kHappyPanelFadeSeconds);
}

void OverBusUIManager::FadeOptions(engine::CanvasGroup& temp, float to, float time) {
  game::kit::FadePanel(temp, to, time);
}

void OverBusUIManager::LossHappinessStarter(bool temp) {
  // One loss chain at a time: a second start replaces the first instead of doubling the pace.
  StopCoroutine(lossRoutine_);
  lossRoutine_ = {};
  happinessLoss = temp;
  if (temp) {
    lossRoutine_ = StartCoroutine(LossHappinesSession());
  } else if (happinessBarScript) {
    happinessBarScript->HappinessBarReset();
  }
}

engine::Routine OverBusUIManager::LossHappinesSession() {
  // Stopping the routine drops a pending wait, so an emptied bus loses nothing more.
  while (true) {
    // The wait comes before the loss, so a fresh start costs nothing for at least 5 s; at 10 a
    // time, a happiness of 100 lasts 50 to 80 s.
    co_await engine::WaitForSeconds{engine::Random::Range(5.0f, 8.0f)};
    if (happinessBarScript) happinessBarScript->LossHappiness(kHappinessLoss);
    if (!happinessLoss) co_return;
  }
}
