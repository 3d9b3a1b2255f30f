/*
 * Connects a behaviour to the current Runtime: enabling goes to its lifecycle, and coroutines and
 * delayed calls go to its scheduler with this object as owner. Named calls rely on handlers stored
 * by RegisterMessage, so a name must be registered before it is invoked. Apart from SetEnabled,
 * which tolerates a missing runtime, the scheduling calls go through Runtime::Current.
 */
#include "engine/core/behaviour.h"

#include "engine/core/detail/lifecycle.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/routine/detail/scheduler.h"

namespace engine {

Behaviour::~Behaviour() = default;

void Behaviour::SetEnabled(bool value) {
  // Setting the same value again returns early, so the lifecycle is refreshed only on a real
  // change.
  if (enabled_ == value) return;
  enabled_ = value;
  if (Runtime* rt = Runtime::CurrentOrNull()) rt->lifecycle().Refresh(*this);
}

bool Behaviour::isActiveAndEnabled() const { return enabled_ && gameObject().activeInHierarchy(); }

RoutineHandle Behaviour::StartCoroutine(Routine routine) {
  return Runtime::Current().scheduler().Start(*this, std::move(routine));
}

void Behaviour::StopCoroutine(RoutineHandle handle) { Runtime::Current().scheduler().Stop(*this, handle); }

void Behaviour::StopAllCoroutines() { Runtime::Current().scheduler().StopAll(*this); }

void Behaviour::Invoke(std::function<void()> fn, float delaySeconds) {
  // The empty name marks an unnamed call, and -1 is the rate passed for calls that do not repeat.
  Runtime::Current().scheduler().AddInvoke(*this, "", std::move(fn), delaySeconds, -1);
}

void Behaviour::Invoke(const std::string& name, float delaySeconds) {
  if (!FindMessage(name)) {
    Debug::LogError("Trying to Invoke method: " + gameObject().name() + "." + name + " couldn't be called.");
    return;
  }
  // The handler is looked up again when the call fires, so one replaced during the delay is the
  // one that runs. Named calls pass it an empty argument.
  Runtime::Current().scheduler().AddInvoke(
      *this, name, [this, name] { (*FindMessage(name))(""); }, delaySeconds, -1);
}

void Behaviour::InvokeRepeating(const std::string& name, float delaySeconds, float rateSeconds) {
  if (!FindMessage(name)) {
    Debug::LogError("Trying to Invoke method: " + gameObject().name() + "." + name + " couldn't be called.");
    return;
  }
  // A rate of zero or less becomes -1, the value Invoke passes, so InvokeRepeating("Tick", 2, 0)
  // schedules the same call as Invoke("Tick", 2).
  Runtime::Current().scheduler().AddInvoke(
      *this, name, [this, name] { (*FindMessage(name))(""); }, delaySeconds,
      rateSeconds > 0 ? rateSeconds : -1);
}

void Behaviour::InvokeRepeating(std::function<void()> fn, float delaySeconds, float rateSeconds,
                                const std::string& name) {
  Runtime::Current().scheduler().AddInvoke(*this, name, std::move(fn), delaySeconds,
                                           rateSeconds > 0 ? rateSeconds : -1);
}

// A null name selects all pending invokes of this behaviour; the overload below passes a name to
// narrow it.
void Behaviour::CancelInvoke() { Runtime::Current().scheduler().CancelInvokes(*this, nullptr); }

void Behaviour::CancelInvoke(const std::string& name) {
  Runtime::Current().scheduler().CancelInvokes(*this, &name);
}

bool Behaviour::IsInvoking(const std::string& name) const {
  return Runtime::Current().scheduler().IsInvoking(*this, name);
}

void Behaviour::RegisterMessage(const std::string& name, std::function<void(const std::string&)> handler) {
  // Registering a name again replaces its handler in place, so each name has one entry.
  for (auto& [n, h] : messages_)
    if (n == name) {
      h = std::move(handler);
      return;
    }
  messages_.emplace_back(name, std::move(handler));
}

// The pointer refers into the messages_ vector, and registering a new name can reallocate that, so
// look it up afresh instead of storing it.
const std::function<void(const std::string&)>* Behaviour::FindMessage(const std::string& name) const {
  for (auto& [n, h] : messages_)
    if (n == name) return &h;
  return nullptr;
}

}  // namespace engine
