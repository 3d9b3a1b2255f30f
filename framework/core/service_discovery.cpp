// Service discovery, in three steps: collect the services the registry and the configuration
// select, resolve each one's required and initialise-after lists, and order them.

#include <algorithm>
#include <functional>

#include "framework/core/detail/service_initializer.h"
#include "framework/core/property_tree.h"
#include "framework/logger/log.h"

namespace Quorvex::detail {

namespace {

// ---- collect ---------------------------------------------------------------------------------

// The first of a class's interfaces that identifies services, else the class itself.
const ServiceRegistration& IdentifyingOf(const ServiceRegistry& registry, const ServiceRegistration& cls) {
  // List order decides: a class registered with two identifying interfaces is filed under the one
  // it names first. An interface the registry has no entry for is passed over.
  for (auto& type : cls.interfaces)
    if (auto* r = registry.Find(type); r && r->isInterface && r->identifying) return *r;
  return cls;
}

// Tells Collect to skip a class that configuration must choose. Only registered interfaces count,
// so a class whose interface was never registered is still collected directly.
bool ImplementsTypeKeyInterface(const ServiceRegistry& registry, const ServiceRegistration& cls) {
  for (auto& type : cls.interfaces)
    if (auto* r = registry.Find(type); r && r->isInterface && !r->typeKey.empty()) return true;
  return false;
}

// Looks at every registered class, not just the selected ones, so Collect reports an interface
// without a type key only when no class could ever serve it.
bool HasImplementation(const ServiceRegistry& registry, const ServiceRegistration& interface) {
  for (const auto& r : registry.Registrations())
    if (!r->isInterface && r->Implements(interface.type)) return true;
  return false;
}

// An interface whose implementation the configuration names (its type key), or its default.
void CollectConfigured(const ServiceRegistry& registry, const PropertyTree& config,
                       const ServiceRegistration& interface, std::vector<ServiceInitializer>& out) {
  std::string typeName;
  // A missing property and an empty value both end up at the default. Only when that is empty too
  // does the service stay out, without an error.
  if (auto* value = config.GetProperty(interface.typeKey)) typeName = value->Value();
  if (typeName.empty()) typeName = interface.defaultTypeName;
  if (typeName.empty()) return;  // not configured: the service is left out
  // Former names match as well, so a configuration written before a rename still finds its class.
  // An unknown name, or one that belongs to an interface, is logged and dropped here; discovery
  // itself fails only if another service requires it.
  const ServiceRegistration* implementation = registry.FindByName(typeName);
  if (!implementation || implementation->isInterface) {
    Log::ErrorFormat(
        "The reflected type {0} was not found in Assembly. This might have happened because of namespace "
        "change. Please verify your 'Services Facade Config'",
        typeName);
    return;
  }
  // Identified by the interface whose key chose the class, even if the class lists another
  // identifying interface earlier.
  ServiceInitializer init;
  init.serviceType = implementation;
  init.identifyingType = interface.type;
  init.identifyingName = interface.name;
  out.push_back(std::move(init));
}

// Walks the registrations in order, so a position in the result is the discovery index that
// Resolve stores and Order sorts by.
std::vector<ServiceInitializer> Collect(const ServiceRegistry& registry, const PropertyTree& config) {
  std::vector<ServiceInitializer> found;
  for (const auto& registration : registry.Registrations()) {
    const ServiceRegistration& r = *registration;
    if (r.isInterface) {
      if (!r.typeKey.empty()) {
        CollectConfigured(registry, config, r, found);
      } else if (!HasImplementation(registry, r)) {
        // Only a type key could say which class to create for this interface.
        Log::ErrorFormat("Cannot Initialize Service of type {0}. No 'ServiceTypeKeyAttribute' found on it.",
                         r.name);
      }
    } else if (!ImplementsTypeKeyInterface(registry, r)) {
      // Classes behind a type key come in through their interface only.
      ServiceInitializer init;
      init.serviceType = &r;
      const ServiceRegistration& identifying = IdentifyingOf(registry, r);
      init.identifyingType = identifying.type;
      init.identifyingName = identifying.name;
      found.push_back(std::move(init));
    }
  }
  return found;
}

// ---- resolve ---------------------------------------------------------------------------------

struct Problems {
  // Names as the service declared them, whether unknown to the registry or known but not selected.
  std::vector<std::string> missing;
  // Each required name with the classes that compete for it.
  std::vector<std::pair<std::string, std::vector<std::string>>> redundant;
  bool Empty() const { return missing.empty() && redundant.empty(); }
};

// {"A", "B"} becomes "A, B"; an empty list gives an empty string.
std::string JoinNames(const std::vector<std::string>& names) {
  std::string out;
  for (std::size_t k = 0; k < names.size(); ++k) out += (k ? ", " : "") + names[k];
  return out;
}

void LogProblems(const ServiceInitializer& init, const Problems& problems) {
  std::string message = "Cannot Initialize Core. Services required by '" + init.serviceType->name +
                        "' are not set up correctly.";
  if (!problems.missing.empty()) message += "\nMissing required services: " + JoinNames(problems.missing);
  if (!problems.redundant.empty()) {
    message += "\nRedundant implementations found of required service types:";
    for (auto& [type, names] : problems.redundant) message += "\n" + type + ": " + JoinNames(names);
  }
  message +=
      "\nCheck Service Facade Config Node, install missing services or remove redundant implementations of "
      "services.";
  Log::Error(message);
}

// Fills each initializer's dependency lists (indices into `inits`).
bool Resolve(const ServiceRegistry& registry, std::vector<ServiceInitializer>& inits) {
  for (std::size_t i = 0; i < inits.size(); ++i) {
    auto& init = inits[i];
    // Searches the selected services, not the whole registry, and leaves out service i so that it
    // can't satisfy its own requirement. The identifyingType test also matches a configured class
    // whose own registration doesn't list the interface.
    auto implementationsOf = [&](std::type_index type) {
      std::vector<std::size_t> found;
      for (std::size_t j = 0; j < inits.size(); ++j)
        if (j != i && (inits[j].serviceType->Implements(type) || inits[j].identifyingType == type))
          found.push_back(j);
      return found;
    };
    Problems problems;
    for (const auto& name : init.serviceType->requiredServices) {
      const ServiceRegistration* target = registry.FindByName(name);
      // A name the registry doesn't know yields an empty list and is reported as missing, just
      // like a known type that nothing selected implements.
      auto found = target ? implementationsOf(target->type) : std::vector<std::size_t>{};
      if (found.empty()) {
        problems.missing.push_back(name);
      } else if (found.size() > 1) {
        // A requirement must have exactly one candidate: two selected classes behind the same
        // required interface stop discovery instead of one being picked silently.
        std::vector<std::string> names;
        for (auto j : found) names.push_back(inits[j].serviceType->name);
        problems.redundant.emplace_back(name, names);
      } else {
        init.requiredServices.push_back(found.front());
      }
    }
    // Checked after the loop so that one message covers all of this service's requirements. Later
    // services are not examined once one has failed.
    if (!problems.Empty()) {
      LogProblems(init, problems);
      return false;
    }
    // Softer than a requirement: unknown or unselected names are ignored, and several matches are
    // all taken, so an interface with three selected implementations adds three indices.
    for (const auto& name : init.serviceType->initializeAfterServices)
      if (const ServiceRegistration* target = registry.FindByName(name))
        for (auto j : implementationsOf(target->type)) init.initializeAfterServices.push_back(j);
  }
  return true;
}

// ---- order -----------------------------------------------------------------------------------

// A topological order over both lists; among the ready ones the earliest discovered goes first.
bool Order(std::vector<ServiceInitializer>& inits) {
  const std::size_t n = inits.size();
  // OnPath marks a service whose dependencies are still being visited; reaching it again means a
  // cycle. Placed means it is already in `order`.
  enum class Mark { New, OnPath, Placed };
  std::vector<Mark> marks(n, Mark::New);
  std::vector<std::size_t> order, path;
  std::string cycle;
  std::function<bool(std::size_t)> visit = [&](std::size_t i) -> bool {
    if (marks[i] == Mark::Placed) return true;
    if (marks[i] == Mark::OnPath) {
      // Starts at the first meeting with i, which drops the services that merely lead into the
      // loop: with path A, B, C and a return to B, the text is "B -> C -> B".
      for (auto it = std::find(path.begin(), path.end(), i); it != path.end(); ++it)
        cycle += inits[*it].serviceType->name + " -> ";
      cycle += inits[i].serviceType->name;
      return false;
    }
    marks[i] = Mark::OnPath;
    path.push_back(i);
    // A merged copy, since the visit order should not depend on which list an index came from. An
    // index in both lists does no harm: its second visit returns at once as Placed.
    std::vector<std::size_t> before = inits[i].requiredServices;
    before.insert(before.end(), inits[i].initializeAfterServices.begin(),
                  inits[i].initializeAfterServices.end());
    // Ascending indices keep the result repeatable. A dependency is pulled ahead when its
    // dependant is visited: if service 0 requires 2 and 1 stands alone, the order is 2, 0, 1.
    std::sort(before.begin(), before.end());
    for (auto j : before)
      if (!visit(j)) return false;
    path.pop_back();
    marks[i] = Mark::Placed;
    // Appended only after every dependency has been visited, so each of them already stands
    // earlier in `order`.
    order.push_back(i);
    return true;
  };
  for (std::size_t i = 0; i < n; ++i) {
    if (!visit(i)) {
      Log::ErrorFormat("{0}{1}", "Core initialization failed. Cyclic dependency between services found. ",
                       "Details can be found in inner exception:\n'Cyclic dependency: " + cycle + "'");
      return false;
    }
  }
  std::vector<ServiceInitializer> ordered;
  ordered.reserve(n);
  // Moving out is fine because each index enters `order` exactly once.
  for (auto i : order) ordered.push_back(std::move(inits[i]));
  // The dependency indices referred to the discovery order and are not needed any more.
  for (auto& init : ordered) {
    init.requiredServices.clear();
    init.initializeAfterServices.clear();
  }
  inits = std::move(ordered);
  return true;
}

}  // namespace

// `out` is written only on success, so a failed discovery leaves the caller's list as it was.
// Order relies on the indices Resolve stored, so `inits` must not be rearranged between the two
// calls.
bool DiscoverServices(const ServiceRegistry& registry, const PropertyTree& config,
                      std::vector<ServiceInitializer>& out) {
  std::vector<ServiceInitializer> inits = Collect(registry, config);
  if (!Resolve(registry, inits) || !Order(inits)) return false;
  out = std::move(inits);
  return true;
}

}  // namespace Quorvex::detail
