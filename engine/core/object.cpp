/*
 * Gives each object its id and an anchor; clearing the anchor's target in the destructor is what
 * makes every Ref read null.
 */
#include "engine/core/object.h"

#include <atomic>

namespace engine {

namespace {
std::atomic<std::uint64_t> nextId{1};
std::atomic<std::uint64_t> destroyed{0};
}  // namespace

Object::Object() : anchor_(std::make_shared<detail::Anchor>()), id_(nextId.fetch_add(1)) {
  anchor_->target = this;
}

Object::~Object() {
  anchor_->target = nullptr;
  destroyed.fetch_add(1, std::memory_order_relaxed);
}

// nextId starts at 1, so after three objects it holds 4 and this returns 3.
std::uint64_t Object::MadeSoFar() { return nextId.load(std::memory_order_relaxed) - 1; }
std::uint64_t Object::DestroyedSoFar() { return destroyed.load(std::memory_order_relaxed); }

}  // namespace engine
