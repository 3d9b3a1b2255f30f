#pragma once

#include <cstdint>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/graphics/color.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/pointer_event.h"

namespace engine {

class Graphic;
class Image;

// The tints of a control's states, laid over its target graphic's colour.
struct ColorBlock {
  Color normalColor{1, 1, 1, 1};
  Color highlightedColor{0.961f, 0.961f, 0.961f, 1};
  Color pressedColor{0.784f, 0.784f, 0.784f, 1};
  Color disabledColor{0.784f, 0.784f, 0.784f, 0.502f};
  float colorMultiplier = 1;
};

// The shared part of Button, Slider and Toggle: the interactable flag (its own and the canvas
// groups' above it) and the colour tint of its state on its target graphic, updated when the
// state changes and after every frame. A control that is not interactable still receives the
// pointer (what is behind it is not hit) but does nothing.
class Selectable : public Behaviour,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler {
 public:
  enum class State { Normal, Highlighted, Pressed, Disabled };

  bool interactable = true;
  // The graphic the tint goes on; when empty, the Graphic on this object.
  Ref<Graphic> targetGraphic;
  ColorBlock colors;

  // The own flag, enabled and active, and every canvas group above allows interaction.
  bool IsInteractable() const;
  Graphic* graphic() const;
  // The target graphic as an Image (the button's image), or nullptr.
  Image* image() const;
  State state() const;

  void LateUpdate() override;
  void OnDisable() override;
  void OnPointerDown(PointerEventData& e) override;
  void OnPointerUp(PointerEventData& e) override;
  void OnPointerEnter(PointerEventData& e) override;
  void OnPointerExit(PointerEventData& e) override;

 protected:
  Selectable() = default;
  void ApplyTint();

 private:
  bool pressed_ = false;
  bool hovered_ = false;
  // The canvas groups above, asked on every frame's tint.
  mutable CanvasGroupChain groups_;
  // The first Graphic on this object, as of the interface structure version kept beside it.
  mutable Graphic* ownGraphic_ = nullptr;
  mutable std::uint64_t ownGraphicVersion_ = 0;
};

}  // namespace engine
