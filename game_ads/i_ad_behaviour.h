#pragma once

// An ad request: knows whether its ad is ready, how to show it, and what its success and failure
// mean. The ads manager keeps the current one and runs its show routine.

#include "engine/routine/routine.h"

class IAdBehaviour {
 public:
  virtual ~IAdBehaviour() = default;

  // Whether the result is applied again on the SDK's success event (the show routine already
  // applies it when the ad is found ready).
  virtual bool ApplyAfter() const = 0;
  virtual void SetApplyAfter(bool value) = 0;

  // Asks the SDK whether the request's ad can be shown now; logs "Ad is Ready" on every poll.
  virtual bool IsAdReady() = 0;
  // Polls for a ready ad for up to one second of game time: ready applies the result and shows
  // the ad; none ready by then reports the failure.
  virtual engine::Routine Wait_ShowAd() = 0;
  virtual void InvokeSuccess() = 0;
  virtual void InvokeFail() = 0;
};

// What the ads manager offers its scene (nothing in the game calls either).
class IManageable {
 public:
  virtual ~IManageable() = default;
  virtual void Init() = 0;
  virtual void Set() = 0;
};
