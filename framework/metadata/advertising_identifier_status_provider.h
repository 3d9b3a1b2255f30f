#pragma once
// AdvertisingIdentifierStatusProvider: asks the platform for the advertising identifier, one
// request at a time. Callers that ask while a request is out wait for its answer; callers after
// the answer start a new request. Platform subclasses implement the request and deliver the
// answer (from any thread). Implementations are registered by name; the advertisements service
// makes the first one registered.

#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/task/task.h"
#include "framework/metadata/advertising_identifier_status.h"

namespace Quorvex::Advertisements {

class AdvertisingIdentifierStatusProvider {
 public:
  using Factory = std::function<std::unique_ptr<AdvertisingIdentifierStatusProvider>()>;
  struct Implementation {
    std::string typeName;
    Factory create;
  };

  AdvertisingIdentifierStatusProvider();
  virtual ~AdvertisingIdentifierStatusProvider();

  // The device's status; each caller gets its own task, all of one request complete together.
  // A request that cannot be made fails the tasks with its exception.
  engine::Task<AdvertisingIdentifierStatusPtr> GetAdvertisingIdentifierStatus();
  bool isGettingAdvertisingIdentifierStatus() const;

  // Registers a non-abstract subclass (replacing one of the same name); registration order is
  // the order of preference.
  static void RegisterImplementation(std::string typeName, Factory create);
  static std::vector<Implementation> Implementations();

 protected:
  // Starts the platform request; its answer comes through DeliverStatus.
  virtual void RequestAdvertisingIdentifierStatus() = 0;

  // The callers waiting for one request. Shared with platform listeners, which may outlive the
  // provider and answer from any thread.
  class PendingRequest {
   public:
    // Completes every waiting caller and ends the request. Any thread; later calls do nothing.
    void DeliverStatus(AdvertisingIdentifierStatusPtr status);
    void Fail(std::exception_ptr error);

   private:
    friend class AdvertisingIdentifierStatusProvider;
    std::mutex mutex;
    bool pending = false;
    std::vector<engine::TaskCompletionSource<AdvertisingIdentifierStatusPtr>> waiters;
  };
  const std::shared_ptr<PendingRequest>& request() const { return request_; }

 private:
  std::shared_ptr<PendingRequest> request_;
};

}  // namespace Quorvex::Advertisements
