/*
 * Merges concurrent status requests into one platform call and keeps the registry of provider
 * factories. A caller adds its completion source to the shared waiter list, and the one that finds
 * no request pending starts it. DeliverStatus or Fail then empties the list and completes
 * everyone.
 */
#include "framework/metadata/advertising_identifier_status_provider.h"

#include <algorithm>

namespace Quorvex::Advertisements {

namespace {
std::mutex gImplementationsMutex;
// A function-local static is built on first use, so registering during static initialization
// works. Callers must hold gImplementationsMutex while using the reference.
std::vector<AdvertisingIdentifierStatusProvider::Implementation>& Registered() {
  static std::vector<AdvertisingIdentifierStatusProvider::Implementation> list;
  return list;
}
}  // namespace

// Held by shared pointer so that a platform listener can keep the request alive after the provider
// is destroyed.
AdvertisingIdentifierStatusProvider::AdvertisingIdentifierStatusProvider()
    : request_(std::make_shared<PendingRequest>()) {}

AdvertisingIdentifierStatusProvider::~AdvertisingIdentifierStatusProvider() = default;

engine::Task<AdvertisingIdentifierStatusPtr>
AdvertisingIdentifierStatusProvider::GetAdvertisingIdentifierStatus() {
  engine::TaskCompletionSource<AdvertisingIdentifierStatusPtr> mine;
  bool start;
  {
    std::lock_guard lock(request_->mutex);
    request_->waiters.push_back(mine);
    // Decided under the same lock that adds the waiter, so of several simultaneous callers exactly
    // one starts the request.
    start = !request_->pending;
    request_->pending = true;
  }
  if (start) {
    try {
      // Called without the lock, because an answer may arrive during this call and DeliverStatus
      // locks the same non-recursive mutex.
      RequestAdvertisingIdentifierStatus();
    } catch (...) {
      // Also fails callers that joined in the meantime and clears the pending mark, so the next
      // call can try again.
      request_->Fail(std::current_exception());
    }
  }
  return mine.GetTask();
}

bool AdvertisingIdentifierStatusProvider::isGettingAdvertisingIdentifierStatus() const {
  std::lock_guard lock(request_->mutex);
  return request_->pending;
}

void AdvertisingIdentifierStatusProvider::PendingRequest::DeliverStatus(
    AdvertisingIdentifierStatusPtr status) {
  std::vector<engine::TaskCompletionSource<AdvertisingIdentifierStatusPtr>> taken;
  {
    // The pending mark goes before the callers resume, so that one asking again starts afresh.
    std::lock_guard lock(mutex);
    pending = false;
    taken.swap(waiters);
  }
  // Completed outside the lock, since a resumed caller may ask again at once and would otherwise
  // block on the mutex.
  for (auto& waiter : taken) waiter.TrySetResult(status);
}

void AdvertisingIdentifierStatusProvider::PendingRequest::Fail(std::exception_ptr error) {
  std::vector<engine::TaskCompletionSource<AdvertisingIdentifierStatusPtr>> taken;
  {
    std::lock_guard lock(mutex);
    pending = false;
    taken.swap(waiters);
  }
  for (auto& waiter : taken) waiter.TrySetException(error);
}

void AdvertisingIdentifierStatusProvider::RegisterImplementation(std::string typeName, Factory create) {
  std::lock_guard lock(gImplementationsMutex);
  auto& list = Registered();
  auto it =
      std::find_if(list.begin(), list.end(), [&](const Implementation& i) { return i.typeName == typeName; });
  // Replacing in place keeps the entry's position, and with it its rank in the order of
  // preference.
  if (it != list.end())
    it->create = std::move(create);
  else
    list.push_back({std::move(typeName), std::move(create)});
}

std::vector<AdvertisingIdentifierStatusProvider::Implementation>
AdvertisingIdentifierStatusProvider::Implementations() {
  std::lock_guard lock(gImplementationsMutex);
  // Returns a copy made under the lock, so callers can run factories without holding it.
  return Registered();
}

}  // namespace Quorvex::Advertisements
