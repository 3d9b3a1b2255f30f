#pragma once
// The program's side of the bridge: native classes and objects called by name.
//
//   engine::NativeClass analytics("com.talvex.sdk.firebase.core.Analytics");
//   engine::NativeObject instance = analytics.CallStatic<engine::NativeObject>("getInstance");
//   instance.Call("setEngineProxyListener", listener);   // a std::shared_ptr<NativeProxy>
//   analytics.CallStatic("logEvent", "level_up", bundle);
//   instance.Release();                                   // also done by the destructor
//
// Arguments: bool, int (32-bit), long / long long (64-bit), float, double, texts, nullptr,
// NativeObject, NativeBundle, listener proxies, NativeValue. Answers (R): void, bool,
// std::int32_t, std::int64_t (an int widens), float, double (a float widens), std::string (null
// reads as empty), NativeObject (may be null), NativeValue. Every call is recorded in the device
// call log before it runs. Any failure is a NativeException naming the class and method.
//
// Handles are move-only and released explicitly (Release, safe twice) or by their destructor, so
// every path out of a scope releases them. Calls after the runtime that made a handle has ended
// fail.

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "engine/native/native_bridge.h"
#include "engine/native/native_exception.h"
#include "engine/native/native_value.h"

namespace engine {

class NativeObject;
class NativeClass;

namespace detail {

template <class T>
NativeValue ToNative(T&& value);
template <class R>
R FromNative(NativeValue value, const std::shared_ptr<NativeBridge>& bridge, std::string_view className,
             std::string_view method);
template <class... A>
NativeArgs PackArgs(A&&... args) {
  std::vector<NativeValue> values;
  values.reserve(sizeof...(A));
  (values.push_back(ToNative(std::forward<A>(args))), ...);
  return NativeArgs(std::move(values));
}
// Records and runs one call on the native side; wraps a failure that is not a NativeException.
NativeValue Dispatch(NativeBridge& bridge, const NativeInstance& target, std::string_view method,
                     NativeArgs& args);
NativeValue ReadField(NativeBridge& bridge, const NativeInstance& target, std::string_view field);

}  // namespace detail

// A handle on a native object. Null when default-made or when a call answered null.
class NativeObject {
 public:
  NativeObject() = default;
  // Takes a handle on `instance` (null stays null).
  NativeObject(std::shared_ptr<NativeBridge> bridge, std::shared_ptr<NativeInstance> instance);
  ~NativeObject() { Release(); }
  NativeObject(NativeObject&& other) noexcept { *this = std::move(other); }
  NativeObject& operator=(NativeObject&& other) noexcept;
  NativeObject(const NativeObject&) = delete;
  NativeObject& operator=(const NativeObject&) = delete;

  bool IsNull() const { return instance_ == nullptr; }
  explicit operator bool() const { return !IsNull(); }
  // The native class of the object ("" when null).
  const std::string& className() const;

  // Calls a method of the object.
  template <class R = void, class... A>
  R Call(std::string_view method, A&&... args) {
    NativeArgs packed = detail::PackArgs(std::forward<A>(args)...);
    const NativeInstance& target = Target(method);
    return detail::FromNative<R>(detail::Dispatch(*bridge_, target, method, packed), bridge_, className(),
                                 method);
  }
  // Reads a field of the object.
  template <class R>
  R Get(std::string_view field) {
    const NativeInstance& target = Target(field);
    return detail::FromNative<R>(detail::ReadField(*bridge_, target, field), bridge_, className(), field);
  }
  // Lets go of the object; safe to call again.
  void Release();

  // The native side of the object (for passing it back across the bridge).
  const std::shared_ptr<NativeInstance>& instance() const { return instance_; }

 private:
  const NativeInstance& Target(std::string_view method) const;
  std::shared_ptr<NativeBridge> bridge_;
  std::shared_ptr<NativeInstance> instance_;
};

// A handle on a native class, found by its full name in the current runtime's bridge. Making one
// fails only without a running engine: a class that is not registered fails at its first call
// (or at Bind), as a missing class does.
class NativeClass {
 public:
  explicit NativeClass(std::string_view name);
  ~NativeClass() { Release(); }
  NativeClass(NativeClass&& other) noexcept { *this = std::move(other); }
  NativeClass& operator=(NativeClass&& other) noexcept;
  NativeClass(const NativeClass&) = delete;
  NativeClass& operator=(const NativeClass&) = delete;

