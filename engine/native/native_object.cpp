/*
 * Runs calls and field reads made through handles, and keeps the bridge's count of live handles in
 * step with them. A call first resolves its target, which throws for a released handle, then goes
 * through Dispatch or ReadField, which refuse a closed bridge, log the crossing and run it. Moving
 * a handle passes its share of the count along, so only construction adds to it and only Release
 * subtracts.
 */
#include "engine/native/native_object.h"

#include "engine/native/native_instance.h"

namespace engine {

namespace detail {

namespace {
[[noreturn]] void Ended(std::string_view className, std::string_view method) {
  throw NativeException(std::string(className), std::string(method),
                        "'" + std::string(method) + "' of '" + std::string(className) +
                            "': the engine runtime that made this handle has ended");
}
}  // namespace

NativeValue Dispatch(NativeBridge& bridge, const NativeInstance& target, std::string_view method,
                     NativeArgs& args) {
  const std::string& className = target.className();
  if (bridge.closed()) Ended(className, method);
  // The context lets the native side name the class and method in its own errors, as the list's
  // "get" does.
  args.SetContext(className, method);
  // Logged before it runs, so a call that throws is in the log too.
  bridge.Record(NativeCrossing::Call, className, method, args);
  try {
    return target.Invoke(method, args);
  } catch (const NativeException&) {
    // This handler must precede the std::exception one, which would also catch a NativeException
    // and wrap its message again. A std::runtime_error("disk full") from "save" of "X" does get
    // wrapped, as "'save' of 'X' failed: disk full".
    throw;
  } catch (const std::exception& e) {
    throw NativeException(className, std::string(method),
                          "'" + std::string(method) + "' of '" + className + "' failed: " + e.what());
  }
}

NativeValue ReadField(NativeBridge& bridge, const NativeInstance& target, std::string_view field) {
  const std::string& className = target.className();
  if (bridge.closed()) Ended(className, field);
  // A field read is logged as a call with the field as its method and no arguments.
  bridge.Record(NativeCrossing::Call, className, field, NativeArgs());
  try {
    return target.GetField(field);
  } catch (const NativeException&) {
    throw;
  } catch (const std::exception& e) {
    throw NativeException(className, std::string(field),
                          "field '" + std::string(field) + "' of '" + className + "' failed: " + e.what());
  }
}

void AnswerMismatch(std::string_view className, std::string_view method, NativeKind got, const char* wanted) {
  throw NativeException(std::string(className), std::string(method),
                        "'" + std::string(method) + "' of '" + std::string(className) + "' answered a " +
                            NativeKindName(got) + ", not a " + wanted);
}

}  // namespace detail

// ---- NativeObject ----------------------------------------------------------------------------

NativeObject::NativeObject(std::shared_ptr<NativeBridge> bridge, std::shared_ptr<NativeInstance> instance)
    : bridge_(std::move(bridge)), instance_(std::move(instance)) {
  // Counted only when both pointers are set; otherwise the instance is dropped, so the handle is
  // null and its Release takes nothing off the count.
  if (instance_ && bridge_)
    bridge_->AddHandle();
  else
    instance_.reset();
}

NativeObject& NativeObject::operator=(NativeObject&& other) noexcept {
  if (this != &other) {
    // Gives up the handle held so far, and its count, before taking over the other's.
    Release();
    bridge_ = std::move(other.bridge_);
    instance_ = std::move(other.instance_);
    other.bridge_.reset();
    other.instance_.reset();
  }
  return *this;
}

const std::string& NativeObject::className() const {
  // A static, because the function returns a reference that must outlive the call.
  static const std::string kNone;
  return instance_ ? instance_->className() : kNone;
}

void NativeObject::Release() {
  // A null instance_ marks a released or empty handle, so a second Release cannot lower the count
  // twice.
  if (!instance_) return;
  instance_.reset();
  if (bridge_) bridge_->RemoveHandle();
  bridge_.reset();
}

const NativeInstance& NativeObject::Target(std::string_view method) const {
  if (!instance_)
    throw NativeException("", std::string(method),
                          "'" + std::string(method) + "' called on a null or released native object");
  return *instance_;
}

// ---- NativeClass -----------------------------------------------------------------------------

NativeClass::NativeClass(std::string_view name) : name_(name) {
  bridge_ = NativeBridge::CurrentShared();
  class_ = bridge_->FindClass(name_);
  // Counted even when the class was not found, because Release subtracts in that case as well.
  bridge_->AddHandle();
}

NativeClass& NativeClass::operator=(NativeClass&& other) noexcept {
  if (this != &other) {
    Release();
    name_ = std::move(other.name_);
    bridge_ = std::move(other.bridge_);
    class_ = std::move(other.class_);
    released_ = other.released_;
    other.bridge_.reset();
    other.class_.reset();
    // Marks the source as released, so that a call through it throws in Target instead of reaching
    // its now null bridge_.
    other.released_ = true;
  }
  return *this;
}

// Throws, rather than answering false, when no bridge can be had.
bool NativeClass::Exists(std::string_view name) { return NativeBridge::Current().FindClass(name) != nullptr; }

void NativeClass::Release() {
  if (released_) return;
  // name_ is kept, so later errors can still say which class was released.
  released_ = true;
  class_.reset();
  if (bridge_) bridge_->RemoveHandle();
  bridge_.reset();
}

// Resolves the class without calling anything; the "<bind>" marker only keeps the "(calling ...)"
// part out of the error.
void NativeClass::Bind() { Target("<bind>"); }

const NativeInstance& NativeClass::Target(std::string_view method) {
  if (released_)
    throw NativeException(name_, std::string(method),
                          "'" + std::string(method) + "' of '" + name_ + "': the native class was released");
  // A class registered after this handle was made is found at its first call.
  if (!class_) class_ = bridge_->FindClass(name_);
  // Once found, the class stays cached in class_, so replacing or unregistering it on the bridge
  // does not affect this handle.
  if (!class_)
    throw NativeException(
        name_, std::string(method),
        "no native class '" + name_ + "'" +
            (method == "<bind>" ? std::string() : " (calling '" + std::string(method) + "')"));
  return *class_;
}

}  // namespace engine
