#pragma once

// The fixed texts of the game's ad requests. "Interstitial" is the placement every interstitial
// request passes to the SDK.
struct AdConstants {
  static constexpr const char* Interstitial = "Interstitial";
  static constexpr const char* FakeUnlock = "FakeUnlock";
  static constexpr const char* Multiplier = "Multiplier";
};
