#pragma once
// What an output configuration tells the logger: which output class, which severities, which
// categories, and whether it replaces the built-in output.

#include <climits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "framework/logger/category_config.h"
#include "framework/logger/logger_output.h"

namespace Quorvex::Logging {

// An output class: its name and how to create an instance. Two configurations with the same type
// share one output instance.
struct OutputProviderType {
  const char* name = nullptr;
  std::shared_ptr<ILoggerOutput> (*create)() = nullptr;

  template <class T>
  static OutputProviderType Of() {
    return {T::kTypeName, []() -> std::shared_ptr<ILoggerOutput> { return std::make_shared<T>(); }};
  }
  bool operator==(const OutputProviderType& other) const { return create == other.create; }
  explicit operator bool() const { return create != nullptr; }
  // The output type for a configured name ("EngineLogOutput", "ConsoleOutput" or their full
  // names); the engine log output when the name is unknown or empty.
  static OutputProviderType FromName(std::string_view name);
};

class ILoggerOutputConfig {
 public:
  virtual ~ILoggerOutputConfig() = default;
  // Category entries, or null for none.
  virtual const std::vector<CategoryConfig>* Categories() const = 0;
  virtual int TypeFilter() const = 0;
  virtual OutputProviderType OutputType() const = 0;
  virtual bool DisableBuiltInOutput() const = 0;
};

// The built-in configuration: everything to the engine log.
class DefaultOutputConfig : public ILoggerOutputConfig {
 public:
  const std::vector<CategoryConfig>* Categories() const override { return nullptr; }
  int TypeFilter() const override { return INT_MAX; }
  OutputProviderType OutputType() const override;
  bool DisableBuiltInOutput() const override { return false; }
};

// A configuration assembled in code (tests, tools, benchmarks).
class SimpleOutputConfig : public ILoggerOutputConfig {
 public:
  SimpleOutputConfig(OutputProviderType type, int typeFilter, std::vector<CategoryConfig> categories = {},
                     bool disableBuiltInOutput = false)
      : type_(type),
        typeFilter_(typeFilter),
        categories_(std::move(categories)),
        disable_(disableBuiltInOutput) {}
  const std::vector<CategoryConfig>* Categories() const override {
    return categories_.empty() ? nullptr : &categories_;
  }
  int TypeFilter() const override { return typeFilter_; }
  OutputProviderType OutputType() const override { return type_; }
  bool DisableBuiltInOutput() const override { return disable_; }

 private:
  OutputProviderType type_;
  int typeFilter_;
  std::vector<CategoryConfig> categories_;
  bool disable_;
};

}  // namespace Quorvex::Logging
