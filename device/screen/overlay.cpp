#include "device/screen/overlay.h"

#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"
#include "engine/core/prefab.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/pointer_event.h"
#include "engine/ui/rect_transform.h"

namespace device::screen {

namespace {

// What the overlay knows of one layer, on the layer's root object.
class LayerState : public engine::Behaviour {
 public:
  LayerOptions options;
  engine::Ref<engine::GameObject> content;
  bool closed = false;
};

// The modal backdrop: presses that land outside the layer's content.
class Backdrop : public engine::Behaviour, public engine::IPointerClickHandler {
 public:
  engine::Ref<LayerState> layer;
  void OnPointerClick(engine::PointerEventData&) override {
    if (layer && !layer->closed && layer->options.onOutsidePress) {
      auto handler = layer->options.onOutsidePress;  // the handler may close the layer
      handler();
    }
  }
};

// Gives Escape to the topmost open modal layer before the game's Update can see it.
class OverlayInput : public engine::Subsystem {
 public:
  void OnInput() override {
    if (!engine::Input::GetKeyDown(engine::KeyCode::Escape)) return;  // most frames: nothing to do
    LayerState* top = nullptr;
    for (engine::GameObject* root : Overlay::OpenLayers()) {
      auto* state = root->GetComponent<LayerState>();
      if (state->options.modal) top = state;
    }
    if (!top || !engine::Input::TakeKeyDown(engine::KeyCode::Escape)) return;
    if (top->options.onEscape) {
      auto handler = top->options.onEscape;
      handler();
    }
  }
};

void Stretch(engine::GameObject& object) {
  auto& rect = engine::RectTransform::Of(object);
  rect.SetAnchors({0, 0}, {1, 1});
  rect.SetPivot({0.5f, 0.5f});
  rect.SetSizeDelta({0, 0});
  rect.SetAnchoredPosition({0, 0});
}

}  // namespace

bool Layer::isOpen() const {
  engine::GameObject* root = root_.get();
  if (!root) return false;
  auto* state = root->GetComponent<LayerState>();
  return state && !state->closed;
}

engine::GameObject* Layer::content() const {
  if (!isOpen()) return nullptr;
  return root_->GetComponent<LayerState>()->content.get();
}

void Layer::Close() {
  if (!isOpen()) return;
  engine::GameObject* root = root_.get();
  root->GetComponent<LayerState>()->closed = true;
  // Hidden and out of the hit tests now; gone at the end of the frame.
  root->SetActive(false);
  engine::Destroy(root);
}

engine::GameObject& Overlay::Root() {
  if (engine::GameObject* existing = engine::Scene::Find(kObjectName);
      existing && existing->GetComponent<engine::Canvas>())
    return *existing;
  auto& root = engine::Runtime::Current().activeScene().CreateGameObject(kObjectName);
  engine::Scene::DontDestroyOnLoad(root);
  auto& canvas = root.AddComponent<engine::Canvas>();
  canvas.sortingOrder = kSortingOrder;
  return root;
}

Layer Overlay::Open(const std::string& name, LayerOptions options) {
  engine::GameObject& overlay = Root();
  engine::Runtime::Current().GetSubsystem<OverlayInput>();
  engine::Scene& scene = overlay.scene();
  auto& root = scene.CreateGameObject(name, &overlay.transform());
  Stretch(root);
  auto& state = root.AddComponent<LayerState>();
  if (options.modal) {
    auto& backdrop = scene.CreateGameObject("Backdrop", &root.transform());
    Stretch(backdrop);
    backdrop.AddComponent<engine::Image>().color = options.backdrop;
    backdrop.AddComponent<Backdrop>().layer = &state;
  }
  // The content is the backdrop's sibling, not its child: a press on the content must not
  // bubble up to the backdrop as a press outside.
  auto& content = scene.CreateGameObject("Content", &root.transform());
  Stretch(content);
  state.content = &content;
  state.options = std::move(options);
  return Layer(root);
}

std::vector<engine::GameObject*> Overlay::OpenLayers() {
  std::vector<engine::GameObject*> layers;
  engine::GameObject* overlay = engine::Scene::Find(kObjectName);
  if (!overlay) return layers;
  engine::Transform& t = overlay->transform();
  for (int i = 0; i < t.childCount(); ++i) {
    engine::GameObject& child = t.GetChild(i).gameObject();
    auto* state = child.GetComponent<LayerState>();
    if (state && !state->closed) layers.push_back(&child);
  }
  return layers;
}

bool Overlay::HasModalLayer() {
  for (engine::GameObject* root : OpenLayers())
    if (root->GetComponent<LayerState>()->options.modal) return true;
  return false;
}

}  // namespace device::screen
