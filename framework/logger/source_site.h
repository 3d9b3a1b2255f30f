#pragma once
// Where a log call was written. std::source_location where the standard library has it; clang 14
// with libstdc++ 12 (the fuzz build) lacks it, and gets the compiler built-ins instead.

#include <version>

#if defined(__cpp_lib_source_location)
#include <source_location>
namespace Quorvex::Logging {
using SourceSite = std::source_location;
}
#else
namespace Quorvex::Logging {
struct SourceSite {
  static constexpr SourceSite current(const char* function = __builtin_FUNCTION(),
                                      const char* file = __builtin_FILE(),
                                      unsigned line = __builtin_LINE()) noexcept {
    SourceSite site;
    site.function_ = function;
    site.file_ = file;
    site.line_ = line;
    return site;
  }
  constexpr const char* function_name() const noexcept { return function_; }
  constexpr const char* file_name() const noexcept { return file_; }
  constexpr unsigned line() const noexcept { return line_; }

 private:
  const char* function_ = "";
  const char* file_ = "";
  unsigned line_ = 0;
};
}  // namespace Quorvex::Logging
#endif
