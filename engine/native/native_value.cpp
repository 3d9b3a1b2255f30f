/*
 * Implements the lookups of bundles and the checked reads of call arguments. A typed read goes
 * through At, which rejects a missing index, then asks the value for its kind and either returns
 * it or ends in Fail. Fail throws with the class and method last given to SetContext, so that call
 * must come before the reads if errors are to name the receiver.
 */
#include "engine/native/native_value.h"

#include "engine/native/native_exception.h"
#include "engine/native/native_instance.h"
#include "engine/native/native_proxy.h"

namespace engine {

// The pointer refers into the entry vector, so a later Put of a new key may invalidate it.
const NativeBundle::Value* NativeBundle::Get(std::string_view key) const {
  for (const auto& [k, v] : entries_)
    if (k == key) return &v;
  return nullptr;
}

// A replaced entry keeps its position even when the new value has another type. Equality compares
// entries in order, so two bundles filled in different orders are unequal.
void NativeBundle::Put(std::string key, Value value) {
  for (auto& [k, v] : entries_)
    if (k == key) {
      v = std::move(value);
      return;
    }
  entries_.emplace_back(std::move(key), std::move(value));
}

// NativeValue::kind() casts the variant's index to this enum, so the enum and the variant must
// list their kinds in the same order.
const char* NativeKindName(NativeKind kind) {
  switch (kind) {
    case NativeKind::Null:
      return "null";
    case NativeKind::Boolean:
      return "bool";
    case NativeKind::Int:
      return "int";
    case NativeKind::Long:
      return "long";
    case NativeKind::Float:
      return "float";
    case NativeKind::Double:
      return "double";
    case NativeKind::String:
      return "string";
    case NativeKind::Object:
      return "object";
    case NativeKind::Proxy:
      return "proxy";
    case NativeKind::Bundle:
      return "bundle";
  }
  return "?";
}

void NativeArgs::Fail(const std::string& problem) const {
  throw NativeException(std::string(className_), std::string(method_),
                        "'" + std::string(method_) + "' of '" + std::string(className_) + "': " + problem);
}

void NativeArgs::ExpectCount(std::size_t min, std::size_t max) const {
  if (values_.size() >= min && values_.size() <= max) return;
  // ExpectCount(1) on an empty list gives "takes 1 argument, was given 0"; ExpectCount(1, 2) on
  // three gives "takes 1 to 2 arguments, was given 3".
  std::string wanted = min == max ? std::to_string(min) : std::to_string(min) + " to " + std::to_string(max);
  Fail("takes " + wanted + " argument" + (max == 1 ? "" : "s") + ", was given " +
       std::to_string(values_.size()));
}

const NativeValue& NativeArgs::At(std::size_t i, NativeKind wanted) const {
  if (i >= values_.size())
    Fail("argument " + std::to_string(i) + " (" + NativeKindName(wanted) + ") is missing");
  return values_[i];
}

namespace {
std::string Mismatch(std::size_t i, NativeKind wanted, NativeKind got) {
  return "argument " + std::to_string(i) + " is a " + NativeKindName(got) + ", not a " +
         NativeKindName(wanted);
}
}  // namespace

bool NativeArgs::Bool(std::size_t i) const {
  const NativeValue& v = At(i, NativeKind::Boolean);
  if (auto* b = v.AsBool()) return *b;
  // Fail does not return, which is why this and the other reads can end without a return value.
  Fail(Mismatch(i, NativeKind::Boolean, v.kind()));
}

std::int32_t NativeArgs::Int(std::size_t i) const {
  const NativeValue& v = At(i, NativeKind::Int);
  if (auto* n = v.AsInt()) return *n;
  Fail(Mismatch(i, NativeKind::Int, v.kind()));
}

// Widening goes one way: an int 7 reads as the long 7, but Int() refuses a long even when its
// value would fit.
std::int64_t NativeArgs::Long(std::size_t i) const {
  const NativeValue& v = At(i, NativeKind::Long);
  if (auto* n = v.AsLong()) return *n;
  if (auto* n = v.AsInt()) return *n;
  Fail(Mismatch(i, NativeKind::Long, v.kind()));
}

float NativeArgs::Float(std::size_t i) const {
  const NativeValue& v = At(i, NativeKind::Float);
  if (auto* f = v.AsFloat()) return *f;
  Fail(Mismatch(i, NativeKind::Float, v.kind()));
}

double NativeArgs::Double(std::size_t i) const {
  const NativeValue& v = At(i, NativeKind::Double);
  if (auto* d = v.AsDouble()) return *d;
  // The float's exact value is kept, so 0.1f reads as about 0.100000001, not 0.1.
  if (auto* f = v.AsFloat()) return *f;
  Fail(Mismatch(i, NativeKind::Double, v.kind()));
}

std::string NativeArgs::String(std::size_t i) const {
  const NativeValue& v = At(i, NativeKind::String);
  if (auto* s = v.AsString()) return *s;
  if (v.IsNull()) return {};
  Fail(Mismatch(i, NativeKind::String, v.kind()));
}

NativeValue::Object NativeArgs::Object(std::size_t i) const {
  const NativeValue& v = At(i, NativeKind::Object);
  if (auto* o = v.AsObject()) return *o;
  if (v.IsNull()) return nullptr;
  Fail(Mismatch(i, NativeKind::Object, v.kind()));
}

NativeValue::Proxy NativeArgs::Proxy(std::size_t i) const {
  const NativeValue& v = At(i, NativeKind::Proxy);
  if (auto* p = v.AsProxy()) return *p;
  if (v.IsNull()) return nullptr;
  Fail(Mismatch(i, NativeKind::Proxy, v.kind()));
}

// Unlike the other reads this returns a reference, valid while these arguments live and are not
// changed.
const NativeBundle& NativeArgs::Bundle(std::size_t i) const {
  const NativeValue& v = At(i, NativeKind::Bundle);
  if (auto* b = v.AsBundle()) return *b;
  Fail(Mismatch(i, NativeKind::Bundle, v.kind()));
}

}  // namespace engine
