// Fuzz target for the service core's configuration loading: an input is a configuration document,
// optionally followed by a NUL byte and a stored remote patch made for it. Core::Load reads both
// (and, when the document asks for it, starts the framework's own services); nothing the
// documents hold may crash it or escape it as an exception.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/runtime.h"
#include "engine/io/text_file.h"
#include "engine/settings/stored_settings.h"
#include "framework/core/core.h"
#include "framework/logger/logger_configurator.h"
#include "framework/utility/cryptography_utility.h"

namespace {

engine::Runtime& FuzzRuntime() {
  static std::unique_ptr<engine::Runtime> runtime = [] {
    auto dir = std::filesystem::temp_directory_path() / ("wendlow-fuzz-config-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    engine::RuntimeOptions options;
    options.dataDir = dir.string();
    options.logToConsole = false;
    options.logToFile = false;
    return std::make_unique<engine::Runtime>(options);
  }();
  return *runtime;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace Quorvex;
  engine::Runtime& runtime = FuzzRuntime();
  std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t split = input.find('\0');
  std::string config(input.substr(0, split));
  const std::string patchPath =
      (std::filesystem::path(runtime.options().dataDir) / "lastPatch.json").string();
  if (split != std::string_view::npos) {
    std::ofstream(patchPath, std::ios::binary) << input.substr(split + 1);
    std::string asRead = config;
    engine::io::DropByteOrderMark(asRead);
    engine::StoredSettings::SetString("Core_PatchedConfigHash", Utility::CryptographyUtility::MD5(asRead));
  }

  Core::Reset();
  Core::UseLocalConfigText(config);
  Core::Load();
  // What the services read from it.
  Core::Config().GetConfigNode<ServicesFacadeConfigNode>();
  Core::Config().GetConfigNode<DiagnosticsConfig>();
  Core::Config().GetConfigNode<Logging::LoggerConfiguratorConfigNode>();
  if (Core::IsInitialized()) Core::ShutDown(true);
  Core::Reset();
  runtime.Frame();  // deferred destruction of the host object, stored settings
  std::error_code ignored;
  std::filesystem::remove(patchPath, ignored);
  return 0;
}
