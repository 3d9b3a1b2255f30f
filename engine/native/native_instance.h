#pragma once
// The native side of the bridge: what device/ (or a test's fake) implements. A native class is a
// NativeInstance whose methods are the class's static methods and whose fields its static
// fields; the objects its methods hand out are NativeInstances too. Methods and fields are found
// by name. Set them up before the instance is handed out; calls may then come from any thread,
// so a method that keeps state guards it.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/native/native_value.h"

namespace engine {

class NativeInstance {
 public:
  using Method = std::function<NativeValue(const NativeArgs&)>;
  using Field = std::function<NativeValue()>;

  explicit NativeInstance(std::string className) : className_(std::move(className)) {}
  virtual ~NativeInstance() = default;
  NativeInstance(const NativeInstance&) = delete;
  NativeInstance& operator=(const NativeInstance&) = delete;

  const std::string& className() const { return className_; }

  // Adds (or replaces) the method `name`. The constructor of a class is the method "<init>".
  NativeInstance& AddMethod(std::string name, Method method);
  // Adds (or replaces) a field read through `read`, or holding a constant.
  NativeInstance& AddField(std::string name, Field read);
  NativeInstance& AddConstant(std::string name, NativeValue value);

  bool HasMethod(std::string_view name) const { return methods_.find(name) != methods_.end(); }
  // Runs a method; throws NativeException when there is none of that name (or from the method).
  NativeValue Invoke(std::string_view method, const NativeArgs& args) const;
  // Reads a field; throws NativeException when there is none of that name.
  NativeValue GetField(std::string_view name) const;

 private:
  struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  std::string className_;
  std::unordered_map<std::string, Method, Hash, std::equal_to<>> methods_;
  std::unordered_map<std::string, Field, Hash, std::equal_to<>> fields_;
};

// The constructor name of a native class.
inline constexpr std::string_view kNativeConstructor = "<init>";

// A native list answering "size" (int) and "get"(int index); an index outside it fails.
std::shared_ptr<NativeInstance> MakeNativeList(std::vector<NativeValue> elements,
                                               std::string className = "java.util.ArrayList");
// A native object with read-only fields (an entry of a list, a small record).
std::shared_ptr<NativeInstance> MakeNativeRecord(std::string className,
                                                 std::vector<std::pair<std::string, NativeValue>> fields);

}  // namespace engine
