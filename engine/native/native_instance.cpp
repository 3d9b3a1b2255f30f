/*
 * Answers calls and field reads by looking a name up in a map of functions and running what it
 * finds; an unknown name throws a NativeException. Constants are stored as field functions that
 * return a captured value, so GetField has one path for both. The list and record makers build on
 * these same maps. The maps have no lock, so adding entries must be finished before other threads
 * call in.
 */
#include "engine/native/native_instance.h"

#include "engine/native/native_exception.h"

namespace engine {

NativeInstance& NativeInstance::AddMethod(std::string name, Method method) {
  methods_.insert_or_assign(std::move(name), std::move(method));
  return *this;
}

NativeInstance& NativeInstance::AddField(std::string name, Field read) {
  fields_.insert_or_assign(std::move(name), std::move(read));
  return *this;
}

NativeInstance& NativeInstance::AddConstant(std::string name, NativeValue value) {
  // The closure owns the value and returns a copy on each read.
  return AddField(std::move(name), [value = std::move(value)] { return value; });
}

NativeValue NativeInstance::Invoke(std::string_view method, const NativeArgs& args) const {
  auto it = methods_.find(method);
  if (it == methods_.end())
    throw NativeException(className_, std::string(method),
                          "native class '" + className_ + "' has no method '" + std::string(method) + "'");
  return it->second(args);
}

NativeValue NativeInstance::GetField(std::string_view name) const {
  auto it = fields_.find(name);
  if (it == fields_.end())
    throw NativeException(className_, std::string(name),
                          "native class '" + className_ + "' has no field '" + std::string(name) + "'");
  return it->second();
}

std::shared_ptr<NativeInstance> MakeNativeList(std::vector<NativeValue> elements, std::string className) {
  auto list = std::make_shared<NativeInstance>(std::move(className));
  // Both closures share this vector, so the elements live as long as either method does. It is
  // const, so reads from several threads need no lock.
  auto items = std::make_shared<const std::vector<NativeValue>>(std::move(elements));
  list->AddMethod("size", [items](const NativeArgs& args) {
    args.ExpectCount(0);
    return NativeValue(static_cast<std::int32_t>(items->size()));
  });
  list->AddMethod("get", [items](const NativeArgs& args) {
    args.ExpectCount(1);
    std::int32_t index = args.Int(0);
    // With three elements, indexes 0 to 2 are answered, while -1 and 3 throw; an empty list
    // refuses every index.
    if (index < 0 || static_cast<std::size_t>(index) >= items->size())
      throw NativeException(std::string(args.className()), "get",
                            "'get' of '" + std::string(args.className()) + "': index " +
                                std::to_string(index) + " is outside the list (size " +
                                std::to_string(items->size()) + ")");
    return (*items)[static_cast<std::size_t>(index)];
  });
  return list;
}

std::shared_ptr<NativeInstance> MakeNativeRecord(std::string className,
                                                 std::vector<std::pair<std::string, NativeValue>> fields) {
  auto record = std::make_shared<NativeInstance>(std::move(className));
  // Adding replaces, so of two fields with the same name the later one wins.
  for (auto& [name, value] : fields) record->AddConstant(name, std::move(value));
  return record;
}

}  // namespace engine
