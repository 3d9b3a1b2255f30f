#include "engine/core/detail/type_id.h"

#include <atomic>

namespace engine::detail {

namespace {

// Pairs of the first kMaxTypes type numbers are remembered (a program has a few hundred component
// types); beyond that every question goes to the probe. 0 = not asked yet, 1 = no, 2 = yes.
constexpr TypeId kMaxTypes = 1024;
std::atomic<std::uint8_t> answers[kMaxTypes][kMaxTypes];
std::atomic<TypeId> nextId{1};

}  // namespace

TypeId NextTypeId() { return nextId.fetch_add(1, std::memory_order_relaxed); }

bool IsA(TypeId have, TypeId want, const Component& c, bool (*probe)(const Component&)) {
  if (have == 0 || have >= kMaxTypes || want >= kMaxTypes) return probe(c);
  if (have == want) return true;
  std::atomic<std::uint8_t>& cell = answers[have][want];
  std::uint8_t known = cell.load(std::memory_order_relaxed);
  if (known != 0) return known == 2;
  bool yes = probe(c);
  cell.store(yes ? 2 : 1, std::memory_order_relaxed);
  return yes;
}

}  // namespace engine::detail
