// The transport loop's per-step costs in a city-sized scene (20 stations of 7 passengers, 5
// delivery zones, the player's bus with its overlay):
//   BM_SeatStayInZone   one physics step of the seat state inside a station's zone (boarding and
//                       delivery pace, the five district marker lookups, the passenger panel);
//   BM_SelectPassenger  choosing the colour of the next passenger (three open-district lookups);
//   BM_CityFrame        one whole frame with one physics step: stations' after-frame rules, the
//                       overlay and happiness bar, the seat state's trigger stays.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigidbody.h"
#include "game/progress/character.h"
#include "game/seats/seat_builders.h"
#include "game/seats/seat_status.h"
#include "game/stations/station_builders.h"
#include "game/stations/station_status.h"

namespace {

engine::RuntimeOptions Options() {
  engine::RuntimeOptions o;
  o.dataDir = (std::filesystem::temp_directory_path() / "wendlow-transport-bench").string();
  o.logToConsole = false;
  o.logToFile = false;
  return o;
}

struct City {
  SeatStatus* bus = nullptr;
  StationStatus* station = nullptr;  // the one the bus stands in
};

City BuildCity(engine::Runtime& rt) {
  engine::Scene& scene = rt.activeScene();
  scene.CreateGameObject("Progress").AddComponent<Character>();
  City city;
  const CityEnumSelect districts[] = {CityEnumSelect::cityOne, CityEnumSelect::cityTwo,
                                      CityEnumSelect::cityThree, CityEnumSelect::cityFour,
                                      CityEnumSelect::cityFive};
  for (int d = 0; d < 5; ++d) {
    for (int s = 0; s < 4; ++s) {
      StationLayout layout;
      layout.name = "Station" + std::to_string(d) + "_" + std::to_string(s);
      layout.city = districts[d];
      layout.position = {d * 100.0f, 0, s * 40.0f};
      layout.waiting = std::vector<PassengerType>(7, PassengerType::BluePassenger);
      auto& station = *BuildStation(scene, layout).GetComponent<StationStatus>();
      if (d == 1 && s == 0) city.station = &station;
    }
    ZoneLayout zone;
    zone.tag = CityTag(districts[d]);
    zone.position = {d * 100.0f, 0, -60};
    BuildDistrictZone(scene, zone);
  }
  auto& bus = scene.CreateGameObject("PlayerBus");
  bus.SetTag("Player");
  bus.transform().SetPosition(city.station->transform().position());
  auto& rb = bus.AddComponent<engine::Rigidbody>();
  rb.SetIsKinematic(true);
  bus.AddComponent<engine::BoxCollider>().SetSize({2.5f, 3, 6});
  city.bus = AddPlayerSeats(bus, {}).seats;
  rt.Frame(0.02);
  return city;
}

void BM_SeatStayInZone(benchmark::State& state) {
  engine::Runtime rt(Options());
  City city = BuildCity(rt);
  engine::GameObject& zone = city.station->gameObject();
  for (auto _ : state) {
    city.bus->StayInZone(zone);
    city.bus->fullSeatCount = 0;  // keep it boarding-free and cheap to repeat
  }
}
BENCHMARK(BM_SeatStayInZone)->Unit(benchmark::kMicrosecond);

void BM_SelectPassenger(benchmark::State& state) {
  engine::Runtime rt(Options());
  City city = BuildCity(rt);
  for (auto _ : state) benchmark::DoNotOptimize(&city.station->SelectPassenger());
}
BENCHMARK(BM_SelectPassenger)->Unit(benchmark::kMicrosecond);

void BM_CityFrame(benchmark::State& state) {
  engine::Runtime rt(Options());
  BuildCity(rt);
  for (int i = 0; i < 200; ++i) rt.Frame(0.02);  // the bus has boarded and stands full
  for (auto _ : state) rt.Frame(0.02);
}
BENCHMARK(BM_CityFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
