#pragma once

// Pieces the interstitial, rewarded and banner mechanisms share: parsing the remote numbers,
// following the remote configuration's successful loads, and the subscriptions to a held
// cross-promotion ad.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/event/event.h"

namespace Quorvex::CrossPromo {
class IAd;
}
namespace Quorvex::Firebase {
class IFirebaseRemoteConfigService;
}

namespace Talvex::Zeph {

// A 32-bit integer written in full (surrounding blanks and a leading sign allowed); nullopt
// otherwise. The message of the failure goes to `error` when given.
std::optional<std::int32_t> ParseInt32(const std::string& text, std::string* error = nullptr);
// A finite 32-bit float written in full, with the same rules.
std::optional<float> ParseFloat(const std::string& text, std::string* error = nullptr);

// Applies a mechanism's parameters now when the remote configuration is loaded and after every
// later successful load; lets go of the service when destroyed.
class RemoteConfigHook {
 public:
  RemoteConfigHook() = default;
  RemoteConfigHook(const RemoteConfigHook&) = delete;
  RemoteConfigHook& operator=(const RemoteConfigHook&) = delete;
  ~RemoteConfigHook() { Detach(); }

  void Attach(std::function<void()> apply);
  void Detach();

 private:
  std::weak_ptr<Quorvex::Firebase::IFirebaseRemoteConfigService> service_;
  std::uint64_t subscription_ = 0;
};

// The four subscriptions a mechanism holds on its cross-promotion ad, removed together.
class CrossPromoAdHook {
 public:
  CrossPromoAdHook() = default;
  CrossPromoAdHook(const CrossPromoAdHook&) = delete;
  CrossPromoAdHook& operator=(const CrossPromoAdHook&) = delete;

  void Attach(Quorvex::CrossPromo::IAd& ad, std::function<void()> clicked, std::function<void()> shown,
              std::function<void()> hidden, std::function<void()> showFailed);
  void Detach(Quorvex::CrossPromo::IAd& ad);

 private:
  engine::Event<>::Subscription clicked_, shown_, hidden_, showFailed_;
};

// Wraps a member call so that it does nothing once its owner is gone: the provider and the ads
// outlive a mechanism only at the end of a run, but their events may still fire then.
class AliveToken {
 public:
  template <class Fn>
  auto Guard(Fn fn) const {
    return [weak = std::weak_ptr<int>(token_), fn = std::move(fn)](auto&&... args) {
      if (!weak.expired()) fn(std::forward<decltype(args)>(args)...);
    };
  }

 private:
  std::shared_ptr<int> token_ = std::make_shared<int>(0);
};

}  // namespace Talvex::Zeph
