/*
 * Keeps integer containers in memory, each backed by a JSON file in the persistent data folder. A
 * container has to be loaded before it can be set or saved; reads of an unloaded one give the
 * default. Changes stay in memory until SaveContainer writes the whole container, and initialising
 * again discards whatever was not saved.
 */
#include "framework/data/data_service.h"

#include "framework/data/data_container.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/app/application.h"
#include "engine/io/atomic_file.h"
#include "framework/core/service_registry.h"
#include "framework/logger/log.h"

namespace Quorvex::Data {

namespace {

// Container keys become file names: nothing that could leave the folder or hide a file.
bool IsFileSafeKey(std::string_view key) {
  // ContainerPath joins the key into a path unchecked, so LoadContainer relies on this test to
  // refuse dots, slashes and overlong names.
  if (key.empty() || key.size() > 64) return false;
  for (char c : key)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_'))
      return false;
  return true;
}

}  // namespace

std::string LocalDataService::ContainerPath(const std::string& containerKey) {
  return (std::filesystem::path(engine::Application::persistentDataPath()) / "data" /
          (containerKey + ".json"))
      .string();
}

void LocalDataService::InitializeService() {
  containers_.clear();
  LoadContainer(kDefaultContainerKey);
}

bool LocalDataService::IsContainerInitialized(const std::string& containerKey) const {
  return containers_.find(containerKey) != containers_.end();
}

bool LocalDataService::LoadContainer(const std::string& containerKey) {
  if (!IsFileSafeKey(containerKey)) {
    Log::ErrorFormat("Data container key '{0}' cannot name a file: use letters, digits, '-' and '_'.",
                     containerKey);
    return false;
  }
  // Loading twice keeps the values in memory, unsaved ones included, and doesn't raise the event
  // again.
  if (IsContainerInitialized(containerKey)) return true;
  const std::string path = ContainerPath(containerKey);
  std::map<std::string, int> values;
  std::ifstream in(path, std::ios::binary);
  // A file that can't be opened, as on a first run, is no error: the container starts empty.
  if (in) {
    std::stringstream text;
    text << in.rdbuf();
    std::vector<std::string> problems;
    if (auto parsed = ParseContainer(text.str(), &problems)) {
      values = std::move(*parsed);
      for (const auto& problem : problems)
        Log::WarningFormat("Data container {0}: {1}; left out.", path, problem);
    } else {
      // Closed first, so that this stream no longer holds the file when KeepDamagedFile deals with
      // it.
      in.close();
      std::string error;
      auto kept = engine::io::KeepDamagedFile(path, &error);
      Log::ErrorFormat("Data container {0} is not a JSON object of integers; kept as {1}, starting empty.",
                       path, kept ? *kept : "(not kept: " + error + ")");
    }
  }
  // Stored before the event is raised, so a handler already sees the container as initialised and
  // can read it.
  containers_[containerKey] = std::move(values);
  ContainerInitialized.Raise(containerKey);
  return true;
}

int LocalDataService::GetInt(const std::string& containerKey, const std::string& key, int defaultValue) {
  auto container = containers_.find(containerKey);
  if (container == containers_.end()) return defaultValue;
  auto value = container->second.find(key);
  return value == container->second.end() ? defaultValue : value->second;
}

void LocalDataService::SetInt(const std::string& containerKey, const std::string& key, int value) {
  auto container = containers_.find(containerKey);
  if (container == containers_.end()) {
    Log::ErrorFormat("Data container '{0}' is not loaded; '{1}' was not set.", containerKey, key);
    return;
  }
  container->second[key] = value;
}

void LocalDataService::SaveContainer(const std::string& containerKey, std::function<void(bool)> done) {
  bool ok = false;
  if (auto container = containers_.find(containerKey); container != containers_.end()) {
    const std::string path = ContainerPath(containerKey);
    std::error_code ec;
    // The error code is not examined, because a folder that could not be made shows up as a failed
    // write just below.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    std::string error;
    ok = engine::io::WriteFileAtomically(path, FormatContainer(container->second), &error);
    if (!ok) Log::ErrorFormat("Data container {0} was not saved: {1}", path, error);
  } else {
    Log::ErrorFormat("Data container '{0}' is not loaded; nothing to save.", containerKey);
  }
  // Runs before SaveContainer returns, and also gets false when the container was never loaded.
  if (done) done(ok);
}

void RegisterDataService(ServiceRegistry& registry) {
  // No default type is given, so without a configured name there is no data service.
  // LocalDataService is then not collected by itself either, as its interface has a type key.
  registry.RegisterInterface<IDataService>(IDataService::kTypeName).TypeKey(IDataService::kTypeKey);
  registry.RegisterClass<LocalDataService, IDataService>(LocalDataService::kTypeName);
}

}  // namespace Quorvex::Data
