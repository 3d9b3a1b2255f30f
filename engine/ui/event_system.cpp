/*
 * Turns pointer states into handler calls, once per OnInterface. Injected pointers, touches and
 * the mouse each get a Pointer record that lasts between frames, and Process compares its old down
 * state with the new one to choose Press, Move or Release. Raycast supplies the object under the
 * pointer, and the handler templates climb from there to the object that takes the event. Fill
 * copies the record's references into the event data and has to run before a delivery whenever
 * they may have changed.
 */
#include "engine/ui/event_system.h"

// Sections: handler lookup and delivery; hit tests; the per-frame pointer processing.

#include <algorithm>
#include <exception>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/input/input.h"
#include "engine/ui/canvas.h"
#include "engine/ui/detail/ui_walk.h"
#include "engine/ui/graphic.h"
#include "engine/ui/screen_space.h"

namespace engine {

namespace {

// --- Handler lookup and delivery ---

bool Receives(Component& c) {
  // Components that are not behaviours have no enabled flag to ask, so they receive events until
  // their destruction is requested.
  if (c.IsDestroyRequested()) return false;
  if (auto* b = AsBehaviour(&c)) return b->isActiveAndEnabled();
  return true;
}

// The list is complete before any handler is called, so a handler that adds components does not
// disturb the loop over components().
template <class H>
std::vector<H*> HandlersOn(GameObject& obj) {
  std::vector<H*> out;
  if (!obj.activeInHierarchy() || obj.IsDestroyRequested()) return out;
  for (auto& c : obj.components())
    if (auto* h = c->template As<H>(); h && Receives(*c)) out.push_back(h);
  return out;
}

// The first object from start up its parents with an H handler.
template <class H>
GameObject* FindHandler(GameObject* start) {
  for (Transform* t = start ? &start->transform() : nullptr; t; t = t->parent())
    if (!HandlersOn<H>(t->gameObject()).empty()) return &t->gameObject();
  return nullptr;
}

// Calls every H handler on obj; false when it has none.
template <class H, class F>
bool Execute(GameObject* obj, const char* what, F call) {
  if (!obj) return false;
  auto handlers = HandlersOn<H>(*obj);
  for (H* h : handlers) {
    // The try sits inside the loop so that one throwing handler does not keep the object's other
    // handlers from being called.
    try {
      call(*h);
    } catch (const std::exception& e) {
      Debug::LogException(std::string("Exception in ") + what + " on " + obj->name() + ": " + e.what());
    } catch (...) {
      Debug::LogException(std::string("Exception in ") + what + " on " + obj->name());
    }
  }
  // Reports that handlers were found, not that they succeeded: a handler that threw still counts.
  return !handlers.empty();
}

// Returns the object that took the event, or nullptr; Press uses this to learn which object was
// pressed.
template <class H, class F>
GameObject* ExecuteHierarchy(GameObject* start, const char* what, F call) {
  GameObject* target = FindHandler<H>(start);
  if (target) Execute<H>(target, what, call);
  return target;
}

}  // namespace

// --- Hit tests ---

EventSystem& EventSystem::current() { return Runtime::Current().GetSubsystem<EventSystem>(); }

std::vector<GameObject*> EventSystem::RaycastAll(Vector2 p) const {
  std::vector<GameObject*> hits;  // back to front while walking
  for (Canvas* canvas : Canvas::RootCanvases()) {
    detail::WalkCanvas(*canvas, [&](const detail::UiVisit& v) {
      if (!v.graphic.raycastTarget || !v.group.blocksRaycasts) return;
      Rect r = ScreenSpace::CanvasToScreen(*canvas, RectTransform::CanvasRectOf(v.layout));
      if (r.Contains(p)) hits.push_back(&v.graphic.gameObject());
    });
  }
  // The walk goes back to front, so the list is turned round. An object with several graphics hit
  // in a row then appears once, since unique merges neighbouring duplicates.
  std::reverse(hits.begin(), hits.end());
  hits.erase(std::unique(hits.begin(), hits.end()), hits.end());
  return hits;
}

GameObject* EventSystem::Raycast(Vector2 p) const {
  auto hits = RaycastAll(p);
  return hits.empty() ? nullptr : hits.front();
}

// Matches by id alone, so an injected pointer and a finger with the same id both count.
bool EventSystem::IsPointerOverGameObject(int id) const {
  for (const Pointer& p : pointers_)
    if (p.id == id && p.hit) return true;
  return false;
}

// --- Pointer processing ---

void EventSystem::InjectPointer(int id, Vector2 position, bool down) {
  injections_.push_back({id, position, down});
}

// The returned reference points into pointers_, and adding a pointer may move the storage, so it
// must not be kept across another Get. A new pointer starts at the given position, which makes its
// first delta zero.
EventSystem::Pointer& EventSystem::Get(Source source, int id, Vector2 position) {
  for (Pointer& p : pointers_)
    if (p.source == source && p.id == id) return p;
  Pointer p;
  p.source = source;
  p.id = id;
  p.data.pointerId = id;
  p.data.position = position;
  pointers_.push_back(p);
  return pointers_.back();
}

// The event data carries raw pointers, so they are refreshed from the references before handlers
// see them; a handler called earlier may have changed what the references hold.
void EventSystem::Fill(Pointer& p) {
  p.data.pointerPress = p.press.get();
  p.data.pointerDrag = p.drag.get();
  p.data.pointerEnter = p.hover.get();
}

void EventSystem::OnInterface() {
  for (Pointer& p : pointers_) p.seen = false;

  // Injected pointers: every queued change in order; held ones without news stay as they are.
  auto queued = std::move(injections_);
  // The queue is emptied before processing, so a pointer injected by a handler waits for the next
  // frame. The explicit clear is needed because a moved-from vector has no guaranteed content.
  injections_.clear();
  for (const Injection& in : queued) {
    Pointer& p = Get(Source::Injected, in.id, in.position);
    Process(p, in.position, in.down);
    p.seen = true;
  }
  for (std::size_t i = 0; i < pointers_.size(); ++i) {
    Pointer& p = pointers_[i];
    if (p.source == Source::Injected && !p.seen && p.down) {
      // Processing a held pointer at its old position repeats the hit test, so hover follows an
      // interface that moves beneath it. The delta is zero, so no OnDrag results.
      Process(p, p.data.position, true);
      p.seen = true;
    }
  }

  if (readInput) {
    int touches = Input::touchCount();
    for (int i = 0; i < touches; ++i) {
      Touch t = Input::GetTouch(i);
      bool down = t.phase != Touch::Phase::Ended && t.phase != Touch::Phase::Canceled;
      Pointer& p = Get(Source::Touch, t.fingerId, t.position);
      if (p.seen) continue;  // a finger id reported twice: the first report counts
      Process(p, t.position, down);
      p.seen = true;
    }
    if (touches == 0) {
      Vector2 at = Input::mousePosition();
      bool down = Input::GetMouseButton(0);
      // Must be worked out before Get, which creates the mouse record at the current position; the
      // movement test alone would then see no change and skip the first hit test.
      bool fresh = std::none_of(pointers_.begin(), pointers_.end(),
                                [](const Pointer& q) { return q.source == Source::Mouse; });
      Pointer& p = Get(Source::Mouse, kMousePointerId, at);
      // An idle mouse (up, not moved) has nothing to report; headless runs never move it, so
      // this spares them a hit test per frame. Hover then updates on the next move.
      if (fresh || down || p.down || !(at == p.data.position)) Process(p, at, down);
      p.seen = true;
    }
  }

  // Pointers that vanished (a finger lifted without an end report, the mouse replaced by
  // touches) release where they were last seen.
  for (std::size_t i = 0; i < pointers_.size(); ++i) {
    Pointer& p = pointers_[i];
    if (!p.seen && (p.down || p.hover)) {
      Process(p, p.data.position, false);
      // For the mouse, Process with down false hovers whatever lies under the last position, so
      // the hover has to be ended here as well. A finger's hover has already been cleared by
      // Process.
      if (p.hover) {
        Hover(p, nullptr);
      }
    }
  }
  // The mouse record stays even when idle, because its last position is what the movement test
  // compares against.
  pointers_.erase(
      std::remove_if(pointers_.begin(), pointers_.end(),
                     [](const Pointer& p) { return !p.down && p.source != Source::Mouse && !p.hover; }),
      pointers_.end());
}

void EventSystem::Process(Pointer& p, Vector2 position, bool down) {
  GameObject* hit = Raycast(position);
  p.hit = hit;
  // Taken before the position is overwritten, so it is the movement since this pointer was last
  // processed.
  p.data.delta = position - p.data.position;
  p.data.position = position;
  bool wasDown = p.down;
  // The mouse hovers all the time; a finger only while it touches.
  if (down || p.source == Source::Mouse) Hover(p, hit);
  if (down && !wasDown) {
    p.down = true;
    Press(p, hit);
  } else if (down && wasDown) {
    Move(p);
  } else if (!down && wasDown) {
    p.down = false;
    Release(p, hit);
  }
  // Comes after Release so that a finger's exit follows its up, click and drop events.
  if (!down && p.source != Source::Mouse) Hover(p, nullptr);
}

void EventSystem::Hover(Pointer& p, GameObject* hit) {
  // The target is the nearest object with an enter handler, so moving between two children of one
  // such parent raises neither exit nor enter. An object with just an exit handler is not tracked.
  GameObject* target = FindHandler<IPointerEnterHandler>(hit);
  GameObject* old = p.hover.get();
  if (target == old) return;
  if (old) {
    // Filled before hover changes, so the exit event still names the object being left in
    // pointerEnter.
    Fill(p);
    Execute<IPointerExitHandler>(old, "OnPointerExit",
                                 [&](IPointerExitHandler& h) { h.OnPointerExit(p.data); });
  }
  p.hover = target;
  if (target) {
    Fill(p);
    Execute<IPointerEnterHandler>(target, "OnPointerEnter",
                                  [&](IPointerEnterHandler& h) { h.OnPointerEnter(p.data); });
  }
}

void EventSystem::Press(Pointer& p, GameObject* hit) {
  p.data.pressPosition = p.data.position;
  p.data.delta = {};
  p.data.eligibleForClick = true;
  p.data.dragging = false;
  // Cleared first, so pointerPress is null while OnPointerDown runs; the pressed object is known
  // only once that call returns.
  p.press = nullptr;
  // The drag target is fixed at the press and kept while the pointer moves over other objects. It
  // needs an IDragHandler; begin and end handlers alone do not make an object draggable.
  p.drag = FindHandler<IDragHandler>(hit);
  Fill(p);
  GameObject* pressed = ExecuteHierarchy<IPointerDownHandler>(
      hit, "OnPointerDown", [&](IPointerDownHandler& h) { h.OnPointerDown(p.data); });
  if (!pressed) pressed = FindHandler<IPointerClickHandler>(hit);
  p.press = pressed;
  Fill(p);
}

void EventSystem::Move(Pointer& p) {
  GameObject* drag = p.drag.get();
  if (!drag) return;
  // The distance is measured from the press and the limit itself counts: with a threshold of 10, a
  // move of (6, 8) starts the drag. Once started, moving back closer does not end it.
  if (!p.data.dragging && Vector2::Distance(p.data.position, p.data.pressPosition) >= dragThreshold) {
    p.data.dragging = true;
    Fill(p);
    Execute<IBeginDragHandler>(drag, "OnBeginDrag", [&](IBeginDragHandler& h) { h.OnBeginDrag(p.data); });
    // A drag that starts on something other than the pressed object takes the pointer from it.
    if (GameObject* pressed = p.press.get(); pressed && pressed != drag) {
      Execute<IPointerUpHandler>(pressed, "OnPointerUp",
                                 [&](IPointerUpHandler& h) { h.OnPointerUp(p.data); });
      // With the press cleared, Release sends no second up and no click.
      p.press = nullptr;
      p.data.eligibleForClick = false;
    }
  }
  // Also runs in the step that began the drag, with the delta of that step alone: positions 0, 6
  // and 12 along x give a first OnDrag delta of 6, not 12.
  if (p.data.dragging && !(p.data.delta == Vector2::zero())) {
    // Read again because the begin-drag or up handlers may have done away with the target.
    if ((drag = p.drag.get())) {
      Fill(p);
      Execute<IDragHandler>(drag, "OnDrag", [&](IDragHandler& h) { h.OnDrag(p.data); });
    }
  }
}

void EventSystem::Release(Pointer& p, GameObject* hit) {
  Fill(p);
  if (GameObject* pressed = p.press.get()) {
    Execute<IPointerUpHandler>(pressed, "OnPointerUp", [&](IPointerUpHandler& h) { h.OnPointerUp(p.data); });
    GameObject* clickHere = FindHandler<IPointerClickHandler>(hit);
    // The press is read again after the up handlers ran, and the last test keeps two null pointers
    // from counting as a match. A drag on the pressed object itself leaves the click possible.
    if (p.data.eligibleForClick && clickHere == p.press.get() && clickHere) {
      Fill(p);
      Execute<IPointerClickHandler>(clickHere, "OnPointerClick",
                                    [&](IPointerClickHandler& h) { h.OnPointerClick(p.data); });
    }
  }
  if (p.data.dragging) {
    Fill(p);
    // Drop goes out before end-drag, while pointerDrag still names the dragged object, so the
    // receiver can tell what was dropped on it.
    ExecuteHierarchy<IDropHandler>(hit, "OnDrop", [&](IDropHandler& h) { h.OnDrop(p.data); });
    if (GameObject* drag = p.drag.get()) {
      Fill(p);
      Execute<IEndDragHandler>(drag, "OnEndDrag", [&](IEndDragHandler& h) { h.OnEndDrag(p.data); });
    }
  }
  p.press = nullptr;
  p.drag = nullptr;
  p.data.dragging = false;
  p.data.eligibleForClick = false;
  // Clears the press and drag pointers in the event data too, so the exit event that may follow
  // does not carry them.
  Fill(p);
}

}  // namespace engine
