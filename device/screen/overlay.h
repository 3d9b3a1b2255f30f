#pragma once
// The device's own interfaces over the game (the privacy popup, full-screen ads, web views, the
// banner): one top-most canvas on a persistent object, drawn by the front-end through the
// interface model like any canvas. Each interface is a layer on it; a layer opened later lies
// over the earlier ones. A modal layer puts a dimmed backdrop over the whole screen, so it takes
// every pointer press (a press outside its content reaches onOutsidePress), and it takes Escape
// before the game sees it (the topmost modal layer's onEscape).
//
//   device::screen::LayerOptions options;
//   options.modal = true;
//   options.onEscape = [&] { ShowCancelMessage(); };
//   auto layer = device::screen::Overlay::Open("PrivacyPopup", std::move(options));
//   BuildDialogUnder(*layer.content());
//   ...
//   layer.Close();
//
// Main thread only.

#include <functional>
#include <string>
#include <vector>

#include "engine/core/ref.h"
#include "engine/graphics/color.h"

namespace engine {
class GameObject;
}

namespace device::screen {

struct LayerOptions {
  // Takes every pointer press and Escape (see above).
  bool modal = false;
  // Modal layers: a press on the backdrop, outside the content.
  std::function<void()> onOutsidePress;
  // Modal layers: Escape went down while this was the topmost modal layer.
  std::function<void()> onEscape;
  // Modal layers: the backdrop's colour.
  engine::Color backdrop{0, 0, 0, 0.6f};
};

// One interface on the overlay. A copyable handle; reads as closed once the layer is closed or
// the overlay is gone.
class Layer {
 public:
  Layer() = default;
  bool isOpen() const;
  // The object to build the interface under: a rect covering the whole screen, over the
  // backdrop. Null once closed.
  engine::GameObject* content() const;
  // Hides the layer at once and destroys it at the end of the frame. Safe to call again.
  void Close();

 private:
  friend class Overlay;
  explicit Layer(engine::GameObject& root) : root_(&root) {}
  engine::Ref<engine::GameObject> root_;
};

class Overlay {
 public:
  static constexpr const char* kObjectName = "DeviceScreen";
  // Above every canvas of the game.
  static constexpr int kSortingOrder = 30000;

  // Opens a layer named `name` on top of the others.
  static Layer Open(const std::string& name, LayerOptions options = {});
  // The overlay's canvas object, made on first use (persistent across scene loads).
  static engine::GameObject& Root();
  // The open layers' root objects, bottom to top.
  static std::vector<engine::GameObject*> OpenLayers();
  // Whether some open layer is modal.
  static bool HasModalLayer();
};

}  // namespace device::screen
