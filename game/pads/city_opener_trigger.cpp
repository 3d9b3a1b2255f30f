/*
 * Turns the bus's stay in the zone into panel fades and payment steps on the opener.
 */
#include "game/pads/city_opener_trigger.h"

#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "game/pads/city_opener.h"
#include "game/pads/detail/pad_panel.h"

void CityOpenerTrigger::Start() {
  if (!cityOpener) cityOpener = GetComponentInParent<CityOpener>();
}

void CityOpenerTrigger::OnTriggerEnter(engine::Collider& other) {
  if (!pads_detail::IsPlayer(other)) return;
  if (cityOpener) cityOpener->ActivateCanvas(true, toCity);
}

void CityOpenerTrigger::OnTriggerStay(engine::Collider& other) {
  if (!pads_detail::IsPlayer(other)) return;
  delayTime += 1;
  // Steps 1 to 40 only count; step 41 is the first to pay. With totalTime at 0.5, spenTime reaches
  // 1 and is reset, so every later step pays too.
  if (delayTime <= kDelaySteps) return;
  spenTime += 1;
  if (totalTime <= spenTime) {
    spenTime = 0;
    if (cityOpener) cityOpener->TakeCityStatus(toCity);
  }
}

void CityOpenerTrigger::OnTriggerExit(engine::Collider& other) {
  if (!pads_detail::IsPlayer(other)) return;
  if (cityOpener) cityOpener->ActivateCanvas(false, toCity);
  delayTime = 0;
}
