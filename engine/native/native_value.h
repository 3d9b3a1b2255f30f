#pragma once
// Values that cross the native bridge: the arguments and answers of native calls and callbacks.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace engine {

class NativeInstance;
class NativeProxy;

// A platform parameter bundle: typed entries under text keys, in the order they were first put;
// putting a key again replaces its value in place.
class NativeBundle {
 public:
  using Value = std::variant<bool, std::int32_t, std::int64_t, float, double, std::string>;
  using Entry = std::pair<std::string, Value>;

  void PutBoolean(std::string key, bool value) { Put(std::move(key), value); }
  void PutInt(std::string key, std::int32_t value) { Put(std::move(key), value); }
  void PutLong(std::string key, std::int64_t value) { Put(std::move(key), value); }
  void PutFloat(std::string key, float value) { Put(std::move(key), value); }
  void PutDouble(std::string key, double value) { Put(std::move(key), value); }
  void PutString(std::string key, std::string value) { Put(std::move(key), std::move(value)); }

  // The value under key, or null.
  const Value* Get(std::string_view key) const;
  const std::vector<Entry>& entries() const { return entries_; }
  std::size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  bool operator==(const NativeBundle&) const = default;

 private:
  void Put(std::string key, Value value);
  std::vector<Entry> entries_;
};

enum class NativeKind { Null, Boolean, Int, Long, Float, Double, String, Object, Proxy, Bundle };
// "null", "bool", "int", "long", "float", "double", "string", "object", "proxy", "bundle".
const char* NativeKindName(NativeKind kind);

// One value on the bridge. Integers keep their width (int is 32-bit, long 64-bit), floats theirs.
class NativeValue {
 public:
  using Object = std::shared_ptr<NativeInstance>;
  using Proxy = std::shared_ptr<NativeProxy>;

  NativeValue() = default;
  NativeValue(std::nullptr_t) {}
  NativeValue(bool value) : value_(value) {}
  NativeValue(std::int32_t value) : value_(value) {}
  NativeValue(std::int64_t value) : value_(value) {}
  template <class T>
  requires(std::is_same_v<T, long long> && !std::is_same_v<long long, std::int64_t>) NativeValue(T value)
      : value_(static_cast<std::int64_t>(value)) {}
  NativeValue(float value) : value_(value) {}
  NativeValue(double value) : value_(value) {}
  NativeValue(std::string value) : value_(std::move(value)) {}
  NativeValue(std::string_view value) : value_(std::string(value)) {}
  NativeValue(const char* value) : value_(std::string(value ? value : "")) {}
  NativeValue(Object value) {
    if (value) value_ = std::move(value);
  }
  template <class T>
  requires(std::is_base_of_v<NativeInstance, T> && !std::is_same_v<T, NativeInstance>)
      NativeValue(std::shared_ptr<T> value)
      : NativeValue(Object(std::move(value))) {}
  NativeValue(Proxy value) {
    if (value) value_ = std::move(value);
  }
  NativeValue(NativeBundle value) : value_(std::move(value)) {}

  NativeKind kind() const { return static_cast<NativeKind>(value_.index()); }
  bool IsNull() const { return kind() == NativeKind::Null; }

  // The value when it is of that kind, else null.
  const bool* AsBool() const { return std::get_if<bool>(&value_); }
  const std::int32_t* AsInt() const { return std::get_if<std::int32_t>(&value_); }
  const std::int64_t* AsLong() const { return std::get_if<std::int64_t>(&value_); }
  const float* AsFloat() const { return std::get_if<float>(&value_); }
  const double* AsDouble() const { return std::get_if<double>(&value_); }
  const std::string* AsString() const { return std::get_if<std::string>(&value_); }
  const Object* AsObject() const { return std::get_if<Object>(&value_); }
  const Proxy* AsProxy() const { return std::get_if<Proxy>(&value_); }
  const NativeBundle* AsBundle() const { return std::get_if<NativeBundle>(&value_); }

 private:
  std::variant<std::monostate, bool, std::int32_t, std::int64_t, float, double, std::string, Object, Proxy,
               NativeBundle>
      value_;
};

// The arguments of one call or callback, with typed reads for the side that receives them. A
// read of a missing argument or of another kind throws NativeException naming the class and
// method (set by the bridge before the receiver runs).
class NativeArgs {
 public:
  NativeArgs() = default;
  explicit NativeArgs(std::vector<NativeValue> values) : values_(std::move(values)) {}
  NativeArgs(std::initializer_list<NativeValue> values) : values_(values) {}

  std::size_t size() const { return values_.size(); }
  bool empty() const { return values_.empty(); }
  const NativeValue& operator[](std::size_t i) const { return values_[i]; }
  const std::vector<NativeValue>& values() const { return values_; }
  auto begin() const { return values_.begin(); }
  auto end() const { return values_.end(); }

  // Throws unless there are exactly n (or between min and max) arguments.
  void ExpectCount(std::size_t n) const { ExpectCount(n, n); }
  void ExpectCount(std::size_t min, std::size_t max) const;
  bool Bool(std::size_t i) const;
  std::int32_t Int(std::size_t i) const;
  // An int is widened.
  std::int64_t Long(std::size_t i) const;
  float Float(std::size_t i) const;
  // A float is widened.
  double Double(std::size_t i) const;
  // A null string reads as empty.
  std::string String(std::size_t i) const;
  // May be null.
  NativeValue::Object Object(std::size_t i) const;
  // May be null.
  NativeValue::Proxy Proxy(std::size_t i) const;
  const NativeBundle& Bundle(std::size_t i) const;

  // Names the receiver in error messages; the views must outlive the reads.
  void SetContext(std::string_view className, std::string_view method) {
    className_ = className;
    method_ = method;
  }
  std::string_view className() const { return className_; }
  std::string_view method() const { return method_; }

 private:
  const NativeValue& At(std::size_t i, NativeKind wanted) const;
  [[noreturn]] void Fail(const std::string& problem) const;

  std::vector<NativeValue> values_;
  std::string_view className_;
  std::string_view method_;
};

}  // namespace engine
