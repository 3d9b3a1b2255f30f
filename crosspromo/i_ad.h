#pragma once

#include "engine/event/event.h"

namespace Quorvex::CrossPromo {

// A displayable cross-promotion ad, as the service hands it out. Every operation on an ad that
// is destroyed reports an InvalidOperationException through Exceptions::Throw and does nothing.
// Main thread.
class IAd {
 public:
  virtual ~IAd() = default;

  engine::Event<> Shown;
  engine::Event<> Hidden;
  engine::Event<> ShowFailed;
  engine::Event<> Clicked;

  virtual void Show() = 0;
  // Runs the click targets, then raises Clicked.
  virtual void Click() = 0;
  virtual void Hide() = 0;
  virtual void Destroy() = 0;
  // Counts an impression (for ads whose impressions are not counted by themselves).
  virtual void Impress() = 0;
  virtual bool IsDestroyed() const = 0;
};

// The text of the error for using a destroyed ad.
inline constexpr const char* kDisposedAdMessage =
    "This ad is disposed and should no longer be used. Request new ad through the service.";

}  // namespace Quorvex::CrossPromo
