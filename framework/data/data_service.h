#pragma once
// IDataService: named containers of small persistent values (integers by key), loaded once and
// saved on request. LocalDataService keeps each container as a JSON object in
// <data>/data/<container>.json. Chosen by "servicesFacade/servicesConfig/dataServiceType"
// ("Quorvex.Data.LocalDataService"); there is none when that is empty.

#include <functional>
#include <map>
#include <string>

#include "engine/event/event.h"
#include "framework/core/core_service.h"

namespace Quorvex {
class ServiceRegistry;
}

namespace Quorvex::Data {

class IDataService : public virtual ICoreService {
 public:
  static constexpr const char* kTypeName = "Quorvex.Data.IDataService";
  static constexpr const char* kTypeKey = "servicesFacade/servicesConfig/dataServiceType";

  // The container of the program's own values; empty when none is configured.
  virtual std::string DefaultLocalContainerKey() const = 0;
  virtual bool IsContainerInitialized(const std::string& containerKey) const = 0;
  // Raised on the main thread with a container's key once it has been loaded.
  engine::Event<std::string> ContainerInitialized;

  // The value under `key`, or defaultValue when the container has none (or is not loaded).
  virtual int GetInt(const std::string& containerKey, const std::string& key, int defaultValue) = 0;
  // Sets a value in memory; SaveContainer writes it.
  virtual void SetInt(const std::string& containerKey, const std::string& key, int value) = 0;
  // Writes the container; `done` gets whether it reached the disk (main thread).
  virtual void SaveContainer(const std::string& containerKey, std::function<void(bool)> done) = 0;
};

class LocalDataService : public CoreService, public IDataService {
 public:
  static constexpr const char* kTypeName = "Quorvex.Data.LocalDataService";
  static constexpr const char* kDefaultContainerKey = "local";

  std::string DefaultLocalContainerKey() const override { return kDefaultContainerKey; }
  bool IsContainerInitialized(const std::string& containerKey) const override;
  int GetInt(const std::string& containerKey, const std::string& key, int defaultValue) override;
  void SetInt(const std::string& containerKey, const std::string& key, int value) override;
  void SaveContainer(const std::string& containerKey, std::function<void(bool)> done) override;

  // Loads another container (the default one is loaded at initialisation). A key that cannot
  // name a file (anything but letters, digits, '-' and '_') is refused with an error.
  bool LoadContainer(const std::string& containerKey);
  // <data>/data/<container>.json
  static std::string ContainerPath(const std::string& containerKey);

 protected:
  void InitializeService() override;
  void DeinitializeService() override { containers_.clear(); }

 private:
  std::map<std::string, std::map<std::string, int>, std::less<>> containers_;
};

void RegisterDataService(ServiceRegistry& registry);

}  // namespace Quorvex::Data
