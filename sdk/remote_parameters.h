#pragma once
// The remote parameters the SDK reads, with the way each is read and its value when absent.
// A parameter read "with fallback" goes through ZephSDK::GetParameter (the remote value, else the
// configuration property list's); one read "remote only" through ZephSDK::GetRemoteParameter.
// Each is read at the moment of use, except the two cross-promotion intervals, which the
// mechanisms apply when they start and again on every successful remote load.

#include <string>
#include <string_view>

namespace Talvex::Zeph {

struct RemoteParameter {
  enum class Read { WithFallback, RemoteOnly };
  std::string_view key;
  Read read;
  // What an absent or empty value means.
  std::string_view whenAbsent;
};

namespace RemoteParameters {

// Every N-th interstitial is cross-promotion (32-bit integer; below 0 off, 0 replacement only).
inline constexpr RemoteParameter NimboInterstitialInterval{
    "NimboInterstitialInterval", RemoteParameter::Read::WithFallback, "unchanged, -1 at start"};
// The same for rewarded videos.
inline constexpr RemoteParameter NimboRewardedInterval{
    "NimboRewardedInterval", RemoteParameter::Read::WithFallback, "unchanged, -1 at start"};
// Every N-th banner turn is cross-promotion (32-bit integer).
inline constexpr RemoteParameter NimboBannerInterval{"NimboBannerInterval", RemoteParameter::Read::RemoteOnly,
                                                     "0 (mediation only)"};
// Seconds between banner refreshes (32-bit float).
inline constexpr RemoteParameter BannerRefreshTime{"BannerRefreshTime", RemoteParameter::Read::RemoteOnly,
                                                   "20"};
// Upper-cased "FALSE" disables the review-mode advertising-identifier prompt.
inline constexpr RemoteParameter ShowIdfaPopup{"ZephSDK_SHOW_IDFA_POPUP", RemoteParameter::Read::WithFallback,
                                               "prompt enabled"};
// Exactly "TRUE" creates the tester overlay after a successful remote load.
inline constexpr RemoteParameter TesterGuiOn{"TESTER_GUI_ON", RemoteParameter::Read::WithFallback, "off"};
// Exactly "TRUE" stops handing paid impressions to the impression tracker.
inline constexpr RemoteParameter DisableSendingImpressionData{"ZephSDK_DISABLE_SENDING_IMPRESSION_DATA_IS",
                                                              RemoteParameter::Read::WithFallback,
                                                              "impressions handed over"};

// The values the mechanisms start with and fall back to.
inline constexpr int kStartInterval = -1;
inline constexpr int kDefaultBannerInterval = 0;
inline constexpr float kDefaultBannerRefreshSeconds = 20.0f;

inline constexpr RemoteParameter kCatalogue[] = {
    NimboInterstitialInterval,   NimboRewardedInterval, NimboBannerInterval,
    BannerRefreshTime,           ShowIdfaPopup,         TesterGuiOn,
    DisableSendingImpressionData};

// The parameter's current value, read the way the catalogue says (empty when absent).
std::string Value(const RemoteParameter& parameter);

}  // namespace RemoteParameters
}  // namespace Talvex::Zeph
