/*
 * Gives each object a fresh id and an anchor whose target is cleared on destruction.
 */
#include "engine/core/object.h"

#include <atomic>

namespace engine {

namespace {
std::atomic<std::uint64_t> nextId{1};
}

Object::Object() : anchor_(std::make_shared<detail::Anchor>()), id_(nextId.fetch_add(1)) {
  anchor_->target = this;
}

Object::~Object() { anchor_->target = nullptr; }

}  // namespace engine
