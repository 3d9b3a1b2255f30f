#include "game/stations/station_status.h"

#include <algorithm>
#include <charconv>
#include <string>

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/graphics/off_screen_target.h"
#include "engine/math/quaternion.h"
#include "engine/random/random.h"
#include "engine/ui/text.h"
#include "game/seats/seat_status.h"
#include "game/stations/passenger.h"

namespace {

// How long a surplus passenger stays visible after it left the queue.
constexpr float kSurplusDestroyDelay = 0.2f;

}  // namespace

void StationStatus::Start() {
  deactifPassenger = static_cast<std::int32_t>(myCity);
  busSeatStatus = nullptr;
  if (engine::GameObject* player = engine::Scene::FindWithTag("Player"))
    busSeatStatus = player->GetComponent<SeatStatus>();
  offScreenTarget = GetComponent<engine::OffScreenTarget>();
  waitingPassengers.clear();
  CountPassenger();
}

void StationStatus::CountPassenger() {
  currentPassenger = 0;
  if (!passengerContainer) return;
  for (engine::Transform* child : passengerContainer->children()) {
    engine::GameObject* object = &child->gameObject();
    bool queued = std::any_of(waitingPassengers.begin(), waitingPassengers.end(),
                              [&](const engine::Ref<engine::GameObject>& p) { return p.get() == object; });
    if (queued) continue;
    waitingPassengers.emplace_back(object);
    ++currentPassenger;
  }
}

void StationStatus::LateUpdate() {
  // The screen-edge arrow points here only while the player's bus has room and someone waits.
  if (offScreenTarget) {
    bool busFull = busSeatStatus && busSeatStatus->fullSeatCount >= busSeatStatus->seatCount;
    offScreenTarget->SetEnabled(!busFull && !waitingPassengers.empty());
  }

  // A scene may place more passengers than the maximum: trim the surplus one per frame, the last
  // queued first. Lowering the count with each removal makes the trim stop at the maximum
  // instead of emptying the whole queue, and an empty queue (or a container with fewer children
  // than queued entries) is left alone rather than reaching for a child that is not there.
  if (currentPassenger > maxPassanger && !waitingPassengers.empty()) {
    int index = static_cast<int>(waitingPassengers.size()) - 1;
    if (passengerContainer && index < passengerContainer->childCount())
      engine::Destroy(&passengerContainer->GetChild(index).gameObject(), kSurplusDestroyDelay);
    waitingPassengers.pop_back();
    --currentPassenger;
  }

  if (engine::Text* label = infoText.get()) {
    // "count / maximum", written only when the counts (or the label) changed since the last
    // write: they change a few times a minute and the label is looked at every frame.
    if (shownLabel_.get() != label || currentPassenger != shownCount_ || maxPassanger != shownMaximum_) {
      char buffer[32];
      char* end = std::to_chars(buffer, buffer + 12, currentPassenger).ptr;
      end = std::copy_n(" / ", 3, end);
      end = std::to_chars(end, buffer + sizeof buffer, maxPassanger).ptr;
      label->text.assign(buffer, end);
      shownLabel_ = label;
      shownCount_ = currentPassenger;
      shownMaximum_ = maxPassanger;
    }
  }
}

void StationStatus::TakePassenger(std::int32_t /*temp*/) {
  StartCoroutine(HandOver());
  if (!spawning) StartCoroutine(Refill());
}

engine::Routine StationStatus::HandOver() {
  // Callers check the queue; an empty one (a caller's slip) hands nobody over rather than
  // reading past the end.
  if (!waitingPassengers.empty()) {
    engine::Ref<engine::GameObject> first = waitingPassengers.front();
    waitingPassengers.erase(waitingPassengers.begin());
    if (currentPassenger != 0) --currentPassenger;
    if (first)
      if (Passenger* passenger = first->GetComponent<Passenger>()) passenger->StartToWalk();
  }
  co_await engine::WaitForSeconds{0.01f};
}

engine::Routine StationStatus::Refill() {
  spawning = true;
  if (currentPassenger < maxPassanger) {
    co_await engine::WaitForSeconds{engine::Random::Range(5.0f, 10.0f)};
    // Several chains may be waiting at once (a hand-over while the flag is down starts
    // another); one that wakes to a full queue spawns nobody, so the queue never grows past
    // the maximum however many chains there are. A station without templates or spawn points
    // (bad scene data, logged) counts no phantom passenger and starts no further chain.
    bool spawned = currentPassenger < maxPassanger && SpawnOne();
    if (spawned && currentPassenger < maxPassanger) ++currentPassenger;
    // The follow-up chain sets spawning again at once; this one clears it 0.1 s later, so a
    // hand-over in between may start a second chain. Each chain stops at the maximum.
    if (spawned && currentPassenger < maxPassanger) StartCoroutine(Refill());
  }
  co_await engine::WaitForSeconds{0.1f};
  spawning = false;
}

bool StationStatus::SpawnOne() {
  const engine::Prefab& prefab = SelectPassenger();
  if (!prefab) {
    engine::Debug::LogError("StationStatus " + name() + ": no passenger template for the selected colour");
    return false;
  }
  if (spawnPoints.empty()) {
    engine::Debug::LogError("StationStatus " + name() + ": no spawn points");
    return false;
  }
  // The upper end is excluded, so the last spawn point is never used (a single one is).
  int pick = engine::Random::Range(0, static_cast<int>(spawnPoints.size()) - 1);
  engine::Vector3 position = spawnPoints[pick] ? spawnPoints[pick]->position() : transform().position();
  engine::GameObject& copy =
      engine::Instantiate(prefab, position, engine::Quaternion::Euler(0, 270, 0), passengerContainer.get());
  waitingPassengers.emplace_back(&copy);
  return true;
}

const engine::Prefab& StationStatus::SelectPassenger() {
  // The districts in CityEnumSelect order (orange before pink): red and blue always, the others
  // while an active object carries their district's tag; never this station's own district.
  std::array<const engine::Prefab*, 5> candidates{};
  int count = 0;
  for (CityEnumSelect city : {CityEnumSelect::cityOne, CityEnumSelect::cityTwo, CityEnumSelect::cityThree,
                              CityEnumSelect::cityFour, CityEnumSelect::cityFive}) {
    if (deactifPassenger == static_cast<std::int32_t>(city)) continue;
    const PassengerColour& colour = *ColourOf(city);
    bool alwaysOpen = city == CityEnumSelect::cityOne || city == CityEnumSelect::cityTwo;
    if (!alwaysOpen && !engine::Scene::FindWithTag(colour.districtTag)) continue;
    candidates[count++] = &passengerPrefabs[static_cast<int>(colour.passenger)];
  }
  return *candidates[engine::Random::Range(0, count)];
}
