#include "toolkit/demo/toolkit_scene.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/scene/scene_manager.h"
#include "engine/testing/engine_test.h"
#include "toolkit/character/vantor_master_controller.h"
#include "toolkit/character/vantor_slave_controller.h"

namespace Vantor {
namespace {

class ToolkitSceneTest : public engine::testing::EngineTest {
 protected:
  void Load() {
    runtime().scenes().AddToBuild("toolkit", BuildToolkitScene);
    runtime().scenes().LoadSceneNow("toolkit");
  }
};

TEST_F(ToolkitSceneTest, Explore) {
  Load();
  Frame(1);
  auto* master = engine::Scene::FindObjectOfType<Vantor_MasterController>();
  auto* slave = engine::Scene::FindObjectOfType<Vantor_SlaveController>();
  ASSERT_NE(master, nullptr);
  engine::GameObject* hips = engine::Scene::Find("Slave")
                                     ->transform()
                                     .children()[0]
                                     ->gameObject()
                                     .transform()
                                     .gameObject()
                                     .transform()
                                     .children()
                                     .empty()
                                 ? nullptr
                                 : &engine::Scene::Find("Slave")->transform().children()[0]->gameObject();
  for (int s = 0; s < 40; ++s) {
    if (s == 5) HoldKey(engine::KeyCode::D);
    if (s == 25) ReleaseKey(engine::KeyCode::D);
    AdvanceSeconds(0.5);
    auto m = master->transform().position();
    auto h = hips->transform().position();
    std::printf("t=%.1f master (%.2f %.2f %.2f) %s slaveHips (%.2f %.2f %.2f) strength %.2f contacts %d %s\n",
                s * 0.5, m.x, m.y, m.z, ToString(master->state), h.x, h.y, h.z, slave->currentStrength,
                slave->currentNumberOfCollisions, ToString(slave->state));
  }
  for (auto& e : log().Errors()) std::printf("ERR %s\n", e.c_str());
}

}  // namespace
}  // namespace Vantor
