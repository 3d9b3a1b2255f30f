#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <utility>
#include <vector>

#include "engine/core/prefab.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "engine/math/quaternion.h"
#include "engine/navigation/nav_mesh.h"
#include "engine/navigation/nav_mesh_agent.h"
#include "engine/navigation/nav_mesh_obstacle.h"
#include "engine/navigation/nav_mesh_path_cache.h"
#include "engine/navigation/nav_mesh_surface.h"
#include "engine/navigation/nav_mesh_system.h"
#include "engine/scene/scene_manager.h"
#include "engine/testing/engine_test.h"

namespace engine {
namespace {

bool Finite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

class NavigationTest : public testing::EngineTest {
 protected:
  // A flat walkable box footprint centred at (x, y, z), sx by sz metres.
  GameObject& Road(const std::string& name, Vector3 at, float sx, float sz, float yawDegrees = 0) {
    GameObject& go = Create(name);
    go.transform().SetPosition(at);
    go.transform().SetEulerAngles({0, yawDegrees, 0});
    auto& s = go.AddComponent<NavMeshSurface>();
    // Setting the size after the component was added works because enabling just marks the mesh
    // dirty. Changing it after a build would not cause a new one. A height of 0 puts the walkable
    // face at the object's own y.
    s.size = {sx, 0, sz};
    return go;
  }
  GameObject& Obstacle(Vector3 at, Vector3 size) {
    GameObject& go = Create("Obstacle");
    go.transform().SetPosition(at);
    go.AddComponent<NavMeshObstacle>().size = size;
    return go;
  }
  NavMeshAgent& Agent(Vector3 at) {
    GameObject& go = Create("Agent");
    go.transform().SetPosition(at);
    return go.AddComponent<NavMeshAgent>();
  }
  // Runs frames until the agent has no path (arrived) or seconds pass; returns seconds taken.
  double RunUntilArrived(NavMeshAgent& agent, double seconds) {
    // An agent that keeps its path, as one with a stopping distance does, uses up the whole time
    // limit.
    const double start = Time::timeAsDouble;
    while (agent.hasPath() && Time::timeAsDouble - start < seconds) Frame();
    return Time::timeAsDouble - start;
  }
};

TEST_F(NavigationTest, SwitchingAnObstacleOrASurfaceRebuildsOnlyItsTilesAsAWholeBuildWould) {
  // A 200 m road (tiles are 32 m) with a side street that opens later (inside the tile grid, which
  // spans every declared surface), and a barrier across the road that is lifted: each switch
  // builds again only the tiles under it, and the mesh answers exactly as a whole build of the
  // same scene does.
  NavMesh::settings().gridOverAllSurfaces = true;
  Road("Main", {0, 0, 0}, 200, 6);
  GameObject& side = Road("Side", {60, 0, 30}, 6, 54);
  side.SetActive(false);
  GameObject& barrier = Obstacle({10, 1, 0}, {2, 2, 10});
  ASSERT_TRUE(NavMesh::Build());
  auto& sys = runtime().GetSubsystem<NavMeshSystem>();
  const int allTiles = sys.lastBuiltTiles();
  ASSERT_GT(allTiles, 6);

  auto corners = [](Vector3 from, Vector3 to) {
    NavMeshPath path;
    NavMesh::CalculatePath(from, to, path);
    return std::make_pair(path.status, path.corners);
  };
  const Vector3 west{-95, 0, 0}, east{95, 0, 0}, north{60, 0, 55};
  EXPECT_EQ(corners(west, east).first, NavMeshPathStatus::PathPartial);

  struct Step {
    const char* name;
    std::function<void()> change;
    Vector3 from, to;
    NavMeshPathStatus status;
    int maxTiles;  // the tiles under the change
  };
  const Step steps[] = {
      {"barrier lifted", [&] { barrier.GetComponent<NavMeshObstacle>()->SetEnabled(false); }, west, east,
       NavMeshPathStatus::PathComplete, 2},
      {"side street opened", [&] { side.SetActive(true); }, west, north, NavMeshPathStatus::PathComplete, 4},
      {"barrier down again", [&] { barrier.GetComponent<NavMeshObstacle>()->SetEnabled(true); }, west, north,
       NavMeshPathStatus::PathPartial, 2},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    const std::uint64_t generation = sys.generation();
    step.change();
    auto incremental = corners(step.from, step.to);
    EXPECT_GT(sys.generation(), generation);  // agents find their place again
    EXPECT_GE(sys.lastBuiltTiles(), 1);
    EXPECT_LE(sys.lastBuiltTiles(), step.maxTiles);
    EXPECT_EQ(incremental.first, step.status);
    ASSERT_TRUE(NavMesh::Build());
    EXPECT_GE(sys.lastBuiltTiles(), allTiles);
    auto whole = corners(step.from, step.to);
    EXPECT_EQ(incremental.first, whole.first);
    ASSERT_EQ(incremental.second.size(), whole.second.size());
    for (std::size_t i = 0; i < whole.second.size(); ++i) EXPECT_EQ(incremental.second[i], whole.second[i]);
  }
}

TEST_F(NavigationTest, DistrictsSwitchedOnByTileGiveThePathsOfAWholeBuildOfTheOpenDistricts) {
  // A town of crossing streets (the open district) and two districts beyond it that open later.
  // With the tile grid over every declared surface, opening a district builds only its tiles;
  // while the west district is closed, the tile borders sit elsewhere than in a whole build of the
  // open districts alone, so the polygons differ. The ways must not: the same places reachable,
  // and lengths as short. Across a grid of streets many ways are (nearly) equally short and the
  // search may take another of them (up to 8 % longer or shorter here), so single lengths get
  // 10 % and their sum 1 %. Once every surface is open the two grids coincide.
  NavMesh::settings().gridOverAllSurfaces = true;
  for (int i = -2; i <= 2; ++i) {
    Road("NS", {static_cast<float>(i) * 20, 0, 0}, 6, 86);
    Road("EW", {0, 0, static_cast<float>(i) * 20}, 86, 6);
  }
  GameObject& east = Road("EastDistrict", {80, 0, 10}, 80, 6);
  GameObject& eastLoop = Road("EastLoop", {117, 0, -15}, 6, 56);
  GameObject& west = Road("WestDistrict", {-75, 0, -20}, 70, 6);  // moves the grid's origin
  for (GameObject* d : {&east, &eastLoop, &west}) d->SetActive(false);
  ASSERT_TRUE(NavMesh::Build());
  auto& sys = runtime().GetSubsystem<NavMeshSystem>();

  const Vector3 places[] = {{-40, 0, -40}, {40, 0, 40},  {0, 0, 0},      {-40, 0, 20},
                            {118, 0, -40}, {100, 0, 10}, {-108, 0, -20}, {20, 0, -40}};
  auto measure = [&] {
    std::vector<std::pair<NavMeshPathStatus, float>> out;
    for (const Vector3& a : places)
      for (const Vector3& b : places) {
        NavMeshPath path;
        NavMesh::CalculatePath(a, b, path);
        out.emplace_back(path.status, path.length());
      }
    return out;
  };
  const std::pair<const char*, std::function<void()>> openings[] = {
      {"east district",
       [&] {
         east.SetActive(true);
         eastLoop.SetActive(true);
       }},
      {"west district", [&] { west.SetActive(true); }},
  };
  for (const auto& [name, open] : openings) {
    SCOPED_TRACE(name);
    open();
    const auto byTile = measure();
    const int builtTiles = sys.lastBuiltTiles();
    NavMesh::settings().gridOverAllSurfaces = false;
    ASSERT_TRUE(NavMesh::Build());
    const auto whole = measure();
    NavMesh::settings().gridOverAllSurfaces = true;
    ASSERT_TRUE(NavMesh::Build());
    EXPECT_LT(builtTiles, sys.lastBuiltTiles());  // the opening built only its own tiles
    ASSERT_EQ(byTile.size(), whole.size());
    double byTileSum = 0, wholeSum = 0;
    for (std::size_t i = 0; i < whole.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(byTile[i].first, whole[i].first);
      EXPECT_NEAR(byTile[i].second, whole[i].second, 0.1f * whole[i].second + 0.05f);
      byTileSum += byTile[i].second;
      wholeSum += whole[i].second;
    }
    EXPECT_NEAR(byTileSum, wholeSum, 0.01 * wholeSum);
  }
}

TEST_F(NavigationTest, SamplePositionFindsTheSurfaceAndRespectsTheDistance) {
  Road("Square", {0, 1, 0}, 20, 20);
  ASSERT_TRUE(NavMesh::Build());

  NavMeshHit hit;
  ASSERT_TRUE(NavMesh::SamplePosition({2, 1.5f, 3}, hit, 1.0f));
  EXPECT_NEAR(hit.position.x, 2, 0.05f);
  EXPECT_NEAR(hit.position.y, 1, 0.15f);
  EXPECT_NEAR(hit.position.z, 3, 0.05f);

  // 5 m beyond the edge (which is eroded by the agent radius): none within 2 m, found within 10 m.
  EXPECT_FALSE(NavMesh::SamplePosition({15, 1, 0}, hit, 2.0f));
  ASSERT_TRUE(NavMesh::SamplePosition({15, 1, 0}, hit, 10.0f));
  // The square ends at x = 20 / 2 = 10, less the 0.5 m radius 9.5. That is 5.5 m from the target,
  // so 2 m finds nothing and 10 m does.
  EXPECT_NEAR(hit.position.x, 10 - NavMesh::settings().agentRadius, 0.3f);

  // This query takes no distance limit, so a point hundreds of metres away still lands within the
  // square.
  ASSERT_TRUE(NavMesh::FindClosestPoint({300, 40, -200}, hit));
  EXPECT_LE(hit.position.x, 10.0f);
  EXPECT_GE(hit.position.z, -10.0f);
}

TEST_F(NavigationTest, SceneLoadBuildsTheMeshFromTheScenesSurfaces) {
  // The road is created while the scene loads, so it exists when OnSceneLoaded builds; no query or
  // explicit Build is needed.
  runtime().scenes().AddToBuild("city", [this](Scene&) { Road("Road", {0, 0, 0}, 30, 6); });
  runtime().scenes().LoadSceneNow("city");
  auto* sys = runtime().FindSubsystem<NavMeshSystem>();
  ASSERT_NE(sys, nullptr);
  // The generation starts at 0, so 1 or more shows that a build ran; the data check shows that it
  // also produced a mesh.
  EXPECT_GE(sys->generation(), 1u);
  EXPECT_NE(sys->data(), nullptr);
}

// ctest-label: tsan
TEST_F(NavigationTest, ManyTilesBuiltOnWorkerThreadsGiveTheSameMeshAsOneThread) {
  // 160 m x 160 m of roads every 20 m: 25 tiles of 32 m.
  for (int i = 0; i <= 8; ++i) {
    // Nine roads each way, at -80, -60 and so on to 80. A length of 166 reaches 83 m, the outer
    // side of the outermost crossing roads (80 + 3), so the grid's corners are filled.
    const float at = -80 + 20.0f * static_cast<float>(i);
    Road("NS", {at, 0, 0}, 6, 166);
    Road("EW", {0, 0, at}, 166, 6);
  }
  auto pathWith = [&](int threads) {
    NavMesh::settings().buildThreads = threads;
    // Built explicitly because a changed setting does not set the dirty flag; without this both
    // runs would use the same mesh.
    EXPECT_TRUE(NavMesh::Build());
    NavMeshPath path;
    EXPECT_TRUE(NavMesh::CalculatePath({-80, 0, -80}, {80, 0, 75}, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);
    return path.corners;
  };
  const auto single = pathWith(1);
  const auto threaded = pathWith(4);
  ASSERT_EQ(single.size(), threaded.size());
  // Corners are compared exactly, so the order in which threads finish their tiles must not affect
  // the result at all.
  for (std::size_t i = 0; i < single.size(); ++i) EXPECT_EQ(single[i], threaded[i]) << "corner " << i;
  // More than two corners means the route bends, so the comparison covers more than its two end
  // points.
  EXPECT_GT(single.size(), 2u);
}

TEST_F(NavigationTest, CalculatePathTurnsTheCornerOfAnLShapedRoad) {
  Road("East", {10, 0, 0}, 24, 4);    // x -2..22, z -2..2
  Road("North", {20, 0, 10}, 4, 24);  // x 18..22, z -2..22
  NavMeshPath path;
  ASSERT_TRUE(NavMesh::CalculatePath({0, 0, 0}, {20, 0, 20}, path));
  EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);
  ASSERT_GE(path.corners.size(), 3u);
  EXPECT_NEAR(path.corners.front().x, 0, 0.05f);
  EXPECT_NEAR(path.corners.back().z, 20, 0.05f);
  // Round the inner corner of the elbow (18, 2), kept clear by the agent radius; the straight
  // line (28 m) would leave the roads.
  const Vector3 elbow = path.corners[1];
  EXPECT_NEAR(elbow.x, 18 + 0.5f, 0.4f);
  EXPECT_NEAR(elbow.z, 2 - 0.5f, 0.4f);
  // Through (18.5, 1.5) both legs are about 18.56 m, 37.1 m in all. Cutting the bare corner at
  // (18, 2) would take 36.2 m, so this limit tells the two apart.
  EXPECT_GT(path.length(), 36.5f);
}

TEST_F(NavigationTest, UnreachableTargetGivesAPartialPathToTheClosestReachablePoint) {
  Road("Main", {0, 0, 0}, 20, 4);
  Road("Island", {0, 0, 30}, 6, 6);
  NavMeshPath path;
  ASSERT_TRUE(NavMesh::CalculatePath({-8, 0, 0}, {0, 0, 30}, path));
  EXPECT_EQ(path.status, NavMeshPathStatus::PathPartial);
  // Main covers z -2..2 and Island z 27..33, so a z below 2 shows that the path ended on the
  // start's side of the gap.
  EXPECT_LT(path.corners.back().z, 2.0f);
}

TEST_F(NavigationTest, EnablingASurfaceRebuildsTheMeshBeforeTheNextQuery) {
  Road("Main", {0, 0, 0}, 20, 4);
  GameObject& bridge = Road("Bridge", {0, 0, 8}, 4, 14);  // joins Main to the island
  Road("Island", {0, 0, 20}, 10, 10);
  // The bridge covers z 1..15: it overlaps Main, which ends at 2, and meets Island, which begins
  // at 15. Without it a 13 m gap remains.
  bridge.SetActive(false);
  NavMeshPath path;
  ASSERT_TRUE(NavMesh::CalculatePath({-8, 0, 0}, {0, 0, 20}, path));
  EXPECT_EQ(path.status, NavMeshPathStatus::PathPartial);

  // Nothing is built here; OnEnable marks the mesh dirty and the next CalculatePath rebuilds it
  // before planning.
  bridge.SetActive(true);
  ASSERT_TRUE(NavMesh::CalculatePath({-8, 0, 0}, {0, 0, 20}, path));
  EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);
}

TEST_F(NavigationTest, MoveIntoAWallSlidesAlongItAndStaysOnTheMesh) {
  Road("Road", {0, 0, 0}, 40, 4);  // walkable z within +-1.5 after the 0.5 m radius
  NavMeshAgent& agent = Agent({0, 0, 0});
  Frame();

  agent.Move({1, 0, 5});  // mostly into the +z edge
  Vector3 p = agent.transform().position();
  EXPECT_NEAR(p.z, 1.5f, 0.15f);
  EXPECT_NEAR(p.x, 1.0f, 0.1f);  // the along-wall part is kept

  for (int i = 0; i < 120; ++i) {
    // Each step asks for 0.05 m along x and 0.1 m into the wall. Over 120 frames that is 6 m of x,
    // of which more than 5 must survive the sliding.
    agent.Move(Vector3{0.5f, 0, 1.0f} * (1.0f / 60.0f) * 6.0f);
    Frame();
    p = agent.transform().position();
    ASSERT_LE(p.z, 1.5f + 0.15f) << "frame " << i;
    ASSERT_NEAR(p.y, 0, 0.15f);
  }
  EXPECT_GT(p.x, 1.0f + 5.0f);  // it kept sliding along +x

  // A push off the far end stops at the end of the road.
  agent.Move({100, 0, 0});
  EXPECT_NEAR(agent.transform().position().x, 20 - 0.5f, 0.2f);
  NavMeshHit hit;
  EXPECT_TRUE(NavMesh::SamplePosition(agent.transform().position(), hit, 0.05f));
}

TEST_F(NavigationTest, AgentSentAroundAnObstacleArrivesWithoutCrossingIt) {
  Road("Square", {0, 0, 0}, 30, 30);
  Obstacle({0, 0, 0}, {16, 2, 1});  // a wall across the straight line
  NavMeshAgent& agent = Agent({0, 0, -6});
  ASSERT_TRUE(agent.SetDestination({0, 0, 6}));
  EXPECT_FALSE(agent.pathPending());
  EXPECT_EQ(agent.pathStatus(), NavMeshPathStatus::PathComplete);
  // Grown by the radius, the wall ends at x = 8.5 and spans z -1..1. Going round takes two legs of
  // about 9.86 m plus 2 m past the end, some 21.7 m.
  EXPECT_GT(agent.remainingDistance(), 16.0f);  // around the wall, not 12 m straight through

  double taken = RunUntilArrived(agent, 30);
  EXPECT_LT(taken, 30);
  const Vector3 p = agent.transform().position();
  EXPECT_NEAR(p.x, 0, 0.05f);
  EXPECT_NEAR(p.z, 6, 0.05f);
  EXPECT_FALSE(agent.hasPath());
  EXPECT_FLOAT_EQ(agent.remainingDistance(), 0);
  EXPECT_EQ(agent.velocity(), Vector3::zero());
}

TEST_F(NavigationTest, AgentNeverEntersTheObstacleOnTheWay) {
  Road("Square", {0, 0, 0}, 30, 30);
  Obstacle({0, 0, 0}, {16, 2, 1});
  NavMeshAgent& agent = Agent({3, 0, -6});
  agent.SetDestination({-3, 0, 6});
  // Allows 20 seconds at 60 frames a second. The check after the loop tells an arrival from
  // running out of frames.
  for (int i = 0; i < 60 * 20 && agent.hasPath(); ++i) {
    Frame();
    const Vector3 p = agent.transform().position();
    // The wall reaches 8 m in x and 0.5 m in z from its centre. The agent should stay 0.5 m clear;
    // testing 0.4 leaves 0.1 m for the grid's rounding.
    const bool inside = std::fabs(p.x) < 8 + 0.4f && std::fabs(p.z) < 0.5f + 0.4f;
    ASSERT_FALSE(inside) << "at " << p.x << ", " << p.z;
  }
  EXPECT_FALSE(agent.hasPath());
}

TEST_F(NavigationTest, TurningIsLimitedByAngularSpeed) {
  struct Case {
    float angularSpeed;
  };
  for (Case c : {Case{90}, Case{360}}) {
    SCOPED_TRACE(c.angularSpeed);
    Road("Square", {0, 0, 0}, 40, 40);
    NavMeshAgent& agent = Agent({0, 0, 0});
    agent.angularSpeed = c.angularSpeed;
    agent.acceleration = 0;  // full speed at once, so the heading wants to flip at once
    agent.transform().SetRotation(Quaternion::identity());  // facing +z
    ASSERT_TRUE(agent.SetDestination({0, 0, -15}));         // behind it
    Quaternion before = agent.transform().rotation();
    float turned = 0;
    // Thirty frames are half a second: 45 degrees at 90 per second, and exactly the 180 needed at
    // 360.
    for (int i = 0; i < 30; ++i) {
      Frame();
      const Quaternion now = agent.transform().rotation();
      const float step = Quaternion::Angle(before, now);
      // One frame allows 90 / 60 = 1.5 degrees or 360 / 60 = 6; the small extra absorbs float
      // error.
      ASSERT_LE(step, c.angularSpeed / 60.0f + 0.05f) << "frame " << i;
      // The angles are unsigned, so swinging back and forth would add up as well and upset the
      // total checked below.
      turned += step;
      before = now;
    }
    // Half a second of turning, capped by the 180 degrees it needs.
    EXPECT_NEAR(turned, std::min(180.0f, c.angularSpeed * 0.5f), 1.0f);
    // The frame lets the destruction take effect before the next case creates its own agent. The
    // square stays, and the next case lays an equal one over it.
    Destroy(&agent.gameObject());
    Frame();
  }
}

TEST_F(NavigationTest, StoppingDistanceStopsShortAndKeepsThePath) {
  Road("Road", {0, 0, 0}, 40, 4);
  NavMeshAgent& agent = Agent({-15, 0, 0});
  agent.stoppingDistance = 3;
  agent.SetDestination({15, 0, 0});
  // The agent has 30 - 3 = 27 m to go, about 7.7 s at 3.5 m/s plus speeding up and braking, so it
  // has long stopped by then.
  AdvanceSeconds(15);
  EXPECT_NEAR(agent.transform().position().x, 12, 0.1f);
  EXPECT_NEAR(agent.remainingDistance(), 3, 0.1f);
  EXPECT_EQ(agent.velocity(), Vector3::zero());
  // Stopping short is not arriving: the path stays, unlike at a stopping distance of 0, where
  // arrival drops it.
  EXPECT_TRUE(agent.hasPath());
}

TEST_F(NavigationTest, DestinationOffTheMeshIsLoggedAndTheNearestPointUsed) {
  Road("Road", {0, 0, 0}, 20, 4);
  NavMeshAgent& agent = Agent({-5, 0, 0});
  ASSERT_TRUE(agent.SetDestination({5, 0, 30}));
  EXPECT_EQ(log().Count("destination (5.00, 0.00, 30.00) is off the navigation mesh"), 1);
  EXPECT_NEAR(agent.destination().x, 5, 0.1f);
  EXPECT_NEAR(agent.destination().z, 1.5f, 0.15f);
  // Asked again every frame, as game code does: one line per target, and the agent still arrives.
  for (int i = 0; i < 60 * 10; ++i) {
    agent.SetDestination({5, 0, 30});
    Frame();
  }
  EXPECT_EQ(log().Count("is off the navigation mesh; using the nearest point"), 1);
  EXPECT_NEAR(agent.transform().position().x, 5, 0.05f);
  EXPECT_NEAR(agent.transform().position().z, agent.destination().z, 0.05f);
  // A different target is reported afresh, which brings the count to two.
  agent.SetDestination({-5, 0, -30});
  EXPECT_EQ(log().Count("is off the navigation mesh; using the nearest point"), 2);
}

TEST_F(NavigationTest, AgentPlacedOffTheMeshSnapsToItLoggingOnce) {
  Road("Road", {0, 0, 0}, 20, 4);
  NavMeshAgent& agent = Agent({3, 0, 12});
  Frame(3);
  const Vector3 p = agent.transform().position();
  EXPECT_NEAR(p.x, 3, 0.1f);
  EXPECT_NEAR(p.z, 1.5f, 0.15f);
  EXPECT_TRUE(agent.isOnNavMesh());
  EXPECT_EQ(log().Count("is off the navigation mesh; moved to the nearest point"), 1);

  // Moved off again from outside: snapped back, not logged again.
  agent.transform().SetPosition({-3, 0, -9});
  Frame();
  EXPECT_NEAR(agent.transform().position().z, -1.5f, 0.15f);
  // Counts the part of the text that the off-mesh messages share, so a second report in other
  // words would fail too.
  EXPECT_EQ(log().Count("is off the navigation mesh"), 1);
}

TEST_F(NavigationTest, WithoutAMeshRequestsWaitAndNothingBreaks) {
  NavMeshAgent& agent = Agent({1, 2, 3});
  // False says that there is no path now, while pathPending says that the target is remembered
  // until a mesh exists.
  EXPECT_FALSE(agent.SetDestination({10, 0, 0}));
  EXPECT_TRUE(agent.pathPending());
  agent.Move({1, 0, 0});
  Frame(2);
  EXPECT_EQ(agent.transform().position(), (Vector3{1, 2, 3}));
  // One line in all, although SetDestination, Move and two frames each met the missing mesh.
  EXPECT_EQ(log().Count("there is no navigation mesh"), 1);
  NavMeshPath path;
  EXPECT_FALSE(NavMesh::CalculatePath({0, 0, 0}, {1, 0, 0}, path));
  EXPECT_EQ(path.status, NavMeshPathStatus::PathInvalid);

  // A road appears: the waiting destination is planned at the next frame.
  Road("Road", {5, 0, 0}, 20, 6);
  // One frame is enough because OnUpdate builds the dirty mesh before it steps the agents.
  Frame();
  EXPECT_FALSE(agent.pathPending());
  EXPECT_TRUE(agent.hasPath());
}

TEST_F(NavigationTest, NonFiniteInputIsRejectedAndTransformsStayFinite) {
  Road("Road", {0, 0, 0}, 20, 4);
  NavMeshAgent& agent = Agent({0, 0, 0});
  const float nan = std::nanf("");
  agent.Move({nan, 0, 0});
  EXPECT_FALSE(agent.SetDestination({0, nan, 0}));
  EXPECT_FALSE(agent.Warp({nan, nan, nan}));
  NavMeshPath path;
  EXPECT_FALSE(NavMesh::CalculatePath({nan, 0, 0}, {1, 0, 0}, path));
  // Frames run so that a NaN kept inside the agent would reach its transform and be seen.
  Frame(5);
  EXPECT_TRUE(Finite(agent.transform().position()));
  // The count is exact: four calls are given NaN but three errors are expected, so logging one
  // more or one fewer breaks this test.
  EXPECT_EQ(log().Errors().size(), 3u);
}

TEST_F(NavigationTest, AgentOnALongWindingPathMovesTheSameWhetherOrNotItsWholePathIsAskedFor) {
  // A serpentine of ten 24 m streets joined at alternate ends: a path from the first street to
  // the last has about twenty corners. Agents find only the next few corners while the end is
  // far away; a trip where the whole path is read every frame (which finds every corner) must
  // take exactly the same positions, frame by frame: arriving at the end, and stopping 70 m
  // before it while many corners are still ahead.
  constexpr int kStreets = 10;
  for (int i = 0; i < kStreets; ++i) {
    Road("Street", {0, 0, static_cast<float>(i) * 9}, 24, 5);
    if (i + 1 < kStreets)
      Road("Link", {i % 2 == 0 ? 10.0f : -10.0f, 0, static_cast<float>(i) * 9 + 4.5f}, 4, 9);
  }
  ASSERT_TRUE(NavMesh::Build());
  NavMeshAgent& agent = Agent({-11, 0, 0});
  agent.acceleration = 12;
  const Vector3 start{-11, 0, 0}, end{-11, 0, (kStreets - 1) * 9.0f};

  auto trip = [&](bool readWholePath) {
    std::vector<Vector3> track;
    agent.speed = 10;
    EXPECT_TRUE(agent.Warp(start));
    EXPECT_TRUE(agent.SetDestination(end));
    EXPECT_GT(agent.path().corners.size(), 12u);
    for (int frame = 0; frame < 60 * 120; ++frame) {
      if (frame == 300) agent.speed = 6;  // game code changing the agent between frames
      Frame();
      if (readWholePath) {
        (void)agent.remainingDistance();
        (void)agent.path();
      }
      track.push_back(agent.nextPosition());
      if (agent.velocity() == Vector3::zero() && frame > 10) break;
    }
    return track;
  };
  for (float stoppingDistance : {1.5f, 70.0f}) {
    SCOPED_TRACE(stoppingDistance);
    agent.stoppingDistance = stoppingDistance;
    const std::vector<Vector3> lazy = trip(false);
    const float left = agent.remainingDistance();
    const std::vector<Vector3> whole = trip(true);
    ASSERT_EQ(lazy.size(), whole.size());
    for (std::size_t i = 0; i < lazy.size(); ++i) {
      SCOPED_TRACE(i);
      ASSERT_EQ(lazy[i].x, whole[i].x);
      ASSERT_EQ(lazy[i].y, whole[i].y);
      ASSERT_EQ(lazy[i].z, whole[i].z);
    }
    if (stoppingDistance > 2) {
      EXPECT_TRUE(agent.hasPath());
      EXPECT_GT(agent.path().corners.size(), 6u);  // stopped with many corners still ahead
    }
    EXPECT_NEAR(left, stoppingDistance, 0.1f);
  }
}

TEST_F(NavigationTest, PathCacheKeepsAnswersForOneStartAndDropsThemWhenTheMeshOrStartChanges) {
  // An L of roads with a shortcut that opens later: a kept length must never outlive the mesh
  // it was measured on, nor be given for another start point.
  Road("West", {-20, 0, 0}, 6, 46);
  Road("North", {0, 0, 20}, 46, 6);
  GameObject& shortcut = Road("Shortcut", {0, 0, -20}, 46, 6);
  shortcut.SetActive(false);
  Road("East", {20, 0, 0}, 6, 46);
  ASSERT_TRUE(NavMesh::Build());
  auto fresh = [](Vector3 from, Vector3 to) {
    NavMeshPath path;
    return NavMesh::CalculatePath(from, to, path) && path.status == NavMeshPathStatus::PathComplete
               ? path.length()
               : std::numeric_limits<float>::infinity();
  };
  NavMeshPathCache cache;
  const Vector3 bus{-20, 0, -20}, stop{20, 0, -20}, other{-20, 0, 10}, nowhere{200, 0, 200};

  const float around = cache.Length(bus, stop);
  EXPECT_EQ(around, fresh(bus, stop));
  EXPECT_GT(around, 100.0f);  // up the west road, along the north one, down the east one
  EXPECT_EQ(cache.Length(bus, stop), around);
  EXPECT_EQ(cache.kept(), 1);

  shortcut.SetActive(true);  // the mesh changes: the kept answer goes
  const float direct = cache.Length(bus, stop);
  EXPECT_EQ(direct, fresh(bus, stop));
  EXPECT_LT(direct, 45.0f);
  EXPECT_EQ(cache.kept(), 1);

  EXPECT_EQ(cache.Length(other, stop), fresh(other, stop));  // another start point
  EXPECT_EQ(cache.Length(bus, stop), direct);
  EXPECT_EQ(cache.kept(), 1);
  // A target off the mesh is measured to its nearest mesh point, and kept like any other.
  EXPECT_EQ(cache.Length(bus, nowhere), fresh(bus, nowhere));
  EXPECT_EQ(cache.Length(bus, nowhere), fresh(bus, nowhere));
  EXPECT_EQ(cache.kept(), 2);
  EXPECT_EQ(cache.questions(), 7);
}

TEST_F(NavigationTest, MoveKeepsTheCurrentPathAndTheAgentStillArrives) {
  Road("Square", {0, 0, 0}, 30, 30);
  NavMeshAgent& agent = Agent({-10, 0, 0});
  agent.SetDestination({10, 0, 0});
  Frame(10);
  agent.Move({0, 0, 4});  // pushed aside
  EXPECT_TRUE(agent.hasPath());
  // Ending at z = 0 shows that the push moved the agent but not its destination.
  RunUntilArrived(agent, 15);
  EXPECT_NEAR(agent.transform().position().x, 10, 0.05f);
  EXPECT_NEAR(agent.transform().position().z, 0, 0.05f);
}

TEST_F(NavigationTest, WarpAndResetPath) {
  Road("Square", {0, 0, 0}, 30, 30);
  NavMeshAgent& agent = Agent({0, 0, 0});
  agent.SetDestination({10, 0, 10});
  ASSERT_TRUE(agent.Warp({-5, 0, -5}));
  EXPECT_FALSE(agent.hasPath());
  // Compared exactly, since Warp writes the mesh position to the transform at once and baseOffset
  // does not affect x.
  EXPECT_EQ(agent.transform().position().x, agent.nextPosition().x);
  EXPECT_NEAR(agent.nextPosition().x, -5, 0.05f);
  agent.SetDestination({10, 0, 10});
  agent.ResetPath();
  // Half a second of frames would carry the agent away from -5 if any path had survived the reset.
  Frame(30);
  EXPECT_NEAR(agent.transform().position().x, -5, 0.05f);
}

TEST_F(NavigationTest, IsStoppedHoldsTheAgentOnItsPath) {
  Road("Road", {0, 0, 0}, 40, 4);
  NavMeshAgent& agent = Agent({-10, 0, 0});
  agent.SetDestination({10, 0, 0});
  // Set before any frame has run, so the agent must not have left its start at all.
  agent.isStopped = true;
  Frame(30);
  EXPECT_NEAR(agent.transform().position().x, -10, 0.01f);
  EXPECT_TRUE(agent.hasPath());
  agent.isStopped = false;
  Frame(30);
  // From rest at 8 m/s², 3.5 m/s is reached after about 0.44 s, so half a second covers roughly
  // 0.98 m; 0.5 leaves a margin.
  EXPECT_GT(agent.transform().position().x, -10 + 0.5f);
}

}  // namespace
}  // namespace engine
