/*
 * Runs built vehicles in a live test scene and checks how they drive, not just which components
 * they have. The fixture lays a road; each test builds one vehicle, gives it input or none,
 * advances the time and reads its position and, for the cars, tilt. The bounds are loose because
 * wheel physics drifts, but they catch a car that stalls or rolls over.
 */
#include "game/vehicles/vehicle_builders.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/transform.h"
#include "engine/navigation/nav_mesh_agent.h"
#include "engine/navigation/nav_mesh_surface.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/wheel_collider.h"
#include "engine/testing/engine_test.h"
#include "engine/ui/joystick.h"
#include "game/progress/character.h"
#include "game/seats/seat_builders.h"
#include "game/seats/seat_status.h"
#include "game/vehicles/car_system.h"
#include "game/vehicles/car_tag.h"
#include "game/vehicles/p_movement.h"
#include "toolkit/car/vantor_car_builders.h"
#include "toolkit/car/vantor_car_cam.h"
#include "toolkit/car/vantor_simple_car_system.h"

namespace {

// The box is 1 high and centred at -0.5, so its top lies at y = 0, and it reaches 200 either way
// along z. The Road tag is what the wheel probes look for.
class VehicleBuildersTest : public engine::testing::EngineTest {
 public:
  VehicleBuildersTest() {
    auto& road = Create("road");
    road.SetTag("Road");
    road.transform().SetPosition({0, -0.5f, 0});
    road.AddComponent<engine::BoxCollider>().SetSize({200, 1, 400});
  }
};

TEST_F(VehicleBuildersTest, ABuiltWheelCarFeelsTheRoadAndDrivesForwardUpToItsTopSpeed) {
  auto& stick = Create("joystick").AddComponent<engine::Joystick>();
  // Keeps real keys out of the result; the car gets no input at all here.
  stick.readKeyboard = false;
  WheelCarParams params;
  params.position = {0, 1.0f, 0};
  params.joystick = &stick;
  params.maxSpeed = 8;
  CarSystem& car = BuildWheelCar(scene(), params);
  EXPECT_NE(car.GetComponent<CarTag>(), nullptr);
  AdvanceSeconds(8);
  EXPECT_TRUE(car.frOnGround && car.flOnGround && car.rrOnGround && car.rlOnGround);
  const engine::Vector3 p = car.transform().position();
  EXPECT_GT(p.z, 10) << "the car always drives forward";
  // Mostly straight on: the wheel physics lets a straight car drift a few degrees.
  EXPECT_LT(std::abs(p.x), 0.25f * p.z);
  // 0.95 allows a tilt of about 18 degrees.
  EXPECT_GT(car.transform().up().y, 0.95f) << "upright";
  // The motor only stops pushing at maxSpeed, so the speed may overshoot a little: up to 9.5 here.
  EXPECT_LT(car.rb->velocity().magnitude(), params.maxSpeed + 1.5f);
  EXPECT_GT(car.currentSpeed, 0);
}

TEST_F(VehicleBuildersTest, ABuiltSimpleCarDrivesOnTheAxesAndTheCameraTrailsIt) {
  Vantor::SimpleCarParams params;
  params.position = {0, 1.0f, 0};
  auto& car = Vantor::BuildSimpleCar(scene(), params);
  auto& cam = Vantor::AddCarCam(Create("camera"), car.transform());
  HoldKey(engine::KeyCode::W);
  AdvanceSeconds(3);
  EXPECT_GT(car.transform().position().z, 2);
  EXPECT_GT(car.transform().up().y, 0.95f);
  // Behind and above the car, looking at it.
  const engine::Vector3 toCar = car.transform().position() - cam.transform().position();
  EXPECT_LT(cam.transform().position().z, car.transform().position().z);
  // 0.9 means the car lies within about 26 degrees of the camera's view axis.
  EXPECT_GT(engine::Vector3::Dot(cam.transform().forward(), toCar.normalized()), 0.9f);
}

TEST_F(VehicleBuildersTest, ThePlayerBusTakesItsSeatsOnTheSameObjectAndStillDrives) {
  Create("Progress").AddComponent<Character>();
  Create("mesh").AddComponent<engine::NavMeshSurface>().size = {100, 0, 8};
  auto& stick = Create("joystick").AddComponent<engine::Joystick>();
  stick.readKeyboard = false;
  PlayerBusParams params;
  params.joystick = &stick;
  engine::GameObject& bus = BuildPlayerBus(scene(), params);
  PlayerSeatsParams seatsParams;
  seatsParams.agent = bus.GetComponent<engine::NavMeshAgent>();
  PlayerSeats seats = AddPlayerSeats(bus, seatsParams);
  ASSERT_NE(seats.seats, nullptr);
  EXPECT_EQ(engine::Scene::FindWithTag("Player"), &bus);
  // The seats must reuse the bus's body: a second one would be counted here.
  EXPECT_EQ(bus.GetComponents<engine::Rigidbody>().size(), 1u);
  EXPECT_EQ(bus.GetComponents<pMovement>().size(), 1u);
  // Passing the same params matters, since the call rewrites the joystick that the drive below
  // relies on.
  EXPECT_EQ(&AddBusMovement(bus, params), bus.GetComponent<pMovement>())
      << "adding again keeps the one it has";
  EXPECT_EQ(bus.transform().Find("BusModels")->childCount(), 2);
  int modelHolders = 0;
  for (engine::Transform* child : bus.transform().children())
    modelHolders += child->gameObject().name() == "BusModels";
  EXPECT_EQ(modelHolders, 1);
  // Lets the bus start and the navigation mesh get built before the stick is pushed.
  Frame(1);
  stick.SetScriptedDirection({1, 0});
  AdvanceSeconds(1);
  // Stick right is -x; at the default speed of 8 a second covers about 8 metres, well past 5.
  EXPECT_LT(bus.transform().position().x, -5);
  EXPECT_EQ(bus.GetComponent<SeatStatus>(), seats.seats);
}

}  // namespace
