/*
 * Turns remote text into numbers and ties a mechanism's callbacks to the events of the remote
 * configuration and of a cross-promotion ad. Both parsers go through one template built on
 * std::from_chars, which ignores the locale. RemoteConfigHook remembers its service weakly and can
 * detach by itself, while CrossPromoAdHook stores only subscriptions, so its caller passes the
 * same ad to Attach and Detach.
 */
#include "sdk/mechanisms/mechanism_support.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <string_view>

#include "crosspromo/i_ad.h"
#include "framework/bridges/firebase_remote_config_service.h"
#include "sdk/mechanisms/mechanism_environment.h"

namespace Talvex::Zeph {

namespace {

std::string_view Trimmed(const std::string& text) {
  std::string_view view(text);
  while (!view.empty() && std::isspace(static_cast<unsigned char>(view.front()))) view.remove_prefix(1);
  while (!view.empty() && std::isspace(static_cast<unsigned char>(view.back()))) view.remove_suffix(1);
  // std::from_chars rejects a leading plus, so one is dropped: "+7" becomes "7". In "+-7" it
  // stays, which makes the parse fail instead of yielding -7.
  if (view.size() > 1 && view.front() == '+' && view[1] != '-' && view[1] != '+') view.remove_prefix(1);
  return view;
}

template <class T>
std::optional<T> Parse(const std::string& text, std::string* error, const char* kind) {
  const std::string_view view = Trimmed(text);
  T value{};
  const auto [end, ec] = std::from_chars(view.data(), view.data() + view.size(), value);
  // The end check rejects a partly read text: "12a" parses as 12 but stops at the 'a'. For an
  // Int32, "3000000000" gives the out-of-range message.
  if (view.empty() || ec != std::errc() || end != view.data() + view.size()) {
    if (error) {
      *error = ec == std::errc::result_out_of_range
                   ? "Value was either too large or too small for " + std::string(kind) + "."
                   : "Input string was not in a correct format.";
    }
    return std::nullopt;
  }
  return value;
}

}  // namespace

std::optional<std::int32_t> ParseInt32(const std::string& text, std::string* error) {
  return Parse<std::int32_t>(text, error, "an Int32");
}

std::optional<float> ParseFloat(const std::string& text, std::string* error) {
  std::optional<float> value = Parse<float>(text, error, "a Single");
  // std::from_chars accepts "inf" and "nan", so they have to be turned away here.
  if (value && !std::isfinite(*value)) {
    if (error) *error = "Input string was not in a correct format.";
    return std::nullopt;
  }
  return value;
}

void RemoteConfigHook::Attach(std::function<void()> apply) {
  Detach();
  auto service = MechanismEnvironment::Current().RemoteConfigService();
  if (!service) return;
  // A load that finished earlier is applied here, while apply is still intact; the next statement
  // moves it into the handler.
  if (service->IsRemoteConfigLoaded()) apply();
  subscription_ =
      service->RemoteConfigLoadingSucceeded
          .Subscribe([apply = std::move(apply)](
                         const Quorvex::Firebase::IFirebaseRemoteConfigService::Dictionary&) { apply(); })
          .id;
  service_ = service;
}

void RemoteConfigHook::Detach() {
  if (auto service = service_.lock()) service->RemoteConfigLoadingSucceeded.Unsubscribe({subscription_});
  service_.reset();
  subscription_ = 0;
}

// Overwrites the stored subscriptions without removing old ones, so the previous ad has to be
// detached first; RewardedMechanism does that in DestroyCpRewarded.
void CrossPromoAdHook::Attach(Quorvex::CrossPromo::IAd& ad, std::function<void()> clicked,
                              std::function<void()> shown, std::function<void()> hidden,
                              std::function<void()> showFailed) {
  clicked_ = ad.Clicked.Subscribe(std::move(clicked));
  shown_ = ad.Shown.Subscribe(std::move(shown));
  hidden_ = ad.Hidden.Subscribe(std::move(hidden));
  showFailed_ = ad.ShowFailed.Subscribe(std::move(showFailed));
}

void CrossPromoAdHook::Detach(Quorvex::CrossPromo::IAd& ad) {
  ad.Clicked.Unsubscribe(clicked_);
  ad.Shown.Unsubscribe(shown_);
  ad.Hidden.Unsubscribe(hidden_);
  ad.ShowFailed.Unsubscribe(showFailed_);
}

}  // namespace Talvex::Zeph
