#pragma once

#include <string>
#include <vector>

#include "engine/animation/animation_clip.h"
#include "engine/core/behaviour.h"
#include "engine/event/event.h"

namespace engine {

// Plays keyframed clips on its object: named states (each a clip), triggers that start a state,
// and an optional default state it returns to. Advances once per frame after Update, by game
// time times `speed`; a disabled animator holds its pose.
//
// A trigger starts its state at once, unless a non-looping clip is playing: then it stays set
// and fires when that clip has ended. ResetTrigger clears a trigger that has not fired yet.
// When a non-looping clip ends, its last pose holds and the animator goes to the default state
// (or stands idle without one).
class Animator : public Behaviour {
 public:
  Animator();
  ~Animator() override;

  float speed = 1.0f;        // playback rate (0 pauses)
  std::string defaultState;  // played on start and after a one-shot clip; "" stands idle

  // Adds (or replaces) a state that plays clip.
  void AddState(const std::string& state, AnimationClip clip);
  // Makes trigger start state.
  void AddTrigger(const std::string& trigger, const std::string& state);
  // Both at once: a state named after the clip (or the trigger when the clip has no name).
  void AddTriggerClip(const std::string& trigger, AnimationClip clip);

  void SetTrigger(const std::string& trigger);
  void ResetTrigger(const std::string& trigger);
  // True while the trigger is set and has not fired.
  bool GetTrigger(const std::string& trigger) const;

  // Starts state now, from normalizedTime (0 = start, 1 = end) of its clip.
  void Play(const std::string& state, float normalizedTime = 0);
  // A clip is running (a looping one always is).
  bool IsPlaying() const;
  bool IsPlaying(const std::string& state) const;
  // The current state's name; "" when idle.
  const std::string& currentState() const { return current_; }
  // Time into the current clip over its length (past 1 when looping).
  float normalizedTime() const;

  // Raised with the state's name when a non-looping clip has played to its end.
  Event<std::string> clipEnded;

  void OnEnable() override;

 private:
  friend class AnimatorSystem;
  struct State {
    std::string name;
    AnimationClip clip;
  };
  const State* Find(const std::string& state) const;
  // One frame of playback (dt seconds of game time).
  void Step(float dt);
  void FirePendingTrigger();

  std::vector<State> states_;
  std::vector<std::pair<std::string, std::string>> triggers_;  // trigger -> state
  std::vector<std::string> pending_;
  std::vector<std::string> warned_;
  std::string current_;
  float time_ = 0;
  bool playing_ = false;
  bool started_ = false;
};

}  // namespace engine
