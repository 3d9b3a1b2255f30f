/*
 * Assembles billboards and the drag-and-drop corner from plain objects and wires their components
 * together. The corner is built in a fixed order: panel, home markers, slots, then items, because
 * slots and items both keep pointers to the markers' transforms. At run time the tags set here
 * decide what a drop does, as ItemYeri compares the item's tag with its own. The returned pointers
 * only refer to objects that live in the scene.
 */
#include "game/world/world_builders.h"

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/graphics/renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/kit/builder_kit.h"
#include "game/world/dragable.h"
#include "game/world/face_to_cam.h"
#include "game/world/item_yeri.h"

namespace game {

namespace {

// The caption of an item or a slot, filling it.
void Caption(engine::GameObject& parent, const std::string& text, engine::Vector2 size) {
  auto& obj = kit::Element(parent.scene(), "Label", parent.transform(), {0, 0}, size);
  // The default item height of 120 gives 72 here; the cast drops any fraction.
  kit::AddLabel(obj, text, static_cast<int>(size.y * 0.6f)).color = engine::Color::white();
}

}  // namespace

engine::GameObject& BuildBillboard(engine::Scene& scene, const BillboardLayout& layout,
                                   engine::Transform* parent) {
  auto& root = scene.CreateGameObject(layout.name, parent);
  root.transform().SetLocalPosition(layout.position);
  kit::Look(root, {layout.size.x, layout.size.y, 0}, layout.color, {}, engine::RendererShape::Quad).sprite =
      layout.sprite;
  root.AddComponent<Vantor::FaceToCam>();
  if (layout.poleHeight > 0) {
    // The pole stands upright beside the board's object, not under it, so it does not turn
    // with the board.
    auto& pole = scene.CreateGameObject(layout.name + "Pole", parent);
    // Half the height below the board's centre puts the pole's top at that centre: a board at y =
    // 3 with a 3 metre pole has the pole centred at 1.5, reaching down to 0.
    pole.transform().SetLocalPosition(layout.position - engine::Vector3{0, layout.poleHeight * 0.5f, 0});
    kit::Look(pole, {0.2f, layout.poleHeight, 0.2f}, engine::Color::gray(), {},
              engine::RendererShape::Cylinder);
  }
  return root;
}

DragDropCorner BuildDragDropCorner(engine::Canvas& canvas, const DragDropLayout& layout) {
  engine::Scene& scene = canvas.gameObject().scene();
  DragDropCorner out;
  auto& panel = scene.CreateGameObject(layout.name, &canvas.transform());
  auto& panelRect = engine::RectTransform::Of(panel);
  // Equal anchors pin the panel to one point of the canvas instead of stretching it. By default
  // its centre is 260 units in from the corner and its half size is 240, which leaves a margin of
  // 20.
  panelRect.SetAnchors(layout.anchor, layout.anchor);
  kit::Arrange(panel, layout.panelPosition, layout.panelSize);
  auto& background = panel.AddComponent<engine::Image>();
  background.color = {0, 0, 0, 0.35f};
  background.raycastTarget = false;  // drops land on the slots, not on the panel
  out.panel = &panel;

  auto marker = [&](const std::string& name, engine::Vector2 at) -> engine::GameObject& {
    auto& obj = scene.CreateGameObject(name, &panel.transform());
    kit::Arrange(obj, at, layout.itemSize);
    return obj;
  };
  engine::GameObject& pHome = marker("PHome", layout.pHome);
  engine::GameObject& cHome = marker("CHome", layout.cHome);

  auto slot = [&](const std::string& tag, engine::Vector2 at, engine::Color color) -> Vantor::ItemYeri& {
    auto& obj = scene.CreateGameObject("Slot" + tag, &panel.transform());
    obj.SetTag(tag);
    // Larger than the item, so a rim stays visible around it: 144 against 120 by default.
    kit::Arrange(obj, at, layout.itemSize * 1.2f);
    obj.AddComponent<engine::Image>().color = color;
    Caption(obj, tag, layout.itemSize);
    auto& s = obj.AddComponent<Vantor::ItemYeri>();
    // Each slot gets both homes, since either item may be dropped on the wrong slot.
    s.pTransform = &pHome.transform();
    s.cTransform = &cHome.transform();
    return s;
  };
  out.pSlot = &slot("P", layout.pSlot, {0.3f, 0.3f, 0.5f, 0.8f});
  out.cSlot = &slot("C", layout.cSlot, {0.5f, 0.3f, 0.3f, 0.8f});

  // Items come after the slots so that they are drawn (and hit) on top of them.
  auto item = [&](const std::string& tag, engine::GameObject& home,
                  engine::Color color) -> Vantor::Dragable& {
    auto& obj = scene.CreateGameObject("Item" + tag, &panel.transform());
    obj.SetTag(tag);
    // Items, homes and slots share the panel as parent, so anchored positions can be copied
    // between them unchanged, as ItemYeri::OnDrop also does.
    kit::Arrange(obj, engine::RectTransform::Of(home).anchoredPosition(), layout.itemSize);
    obj.AddComponent<engine::Image>().color = color;
    Caption(obj, tag, layout.itemSize);
    // Added before Dragable, which takes the canvas group from its object when it is created.
    obj.AddComponent<engine::CanvasGroup>();
    auto& d = obj.AddComponent<Vantor::Dragable>();
    d.canvas = &canvas;
    d.pPosition = &pHome.transform();
    d.cPosition = &cHome.transform();
    return d;
  };
  out.pItem = &item("P", pHome, {0.35f, 0.55f, 1, 1});
  out.cItem = &item("C", cHome, {1, 0.45f, 0.35f, 1});
  return out;
}

}  // namespace game
