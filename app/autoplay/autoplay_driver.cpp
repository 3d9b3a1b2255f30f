#include "app/autoplay/autoplay_driver.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/navigation/nav_mesh.h"
#include "engine/physics/box_collider.h"
#include "engine/random/random.h"
#include "engine/ui/button.h"
#include "engine/ui/joystick.h"
#include "game/pads/city_opener.h"
#include "game/pads/city_opener_trigger.h"
#include "game/pads/ticket_price_upgrade_panel.h"
#include "game/pads/town_hall_update.h"
#include "game/progress/character.h"
#include "game/seats/helper_bus_ui.h"
#include "game/seats/seat_status.h"
#include "game/stations/passenger_type.h"
#include "game/stations/station_status.h"
#include "game/vehicles/p_movement.h"

namespace app {

namespace {

constexpr double kRepathSeconds = 1.0;
constexpr double kBoardPatienceSeconds = 25.0;
// A goal not reached within its limit cannot complete (a pad whose offer went stale, a zone
// out of reach): it is dropped and its zone left alone for a while.
constexpr double kGoalLimitSeconds = 60.0;
constexpr double kOpenDistrictLimitSeconds = 90.0;
constexpr double kAvoidSeconds = 60.0;
// A pad's offer still dead this long after the bus stopped on it is stale: the driver leaves
// the pad (to this distance from its centre, for at most that long) and comes back.
constexpr double kStaleOfferSeconds = 1.0;
constexpr float kRetreatDistance = 9.0f;
constexpr double kRetreatSeconds = 8.0;

// Goal limits, avoidance and path age are measured in game time, so they hold at whatever speed
// the simulation runs.
double Now() { return engine::Time::timeAsDouble; }

float FlatDistance(engine::Vector3 a, engine::Vector3 b) {
  float dx = a.x - b.x, dz = a.z - b.z;
  return std::sqrt(dx * dx + dz * dz);
}

}  // namespace

// Choosing a goal measures the way from the bus to every candidate, and again to the one it
// picks; a bus standing still (waiting, boarding) chooses again from the same spot. Those
// repeated questions are answered from the kept answers (same two points, same mesh).
float AutoplayDriver::PathLength(engine::Vector3 from, engine::Vector3 to) {
  return lengths_.Length(from, to);
}

// The current money, flags and seat counts become the baseline, so progress from a loaded save is
// not counted as earned, bought or delivered. Without a bus watching_ stays false and Update
// returns at once.
void AutoplayDriver::Start() {
  engine::GameObject* bus = engine::Scene::FindWithTag("Player");
  if (!bus) return;
  bus_ = bus;
  seats_ = bus->GetComponent<SeatStatus>();
  if (auto* move = bus->GetComponent<pMovement>()) joystick_ = move->joyStick;
  if (Character* c = Character::Instance.get()) {
    lastMoney_ = c->myMoney;
    lastCity_ = {c->city1, c->city2, c->city3, c->city4, c->city5};
    lastHelper_ = {c->helperBus1, c->helperBus2, c->helperBus3};
  }
  if (seats_) lastCounts_ = seats_->ColourCounts();
  lastPos_ = bus->transform().position();
  watching_ = true;
}

void AutoplayDriver::Watch() {
  Character* c = Character::Instance.get();
  if (!c) return;
  // Only rises are added, and the baseline follows falls too: 100, 40, 70 adds 30. Income and
  // spending within one frame show up as their net change.
  if (c->myMoney > lastMoney_) moneyEarned += c->myMoney - lastMoney_;
  lastMoney_ = c->myMoney;
  if (seats_) {
    auto counts = seats_->ColourCounts();
    // A drop in a colour's count is taken as riders let off: from 4 to 1 adds 3 deliveries. A rise
    // is boarding and only moves the baseline.
    for (int i = 0; i < 5; ++i)
      if (counts[i] < lastCounts_[i]) deliveries[i] += lastCounts_[i] - counts[i];
    lastCounts_ = counts;
  }
  std::array<int, 5> city{c->city1, c->city2, c->city3, c->city4, c->city5};
  for (int i = 0; i < 5; ++i)
    if (city[i] && !lastCity_[i]) moments.push_back({Now(), "district " + std::to_string(i + 1) + " opened"});
  lastCity_ = city;
  std::array<int, 3> helper{c->helperBus1, c->helperBus2, c->helperBus3};
  for (int i = 0; i < 3; ++i)
    if (helper[i] && !lastHelper_[i])
      moments.push_back({Now(), "helper bus " + std::to_string(i + 1) + " bought"});
  lastHelper_ = helper;
}

bool AutoplayDriver::Avoided(const engine::GameObject* zone) const {
  for (const auto& [avoided, until] : avoid_)
    if (avoided.get() == zone && Now() < until) return true;
  return false;
}

double AutoplayDriver::LimitSeconds(Goal goal) {
  switch (goal) {
    case Goal::OpenDistrict:
      return kOpenDistrictLimitSeconds;
    case Goal::Board:
      return kBoardPatienceSeconds;
    default:
      return kGoalLimitSeconds;
  }
}

engine::GameObject* AutoplayDriver::NearestWithTag(const std::string& tag) {
  engine::GameObject* best = nullptr;
  float bestLength = std::numeric_limits<float>::infinity();
  engine::Vector3 from = bus_->transform().position();
  for (engine::GameObject* o : engine::Scene::FindGameObjectsWithTag(tag)) {
    if (Avoided(o)) continue;
    float l = PathLength(from, o->transform().position());
    if (l < bestLength) {
      bestLength = l;
      best = o;
    }
  }
  return best;
}

// The reach is 0.3 of the box's shorter world side but at least 0.8: a 5 by 8 box gives 1.5, a 2
// by 2 box gives 0.8 instead of 0.6. Without a box it is 1.2.
bool AutoplayDriver::Inside(const engine::GameObject& zone) const {
  engine::Vector3 p = bus_->transform().position(), c = zone.transform().position();
  float reach = 1.2f;
  if (auto* box = zone.GetComponent<engine::BoxCollider>()) {
    engine::Vector3 s = engine::Vector3::Scale(box->size(), zone.transform().lossyScale());
    reach = std::max(0.8f, std::min(s.x, s.z) * 0.3f);
  }
  return FlatDistance(p, c) <= reach;
}

void AutoplayDriver::Press(engine::Button* button) {
  if (button && button->IsInteractable()) button->Click();
}

// The first kind of goal that applies wins. Without a character or seats the plan stays None,
// which Done ends at once, so the choice is tried again on the next frame.
AutoplayDriver::Plan AutoplayDriver::Choose() {
  Plan p;
  p.since = Now();
  Character* c = Character::Instance.get();
  SeatStatus* s = seats_.get();
  if (!c || !s) return p;
  auto counts = s->ColourCounts();

  // Spending first (passengers on board wait): a district when the money covers what is left of
  // it, then levels, then helpers.
  for (CityOpener* opener : engine::Scene::FindObjectsOfType<CityOpener>()) {
    auto* zone = opener->GetComponentInChildren<CityOpenerTrigger>();
    if (!zone) continue;
    int remaining = zone->toCity == 3 ? c->yellowCity : zone->toCity == 4 ? c->orangeCity : c->pinkCity;
    bool open = zone->toCity == 3 ? c->city3 : zone->toCity == 4 ? c->city4 : c->city5;
    if (!open && remaining > 0 && c->myMoney >= remaining && !Avoided(&zone->gameObject()))
      return {Goal::OpenDistrict, &zone->gameObject(), -1, Now()};
  }
  if (c->busLevel < 10 && c->myMoney >= c->BusUpgradePrice())
    if (auto* pad = engine::Scene::FindObjectOfType<TownHallUpdate>(); pad && !Avoided(&pad->gameObject()))
      return {Goal::BuyBus, &pad->gameObject(), -1, Now()};
  if (c->ticketPriceUpgrade < 10 && c->myMoney >= c->TicketUpgradePrice())
    if (auto* pad = engine::Scene::FindObjectOfType<TicketPriceUpgradePanel>();
        pad && !Avoided(&pad->gameObject()))
      return {Goal::BuyTicket, &pad->gameObject(), -1, Now()};
  if (c->myMoney >= HelperBusUI::kHelperPrice) {
    // The nearest pad still for sale.
    float nearest = std::numeric_limits<float>::infinity();
    for (HelperBusUI* pad : engine::Scene::FindObjectsOfType<HelperBusUI>()) {
      if (Avoided(&pad->gameObject())) continue;
      float l = PathLength(bus_->transform().position(), pad->transform().position());
      if (l < nearest) {
        nearest = l;
        p = {Goal::BuyHelper, &pad->gameObject(), -1, Now()};
      }
    }
    if (p.goal == Goal::BuyHelper) return p;
  }

  // Riders first: the nearest zone of a colour on board.
  float best = std::numeric_limits<float>::infinity();
  for (int i = 0; i < 5; ++i) {
    if (counts[i] <= 0) continue;
    if (engine::GameObject* z = NearestWithTag(kPassengerColours[i].districtTag)) {
      float l = PathLength(bus_->transform().position(), z->transform().position());
      if (l < best) {
        best = l;
        p = {Goal::Deliver, z, i, Now()};
      }
    }
  }
  if (p.goal == Goal::Deliver) return p;
  // Seats filled by passengers still walking: wait for them where we stand.
  if (s->fullSeatCount > 0 && std::accumulate(counts.begin(), counts.end(), 0) < s->fullSeatCount) {
    // Five filled seats with three riders counted leaves two still walking. A plan without a zone
    // makes Act hold the bus in place.
    p.goal = Goal::Wait;
    return p;
  }

  // Boarding: the station with the most waiting for the way there.
  if (s->fullSeatCount < s->seatCount) {
    float bestScore = 0;
    for (StationStatus* st : engine::Scene::FindObjectsOfType<StationStatus>()) {
      if (st->gameObject().CompareTag("Station")) continue;  // the helper buses' pick-up
      if (st->currentPassenger <= 0 || Avoided(&st->gameObject())) continue;
      float l = PathLength(bus_->transform().position(), st->transform().position());
      // Only riders that fit count, per metre of drive plus 30, which keeps a nearly empty station
      // next door from winning: with 7 free seats, 1 waiting at 0 m scores 0.033 and 7 at 40 m
      // score 0.1. An unreachable station scores 0 and is not taken.
      float score = std::min(st->currentPassenger, s->seatCount - s->fullSeatCount) / (l + 30.0f);
      if (score > bestScore) {
        bestScore = score;
        p = {Goal::Board, &st->gameObject(), -1, Now()};
      }
    }
    if (p.goal == Goal::Board) return p;
  }
  p.goal = Goal::Wait;
  return p;
}

bool AutoplayDriver::Done(const Plan& p) {
  Character* c = Character::Instance.get();
  SeatStatus* s = seats_.get();
  if (!c || !s) return true;
  // The time limit is tested before the goal's own end, so a goal that can no longer complete
  // still gives way. None and Wait are exempt, as they end on their own below.
  if (p.goal != Goal::Wait && p.goal != Goal::None && Now() - p.since > LimitSeconds(p.goal)) {
    // A station that filled the bus too slowly is not a dead end: only the others are avoided.
    if (p.zone && p.goal != Goal::Board) avoid_.emplace_back(p.zone, Now() + kAvoidSeconds);
    return true;
  }
  switch (p.goal) {
    case Goal::None:
      return true;
    case Goal::Deliver:
      return !p.zone || s->ColourCounts()[p.colour] <= 0;
    case Goal::Board: {
      if (!p.zone) return true;
      auto* st = p.zone->GetComponent<StationStatus>();
      bool full = s->fullSeatCount >= s->seatCount;
      // An empty queue ends boarding only once the bus is there; on the way, new passengers may
      // still arrive.
      bool emptyQueue = st && st->currentPassenger <= 0 && Inside(*p.zone);
      return full || emptyQueue;
    }
    // The plan outlasts one purchase: while the next level is affordable the bus stays and keeps
    // pressing.
    case Goal::BuyBus:
      return !p.zone || c->busLevel >= 10 || c->myMoney < c->BusUpgradePrice();
    case Goal::BuyTicket:
      return !p.zone || c->ticketPriceUpgrade >= 10 || c->myMoney < c->TicketUpgradePrice();
    case Goal::BuyHelper:
      return !p.zone || !p.zone->GetComponent<HelperBusUI>() || c->myMoney < 300;
    case Goal::OpenDistrict:
      return !p.zone || !p.zone->activeInHierarchy() || c->myMoney <= 0;
    case Goal::Wait:
      // Waiting is renewed in steps of about a second, which spares a scene search on each frame.
      return Now() - p.since > 1.0;
  }
  return true;
}

engine::Button* AutoplayDriver::OfferButton(const Plan& p) {
  if (!p.zone) return nullptr;
  switch (p.goal) {
    case Goal::BuyBus:
      if (auto* pad = p.zone->GetComponent<TownHallUpdate>()) return pad->seatUpgradeButton.get();
      break;
    case Goal::BuyTicket:
      if (auto* pad = p.zone->GetComponent<TicketPriceUpgradePanel>()) return pad->seatUpgradeButton.get();
      break;
    case Goal::BuyHelper:
      if (auto* pad = p.zone->GetComponent<HelperBusUI>()) return pad->seatUpgradeButton.get();
      break;
    default:
      break;
  }
  return nullptr;
}

void AutoplayDriver::Act(Plan& p) {
  if (!p.zone) {
    Steer(bus_->transform().position());
    return;
  }
  const engine::Vector3 zoneAt = p.zone->transform().position();
  if (Now() < p.retreatUntil) {
    // Off the pad until its trigger has surely let go of the bus, then back on.
    if (FlatDistance(bus_->transform().position(), zoneAt) < kRetreatDistance) {
      Steer(p.retreatTo);
      return;
    }
    p.retreatUntil = 0;
  }
  if (!Inside(*p.zone)) {
    p.insideSince = -1;
    Steer(zoneAt);
    return;
  }
  Steer(bus_->transform().position());  // stand still in the zone
  engine::Button* button = OfferButton(p);
  if (!button) return;
  if (button->IsInteractable()) {
    p.insideSince = -1;
    Press(button);
    return;
  }
  // A pad judges its offer when the bus rolls on: with too little money then, its button stays
  // dead however the money grows while the bus stands there (the goal is only chosen with enough
  // money). A player drives off and back on; so does the driver, once the offer has had time to
  // fade in.
  if (p.insideSince < 0) p.insideSince = Now();
  if (Now() - p.insideSince < kStaleOfferSeconds) return;
  engine::Vector3 away = bus_->transform().position() - zoneAt;
  away.y = 0;
  away = away.sqrMagnitude() > 1e-4f ? away.normalized() : engine::Vector3{1, 0, 0};
  p.retreatTo = zoneAt + away * (kRetreatDistance + 1);
  p.retreatUntil = Now() + kRetreatSeconds;
  p.insideSince = -1;
}

void AutoplayDriver::Steer(engine::Vector3 target) {
  engine::Joystick* j = joystick_.get();
  if (!j) return;
  engine::Vector3 pos = bus_->transform().position();
  if (FlatDistance(pos, target) < 0.3f) {
    j->SetScriptedDirection({0, 0});
    corners_.clear();
    return;
  }
  // A fresh path when the target moved or every second.
  if (FlatDistance(target, pathTarget_) > 0.5f || Now() - pathTime_ > kRepathSeconds) {
    corners_.clear();
    if (engine::NavMesh::CalculatePath(pos, target, path_)) corners_ = path_.corners;
    corner_ = corners_.size() > 1 ? 1 : 0;
    pathTarget_ = target;
    pathTime_ = Now();
  }
  while (corner_ < corners_.size() && FlatDistance(pos, corners_[corner_]) < 0.4f) ++corner_;
  engine::Vector3 next = corner_ < corners_.size() ? corners_[corner_] : target;
  engine::Vector3 dir{next.x - pos.x, 0, next.z - pos.z};
  // Unsticking: when the bus has hardly moved for a second while steering, push sideways briefly.
  if (Now() - lastMoveCheck_ > 1.0) {
    if (FlatDistance(pos, lastPos_) < 0.2f && dir.magnitude() > 0.5f) {
      unstickUntil_ = Now() + 0.5;
      unstickDir_ =
          engine::Vector3{-dir.z, 0, dir.x}.normalized() * (engine::Random::value() < 0.5f ? 1.0f : -1.0f);
      pathTime_ = -1;
    }
    lastPos_ = pos;
    lastMoveCheck_ = Now();
  }
  if (Now() < unstickUntil_) dir = unstickDir_;
  float remaining = FlatDistance(pos, target);
  float strength = std::clamp(remaining / 2.0f, 0.35f, 1.0f);
  engine::Vector3 d = dir.normalized() * strength;
  // The joystick's right moves the bus towards -x and its up towards -z.
  j->SetScriptedDirection({-d.x, -d.z});
}

void AutoplayDriver::Update() {
  if (!watching_ || !bus_) return;
  Watch();
  std::erase_if(avoid_, [](const auto& entry) { return !entry.first || Now() >= entry.second; });
  // The plan starts as None, which counts as done, so the first update already chooses.
  if (Done(plan_)) plan_ = Choose();
  // Indexed by the value of Goal, so the order must match the enumerators and a new goal needs a
  // name here.
  static const char* names[] = {
      "none",           "deliver",       "board", "buy bus level", "buy ticket level",
      "buy helper bus", "open district", "wait"};
  goalName_ = names[static_cast<int>(plan_.goal)];
  if (Now() - plan_.since > longestGoalSeconds) {
    longestGoalSeconds = Now() - plan_.since;
    longestGoal = goalName_;
  }
  Act(plan_);
}

}  // namespace app
