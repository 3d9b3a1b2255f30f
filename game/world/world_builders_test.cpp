/*
 * Checks the built props by running them: a simulated pointer drags the corner's items, and a
 * tilted camera turns a billboard. Drag feeds the event system one pointer state per frame, so the
 * drag handlers and the slot's OnDrop run as they would in play. Results are read from screen
 * positions, the log and references that turn false once their object is destroyed.
 */
#include "game/world/world_builders.h"

#include <gtest/gtest.h>

#include "engine/graphics/camera.h"
#include "engine/graphics/renderer.h"
#include "engine/testing/engine_test.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "game/world/dragable.h"
#include "game/world/face_to_cam.h"
#include "game/world/item_yeri.h"

namespace game {
namespace {

using engine::Vector2;

class WorldBuildersTest : public engine::testing::EngineTest {
 protected:
  // The screen point of an element's centre (pixels).
  static Vector2 Centre(engine::GameObject& obj) {
    return engine::RectTransform::Of(obj).screenRect().center();
  }
  void Drag(Vector2 from, Vector2 to) {
    auto& es = engine::EventSystem::current();
    es.InjectPointer(0, from, true);
    Frame();
    // The halfway point gives the drag a movement while the pointer is held, before it reaches the
    // target.
    es.InjectPointer(0, (from + to) * 0.5f, true);
    Frame();
    es.InjectPointer(0, to, true);
    Frame();
    es.InjectPointer(0, to, false);
    Frame();
  }
};

TEST_F(WorldBuildersTest, TheDragDropCornerConsumesAnItemOnItsSlotAndSendsItHomeFromTheOther) {
  auto& canvasObject = Create("Canvas");
  auto& canvas = canvasObject.AddComponent<engine::Canvas>();
  DragDropCorner corner = BuildDragDropCorner(canvas);
  Frame();
  // Held as a Ref because the item is destroyed when its slot consumes it; corner.pItem must not
  // be used after that.
  engine::Ref<engine::GameObject> p = &corner.pItem->gameObject();
  engine::Ref<engine::GameObject> c = &corner.cItem->gameObject();
  // Measured before the drag, while the item still rests at home.
  const Vector2 cHome = Centre(*c);

  Drag(Centre(*c), Centre(corner.pSlot->gameObject()));  // "C" on the "P" slot: back home
  ASSERT_TRUE(c);
  EXPECT_NEAR((Centre(*c) - cHome).magnitude(), 0, 0.01f);

  Drag(Centre(*p), Centre(corner.pSlot->gameObject()));  // "P" on the "P" slot: gone
  EXPECT_FALSE(p);
  EXPECT_TRUE(log().Contains("Yok olucak"));
  EXPECT_TRUE(log().Errors().empty());
}

TEST_F(WorldBuildersTest, ABillboardIsAQuadThatTurnsToTheCamera) {
  auto& cam = Create("Main Camera");
  cam.SetTag("MainCamera");
  cam.AddComponent<engine::Camera>();
  // Pitch and yaw are both turned, so a board that only swung about the vertical axis would fail
  // the comparison below.
  cam.transform().SetRotation(engine::Quaternion::Euler(35, 20, 0));
  BillboardLayout layout;
  layout.position = {4, 5, 20};
  layout.poleHeight = 5;
  engine::GameObject& board = BuildBillboard(scene(), layout);
  Frame();
  auto* r = board.GetComponent<engine::Renderer>();
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->shape, engine::RendererShape::Quad);
  EXPECT_NE(board.GetComponent<Vantor::FaceToCam>(), nullptr);
  EXPECT_LT(engine::Quaternion::Angle(board.transform().rotation(), cam.transform().rotation()), 0.05f);
  // The pole stays upright whatever the board does.
  auto* pole = engine::Scene::Find("BillboardPole");
  ASSERT_NE(pole, nullptr);
  EXPECT_LT(engine::Quaternion::Angle(pole->transform().rotation(), engine::Quaternion::identity()), 0.01f);
}

}  // namespace
}  // namespace game
