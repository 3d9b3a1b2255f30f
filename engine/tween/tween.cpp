/*
 * Builds tweens and hands them to TweenSystem, which advances them. A factory fills a TweenState
 * with closures: begin reads the start value, apply writes a blend, and settle writes the exact
 * end or start. Those that touch a target return false once it is gone, which tells the system to
 * drop the tween. A TweenHandle holds just an id, so each setter looks the state up again and does
 * nothing after the tween has ended.
 */
#include "engine/tween/tween.h"

#include <memory>
#include <utility>

#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/core/time.h"
#include "engine/math/mathf.h"
#include "engine/math/quaternion.h"
#include "engine/tween/detail/tween_state.h"
#include "engine/tween/tween_system.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

namespace engine {

namespace {

using detail::TweenState;

// k is not clamped, so curves that overshoot carry through: from 0 to 10 with k = 1.1 gives 11. At
// k = 1 rounding may miss b slightly, which is why settle writes the end value itself.
float Lerp(float a, float b, float k) { return a + (b - a) * k; }
Vector2 Lerp(Vector2 a, Vector2 b, float k) { return {Lerp(a.x, b.x, k), Lerp(a.y, b.y, k)}; }
Vector3 Lerp(Vector3 a, Vector3 b, float k) {
  return {Lerp(a.x, b.x, k), Lerp(a.y, b.y, k), Lerp(a.z, b.z, k)};
}
Color Lerp(Color a, Color b, float k) {
  return {Lerp(a.r, b.r, k), Lerp(a.g, b.g, k), Lerp(a.b, b.b, k), Lerp(a.a, b.a, k)};
}

// A negative or NaN duration fails the comparison and becomes 0, which finishes at the first step.
// The owned flag is kept beside the reference because an empty owner alone could not tell a tween
// that never had one from a tween whose owner was destroyed.
std::unique_ptr<TweenState> NewState(float seconds, GameObject* owner) {
  auto s = std::make_unique<TweenState>();
  s->duration = seconds > 0 ? seconds : 0;
  if (owner) {
    s->owner = owner;
    s->owned = true;
  }
  return s;
}

// A tween of one value of a target T: get reads it, set writes it; from is read at the start.
template <class T, class V, class Get, class Set>
TweenHandle Make(T& target, GameObject& owner, V to, float seconds, Get get, Set set) {
  auto s = NewState(seconds, &owner);
  Ref<T> ref(target);
  // The three closures hold copies of this pointer, so what begin stores is what apply and settle
  // later read. A plain captured value would leave each closure with its own copy.
  auto from = std::make_shared<V>();
  s->begin = [ref, from, get] {
    T* t = ref.get();
    if (!t) return false;
    *from = get(*t);
    return true;
  };
  s->apply = [ref, from, to, set](float k) {
    T* t = ref.get();
    if (!t) return false;
    set(*t, Lerp(*from, to, k));
    return true;
  };
  // Writes to or the stored start without blending, so no rounding error is left in the final
  // value.
  s->settle = [ref, from, to, set](bool atEnd) {
    T* t = ref.get();
    if (!t) return false;
    set(*t, atEnd ? to : *from);
    return true;
  };
  return TweenHandle(TweenSystem::current().Add(std::move(s)));
}

// Reads and writes one component; an axis other than 0 or 1 means z.
TweenHandle MoveLocalAxis(GameObject& obj, int axis, float to, float seconds) {
  return Make(
      obj.transform(), obj, to, seconds,
      [axis](Transform& t) {
        Vector3 p = t.localPosition();
        return axis == 0 ? p.x : (axis == 1 ? p.y : p.z);
      },
      [axis](Transform& t, float v) {
        // The position is read again at each write so the other two components keep their current
        // values. This lets an x tween and a y tween run on one object together.
        Vector3 p = t.localPosition();
        (axis == 0 ? p.x : (axis == 1 ? p.y : p.z)) = v;
        t.SetLocalPosition(p);
      });
}

}  // namespace

// --- TweenHandle ---

bool TweenHandle::IsAlive() const { return TweenSystem::current().Find(id_) != nullptr; }

namespace {
// Runs f on the live tween with this id, or skips it. The pointer is used just inside the call and
// must not be kept, since the system frees ended tweens.
template <class F>
void With(int id, F f) {
  if (TweenState* s = TweenSystem::current().Find(id)) f(*s);
}
}  // namespace

TweenHandle& TweenHandle::SetEase(Ease ease) {
  With(id_, [&](TweenState& s) { s.ease = ease; });
  return *this;
}

TweenHandle& TweenHandle::SetEase(int number) { return SetEase(EaseFromNumber(number)); }

TweenHandle& TweenHandle::SetDelay(float seconds) {
  // A negative or NaN delay becomes 0.
  With(id_, [&](TweenState& s) { s.delay = seconds > 0 ? seconds : 0; });
  return *this;
}

TweenHandle& TweenHandle::SetLoops(int count) {
  // Every negative count is stored as -1; 0 is stored as it is and read as one pass by the system.
  With(id_, [&](TweenState& s) { s.loops = count < 0 ? -1 : count; });
  return *this;
}

TweenHandle& TweenHandle::SetPingPong(bool on) {
  With(id_, [&](TweenState& s) { s.pingPong = on; });
  return *this;
}

// With a count of 2 the value goes there and back and ends at its start; with 3 it ends at the
// target.
TweenHandle& TweenHandle::SetLoopPingPong(int count) { return SetPingPong(true).SetLoops(count); }

TweenHandle& TweenHandle::SetIgnoreTimeScale(bool on) {
  With(id_, [&](TweenState& s) {
    s.ignoreTimeScale = on;
    // The clock must restart on the newly chosen time source, because the next step adds the
    // difference between now and this reading. With game time at 5 s and real time at 60 s, a
    // stale clock would add 55 s at once.
    s.clock = on ? Time::realtimeAsDouble : Time::timeAsDouble;
  });
  return *this;
}

TweenHandle& TweenHandle::SetOnComplete(std::function<void()> fn) {
  With(id_, [&](TweenState& s) { s.onComplete = std::move(fn); });
  return *this;
}

TweenHandle& TweenHandle::SetOnUpdate(std::function<void(float)> fn) {
  With(id_, [&](TweenState& s) { s.onUpdate = std::move(fn); });
  return *this;
}

void TweenHandle::Cancel() const { TweenSystem::current().Cancel(id_); }
void TweenHandle::Complete() const { TweenSystem::current().Complete(id_); }

// --- Tween ---

TweenHandle Tween::Alpha(CanvasGroup& group, float to, float seconds) {
  return Make(
      group, group.gameObject(), to, seconds, [](CanvasGroup& g) { return g.alpha; },
      [](CanvasGroup& g, float v) { g.alpha = v; });
}

// Touches only the alpha channel, so red, green and blue stay free for other code to change
// meanwhile.
TweenHandle Tween::Alpha(Graphic& graphic, float to, float seconds) {
  return Make(
      graphic, graphic.gameObject(), to, seconds, [](Graphic& g) { return g.color.a; },
      [](Graphic& g, float v) { g.color.a = v; });
}

// The type is written engine::Color because inside Tween the plain name Color finds this method.
TweenHandle Tween::Color(Graphic& graphic, engine::Color to, float seconds) {
  return Make(
      graphic, graphic.gameObject(), to, seconds, [](Graphic& g) { return g.color; },
      [](Graphic& g, engine::Color c) { g.color = c; });
}

TweenHandle Tween::MoveLocal(GameObject& obj, Vector3 to, float seconds) {
  return Make(
      obj.transform(), obj, to, seconds, [](Transform& t) { return t.localPosition(); },
      [](Transform& t, Vector3 v) { t.SetLocalPosition(v); });
}

TweenHandle Tween::MoveLocalX(GameObject& obj, float to, float seconds) {
  return MoveLocalAxis(obj, 0, to, seconds);
}
TweenHandle Tween::MoveLocalY(GameObject& obj, float to, float seconds) {
  return MoveLocalAxis(obj, 1, to, seconds);
}
TweenHandle Tween::MoveLocalZ(GameObject& obj, float to, float seconds) {
  return MoveLocalAxis(obj, 2, to, seconds);
}

TweenHandle Tween::Move(GameObject& obj, Vector3 to, float seconds) {
  return Make(
      obj.transform(), obj, to, seconds, [](Transform& t) { return t.position(); },
      [](Transform& t, Vector3 v) { t.SetPosition(v); });
}

// The game object is passed as owner so that Cancel and IsTweening on the object find this tween.
TweenHandle Tween::MoveAnchored(RectTransform& rect, Vector2 to, float seconds) {
  return Make(
      rect, rect.gameObject(), to, seconds, [](RectTransform& r) { return r.anchoredPosition(); },
      [](RectTransform& r, Vector2 v) { r.SetAnchoredPosition(v); });
}

TweenHandle Tween::Scale(GameObject& obj, Vector3 to, float seconds) {
  return Make(
      obj.transform(), obj, to, seconds, [](Transform& t) { return t.localScale(); },
      [](Transform& t, Vector3 v) { t.SetLocalScale(v); });
}

TweenHandle Tween::RotateLocal(GameObject& obj, Vector3 euler, float seconds) {
  // Blend each angle along the short way from the start; the end writes the asked angles.
  auto s = NewState(seconds, &obj);
  Ref<Transform> ref(obj.transform());
  auto from = std::make_shared<Vector3>();
  s->begin = [ref, from] {
    if (!ref) return false;
    *from = ref->localEulerAngles();
    return true;
  };
  s->apply = [ref, from, euler](float k) {
    if (!ref) return false;
    Vector3 f = *from;
    // From 350 to 10 degrees the difference is 20, so half way gives 360 rather than swinging back
    // through 180.
    ref->SetLocalEulerAngles({f.x + Mathf::DeltaAngle(f.x, euler.x) * k,
                              f.y + Mathf::DeltaAngle(f.y, euler.y) * k,
                              f.z + Mathf::DeltaAngle(f.z, euler.z) * k});
    return true;
  };
  s->settle = [ref, from, euler](bool atEnd) {
    if (!ref) return false;
    ref->SetLocalEulerAngles(atEnd ? euler : *from);
    return true;
  };
  return TweenHandle(TweenSystem::current().Add(std::move(s)));
}

// Blends the angle, not the two end rotations: a turn of 360 degrees starts and ends in the same
// pose, so blending the poses would show no movement, while here k = 0.5 gives 180.
TweenHandle Tween::RotateAround(GameObject& obj, Vector3 axis, float degrees, float seconds) {
  auto s = NewState(seconds, &obj);
  Ref<Transform> ref(obj.transform());
  auto from = std::make_shared<Quaternion>();
  s->begin = [ref, from] {
    if (!ref) return false;
    *from = ref->localRotation();
    return true;
  };
  s->apply = [ref, from, axis, degrees](float k) {
    if (!ref) return false;
    // The added turn stands on the right of the start rotation, which makes the axis a local one.
    // It is applied to the stored start each time, so errors do not build up over frames.
    ref->SetLocalRotation(*from * Quaternion::AngleAxis(degrees * k, axis));
    return true;
  };
  s->settle = [ref, from, axis, degrees](bool atEnd) {
    if (!ref) return false;
    ref->SetLocalRotation(atEnd ? *from * Quaternion::AngleAxis(degrees, axis) : *from);
    return true;
  };
  return TweenHandle(TweenSystem::current().Add(std::move(s)));
}

// Needs no begin, as the start value is given by the caller.
TweenHandle Tween::Value(float from, float to, float seconds, std::function<void(float)> onValue,
                         GameObject* owner) {
  auto s = NewState(seconds, owner);
  // Shared so that apply and settle call the same function object, along with any state it
  // carries.
  auto fn = std::make_shared<std::function<void(float)>>(std::move(onValue));
  s->apply = [fn, from, to](float k) {
    // An empty function would throw when called, so it is skipped and the tween still runs its
    // time.
    if (*fn) (*fn)(Lerp(from, to, k));
    return true;
  };
  s->settle = [fn, from, to](bool atEnd) {
    if (*fn) (*fn)(atEnd ? to : from);
    return true;
  };
  return TweenHandle(TweenSystem::current().Add(std::move(s)));
}

// A tween with no value to write: its duration is the wait and fn is its completion callback.
// Calling SetOnComplete on the returned handle therefore replaces fn. With 0 seconds it fires at
// the next step, not inside this call.
TweenHandle Tween::DelayedCall(float seconds, std::function<void()> fn, GameObject* owner) {
  auto s = NewState(seconds, owner);
  s->onComplete = std::move(fn);
  return TweenHandle(TweenSystem::current().Add(std::move(s)));
}

bool Tween::Cancel(int id) { return TweenSystem::current().Cancel(id); }
int Tween::Cancel(const GameObject& obj) { return TweenSystem::current().Cancel(obj); }
bool Tween::Complete(int id) { return TweenSystem::current().Complete(id); }
void Tween::CancelAll() { TweenSystem::current().CancelAll(); }
bool Tween::IsTweening(const GameObject& obj) { return TweenSystem::current().IsTweening(obj); }
bool Tween::IsTweening(int id) { return TweenSystem::current().Find(id) != nullptr; }

}  // namespace engine
