#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "app/sim/sim_report.h"
#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/math/vector3.h"
#include "engine/navigation/nav_mesh_path.h"
#include "engine/navigation/nav_mesh_path_cache.h"

namespace engine {
class GameObject;
class Joystick;
class Button;
}  // namespace engine
class Character;
class SeatStatus;

namespace app {

// Plays the city like a person with the on-screen joystick: it boards passengers at stations,
// drives them to the districts of their colours, and spends the money at the pads and district
// openers. It never moves the bus itself: it picks a goal, asks the navigation mesh for a path
// and holds the joystick towards the path's next corner. It also keeps the run's statistics.
class AutoplayDriver : public engine::Behaviour {
 public:
  // Deliveries seen, by colour (red, blue, green, pink, orange), and by helper buses.
  std::array<long, 5> deliveries{};
  long helperDeliveries = 0;
  std::int64_t moneyEarned = 0;
  std::vector<SimMoment> moments;
  // What the driver is doing now ("deliver", "buy helper bus", ...), and since when (game time).
  std::string goalName() const { return goalName_; }
  double goalSince() const { return plan_.since; }
  // The longest time one goal was held so far (game seconds), and which goal it was.
  double longestGoalSeconds = 0;
  std::string longestGoal = "none";

  void Start() override;
  void Update() override;

 private:
  enum class Goal { None, Deliver, Board, BuyBus, BuyTicket, BuyHelper, OpenDistrict, Wait };
  struct Plan {
    Goal goal = Goal::None;
    engine::Ref<engine::GameObject> zone;  // where to stand
    int colour = -1;                       // Deliver: the colour being delivered
    double since = 0;                      // game time the plan was made
    double insideSince = -1;               // game time the bus stopped on the pad with a dead offer
    double retreatUntil = 0;               // leaving the pad (a stale offer) until then
    engine::Vector3 retreatTo{};           // where to while leaving
  };

  Plan Choose();
  bool Done(const Plan& p);
  bool Avoided(const engine::GameObject* zone) const;
  static double LimitSeconds(Goal goal);
  void Act(Plan& p);
  // The buy button of the pad a buying plan stands on; null for other plans.
  static engine::Button* OfferButton(const Plan& p);
  void Steer(engine::Vector3 target);
  void Watch();
  engine::GameObject* NearestWithTag(const std::string& tag);
  // Metres along the mesh from from to to; infinity when the mesh has no complete path.
  float PathLength(engine::Vector3 from, engine::Vector3 to);
  bool Inside(const engine::GameObject& zone) const;
  void Press(engine::Button* button);

  engine::Ref<engine::Joystick> joystick_;
  engine::Ref<SeatStatus> seats_;
  engine::Ref<engine::GameObject> bus_;
  Plan plan_;
  std::string goalName_ = "none";
  // Zones of goals that ran out of time, skipped until the given game time.
  std::vector<std::pair<engine::Ref<engine::GameObject>, double>> avoid_;
  std::vector<engine::Vector3> corners_;
  engine::NavMeshPath path_;          // the last steering query's answer, kept (no allocation)
  engine::NavMeshPathCache lengths_;  // path lengths from where the bus stands
  std::size_t corner_ = 0;
  engine::Vector3 pathTarget_{1e9f, 0, 0};
  double pathTime_ = -1;
  engine::Vector3 lastPos_{};
  double lastMoveCheck_ = 0;
  double unstickUntil_ = 0;
  engine::Vector3 unstickDir_{};
  std::array<std::int32_t, 5> lastCounts_{};
  std::int64_t lastMoney_ = 0;
  std::array<int, 5> lastCity_{};
  std::array<int, 3> lastHelper_{};
  bool watching_ = false;
};

}  // namespace app
