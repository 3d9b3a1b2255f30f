/*
 * Keeps one process-wide list of type entries, guarded by a mutex, which Add fills and the lookups
 * scan in registration order. Entries are handed out by address, and a deque keeps those addresses
 * valid while it grows at the end.
 */
#include "framework/core/type_registry.h"

#include <deque>
#include <mutex>

#include "framework/core/type_name.h"

namespace Quorvex {

namespace {

std::mutex gMutex;
// Built on first use, so registrations made during static initialisation find it ready.
std::deque<TypeEntry>& Entries() {
  static std::deque<TypeEntry> entries;
  return entries;
}

}  // namespace

TypeEntry& TypeRegistry::Add(TypeEntry entry) {
  std::lock_guard lock(gMutex);
  for (auto& e : Entries())
    if (e.type == entry.type) {
      // A second registration of the same type replaces the names but keeps the hooks set.
      auto writeJson = e.writeJson;
      auto readJson = e.readJson;
      e = std::move(entry);
      if (!e.writeJson) e.writeJson = writeJson;
      if (!e.readJson) e.readJson = readJson;
      return e;
    }
  return Entries().emplace_back(std::move(entry));
}

const TypeEntry* TypeRegistry::Find(std::type_index type) {
  std::lock_guard lock(gMutex);
  for (auto& e : Entries())
    if (e.type == type) return &e;
  return nullptr;
}

const TypeEntry* TypeRegistry::FindByName(std::string_view name) {
  std::lock_guard lock(gMutex);
  for (auto& e : Entries())
    if (e.name == name) return &e;
  for (auto& e : Entries())
    for (auto& former : e.formerNames)
      if (former == name) return &e;
  return nullptr;
}

std::vector<const TypeEntry*> TypeRegistry::Implementations(std::type_index base) {
  std::lock_guard lock(gMutex);
  std::vector<const TypeEntry*> found;
  for (auto& e : Entries()) {
    // Leaves out what can't be created, and the base itself.
    if (e.isAbstract || !e.create || e.type == base) continue;
    for (auto& [t, cast] : e.upcasts)
      if (t == base) {
        found.push_back(&e);
        break;
      }
  }
  return found;
}

// Takes no lock of its own: Find locks gMutex, which is not recursive.
std::string TypeRegistry::NameOf(const std::type_info& type) {
  if (auto* e = Find(type)) return e->name;
  return DottedTypeName(type);
}

std::size_t TypeRegistry::Count() {
  std::lock_guard lock(gMutex);
  return Entries().size();
}

// Invalidates pointers to the removed entries. A re-registration of an earlier type is not undone,
// since it changed that entry in place.
void TypeRegistry::Truncate(std::size_t count) {
  std::lock_guard lock(gMutex);
  while (Entries().size() > count) Entries().pop_back();
}

}  // namespace Quorvex
