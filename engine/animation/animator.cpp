/*
 * Moves a playhead through keyframed clips and poses the object's transform from it. OnEnable
 * registers the animator with AnimatorSystem, whose OnUpdate calls Step on the active ones; Step
 * starts the default state the first time, lets a waiting trigger fire, then advances time_ and
 * samples the current clip. SetTrigger only queues a name, while Play switches state and poses the
 * object at once. The current state is kept by name and looked up again at each Step.
 */
#include "engine/animation/animator.h"

#include <algorithm>
#include <cmath>

#include "engine/animation/animator_system.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"

namespace engine {

Animator::Animator() = default;
Animator::~Animator() = default;

void Animator::OnEnable() { Runtime::Current().GetSubsystem<AnimatorSystem>().Register(*this); }

// The pointer goes into states_, so an AddState that appends can invalidate it; look the state up
// again rather than keep it.
const Animator::State* Animator::Find(const std::string& state) const {
  for (const auto& s : states_)
    if (s.name == state) return &s;
  return nullptr;
}

void Animator::AddState(const std::string& state, AnimationClip clip) {
  for (auto& s : states_)
    if (s.name == state) {
      s.clip = std::move(clip);
      return;
    }
  states_.push_back(State{state, std::move(clip)});
}

void Animator::AddTrigger(const std::string& trigger, const std::string& state) {
  for (auto& t : triggers_)
    if (t.first == trigger) {
      t.second = state;
      return;
    }
  triggers_.emplace_back(trigger, state);
}

void Animator::AddTriggerClip(const std::string& trigger, AnimationClip clip) {
  // Copied before the clip is moved away, since AddTrigger still needs the name.
  const std::string state = clip.name.empty() ? trigger : clip.name;
  AddState(state, std::move(clip));
  AddTrigger(trigger, state);
}

void Animator::SetTrigger(const std::string& trigger) {
  const bool known =
      std::any_of(triggers_.begin(), triggers_.end(), [&](auto& t) { return t.first == trigger; });
  if (!known) {
    if (std::find(warned_.begin(), warned_.end(), trigger) == warned_.end()) {
      warned_.push_back(trigger);
      Debug::LogWarning("Animator '" + name() + "': no state for trigger '" + trigger + "'");
    }
    return;
  }
  // A name waits at most once, so setting a trigger twice before it fires plays its state once.
  if (!GetTrigger(trigger)) pending_.push_back(trigger);
}

void Animator::ResetTrigger(const std::string& trigger) { std::erase(pending_, trigger); }

bool Animator::GetTrigger(const std::string& trigger) const {
  return std::find(pending_.begin(), pending_.end(), trigger) != pending_.end();
}

void Animator::Play(const std::string& state, float normalizedTime) {
  const State* s = Find(state);
  if (!s) {
    Debug::LogWarning("Animator '" + name() + "': no state '" + state + "'");
    return;
  }
  current_ = state;
  // NaN, infinity and negatives become 0. On a 4 s clip, 0.5 gives time_ = 2; above 1, a one-shot
  // clip ends at the next Step.
  const float t = std::isfinite(normalizedTime) ? std::max(0.0f, normalizedTime) : 0.0f;
  time_ = t * s->clip.length();
  playing_ = true;
  s->clip.SampleAt(transform(), time_);
}

bool Animator::IsPlaying() const { return playing_; }

bool Animator::IsPlaying(const std::string& state) const { return playing_ && current_ == state; }

float Animator::normalizedTime() const {
  const State* s = Find(current_);
  if (!s) return 0;
  const float len = s->clip.length();
  return len > 0 ? time_ / len : 1.0f;
}

void Animator::FirePendingTrigger() {
  const State* s = Find(current_);
  const bool oneShotRunning = playing_ && s && !s->clip.loop;
  if (oneShotRunning || pending_.empty()) return;
  const std::string trigger = pending_.front();
  // A trigger is used up here even when its state turns out not to exist.
  pending_.erase(pending_.begin());
  for (auto& t : triggers_)
    if (t.first == trigger) {
      Play(t.second);
      return;
    }
}

void Animator::Step(float dt) {
  if (!started_) {
    started_ = true;
    if (!defaultState.empty() && current_.empty()) Play(defaultState);
  }
  FirePendingTrigger();
  const State* s = Find(current_);
  if (!playing_ || !s) return;
  const float rate = std::isfinite(speed) ? std::max(0.0f, speed) : 0.0f;
  time_ += dt * rate;
  const float len = s->clip.length();
  if (s->clip.loop) {
    // The overshoot carries over: on a 4 s loop, 3.9 plus a 0.2 s step gives 4.1, which wraps to
    // 0.1.
    if (len > 0) time_ = std::fmod(time_, len);
    s->clip.SampleAt(transform(), time_);
    return;
  }
  if (time_ < len) {
    s->clip.SampleAt(transform(), time_);
    return;
  }
  // The end: hold the last pose, announce it, then the default state or idle.
  time_ = len;
  s->clip.SampleAt(transform(), len);
  // Cleared before the event, so that playing_ being true afterwards means a handler called Play,
  // and its choice is left alone.
  playing_ = false;
  const std::string ended = current_;
  clipEnded.Raise(ended);
  if (!playing_) {
    if (!defaultState.empty() && Find(defaultState) && defaultState != ended)
      Play(defaultState);
    else if (current_ == ended)
      current_.clear();
  }
  // A waiting trigger can replace a looping default state in this same frame; a one-shot default
  // state holds it back.
  FirePendingTrigger();
}

void AnimatorSystem::Register(Animator& animator) {
  for (auto& a : animators_)
    if (a == &animator) return;
  animators_.emplace_back(animator);
}

void AnimatorSystem::OnUpdate(float dt) {
  std::erase_if(animators_, [](const Ref<Animator>& a) { return !a; });
  // Those registered by now (the list only grows during the loop, so indices stay put).
  for (std::size_t i = 0, n = animators_.size(); i < n; ++i) {
    Animator* a = animators_[i].get();
    // Checked at its turn, because an earlier animator's clipEnded handler may have disabled or
    // destroyed this one.
    if (!a || !a->isActiveAndEnabled() || a->IsDestroyRequested()) continue;
    try {
      a->Step(dt);
    } catch (const std::exception& e) {
      Debug::LogException("Animator '" + a->name() + "': " + e.what());
    }
  }
}

}  // namespace engine
