#pragma once
// The ad network's interfaces on the device's screen: the names of their elements (tests press
// them as a player would) and the class under which the outside SDKs' stand-ins log their calls.

namespace device::detail::ad_network {

inline constexpr const char* kMediationClass = "MediationSdk";
inline constexpr const char* kAttributionClass = "AttributionSdk";

// A full-screen ad: a modal layer with the ad's face, a countdown and a close button.
inline constexpr const char* kFullScreenLayer = "FullScreenAd";
inline constexpr const char* kCountdown = "FullScreenAdCountdown";
inline constexpr const char* kCloseButton = "FullScreenAdCloseButton";
// The banner: a strip at the bottom of the screen that can be clicked.
inline constexpr const char* kBannerLayer = "BannerAd";
inline constexpr const char* kBannerButton = "BannerAdButton";

// What the ad network reports about its ads.
inline constexpr const char* kNetworkName = "StandInNetwork";

}  // namespace device::detail::ad_network