  // Whether the current runtime's bridge has a class of that name.
  static bool Exists(std::string_view name);

  const std::string& name() const { return name_; }
  bool released() const { return released_; }
  // Throws the NativeException of a missing class now rather than at the first call (for code
  // that binds a class at start-up and calls it later).
  void Bind();

  // Calls a static method.
  template <class R = void, class... A>
  R CallStatic(std::string_view method, A&&... args) {
    NativeArgs packed = detail::PackArgs(std::forward<A>(args)...);
    const NativeInstance& target = Target(method);
    return detail::FromNative<R>(detail::Dispatch(*bridge_, target, method, packed), bridge_, name_, method);
  }
  // Reads a static field.
  template <class R>
  R GetStatic(std::string_view field) {
    const NativeInstance& target = Target(field);
    return detail::FromNative<R>(detail::ReadField(*bridge_, target, field), bridge_, name_, field);
  }
  // Makes a new object of the class (its constructor, "<init>").
  template <class... A>
  NativeObject New(A&&... args) {
    return CallStatic<NativeObject>("<init>", std::forward<A>(args)...);
  }
  // Lets go of the class; safe to call again.
  void Release();

 private:
  const NativeInstance& Target(std::string_view method);
  std::string name_;
  std::shared_ptr<NativeBridge> bridge_;
  std::shared_ptr<NativeInstance> class_;
  bool released_ = false;
};

// ---- conversions -----------------------------------------------------------------------------

namespace detail {

template <class T>
NativeValue ToNative(T&& value) {
  using U = std::remove_cvref_t<T>;
  if constexpr (std::is_same_v<U, NativeObject>) {
    return NativeValue(value.instance());
  } else if constexpr (std::is_same_v<U, NativeValue>) {
    return std::forward<T>(value);
  } else {
    return NativeValue(std::forward<T>(value));
  }
}

[[noreturn]] void AnswerMismatch(std::string_view className, std::string_view method, NativeKind got,
                                 const char* wanted);

template <class R>
R FromNative(NativeValue value, const std::shared_ptr<NativeBridge>& bridge, std::string_view className,
             std::string_view method) {
  if constexpr (std::is_void_v<R>) {
    (void)value;
    (void)bridge;
    (void)className;
    (void)method;
    return;
  } else if constexpr (std::is_same_v<R, NativeValue>) {
    return value;
  } else if constexpr (std::is_same_v<R, NativeObject>) {
    if (value.IsNull()) return NativeObject();
    if (auto* o = value.AsObject()) return NativeObject(bridge, *o);
    AnswerMismatch(className, method, value.kind(), "object");
  } else if constexpr (std::is_same_v<R, bool>) {
    if (auto* b = value.AsBool()) return *b;
    AnswerMismatch(className, method, value.kind(), "bool");
  } else if constexpr (std::is_same_v<R, std::int32_t>) {
    if (auto* n = value.AsInt()) return *n;
    AnswerMismatch(className, method, value.kind(), "int");
  } else if constexpr (std::is_same_v<R, std::int64_t> || std::is_same_v<R, long long>) {
    if (auto* n = value.AsLong()) return static_cast<R>(*n);
    if (auto* n = value.AsInt()) return static_cast<R>(*n);
    AnswerMismatch(className, method, value.kind(), "long");
  } else if constexpr (std::is_same_v<R, float>) {
    if (auto* f = value.AsFloat()) return *f;
    AnswerMismatch(className, method, value.kind(), "float");
  } else if constexpr (std::is_same_v<R, double>) {
    if (auto* d = value.AsDouble()) return *d;
    if (auto* f = value.AsFloat()) return *f;
    AnswerMismatch(className, method, value.kind(), "double");
  } else if constexpr (std::is_same_v<R, std::string>) {
    if (auto* s = value.AsString()) return *s;
    if (value.IsNull()) return std::string();
    AnswerMismatch(className, method, value.kind(), "string");
  } else {
    static_assert(std::is_void_v<R> && !std::is_void_v<R>, "unsupported answer type of a native call");
  }
}

}  // namespace detail

}  // namespace engine
