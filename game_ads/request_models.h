#pragma once

// The models an ad request carries: what is asked for, and what the result grants.

#include <cstdint>
#include <string>

enum class RewardedAdGainType : std::int32_t { Null = 0, LevelEnd = 1, OnlyReward = 2, FakeUnlock = 3 };

enum class CustomizationType : std::int32_t { Shoe = 0, Wing = 1, Dress = 2 };

// An interstitial (or a plain soft-currency) request.
struct CommonAdResponse {
  std::string placement;
  std::int32_t RewardAmount = 0;
  RewardedAdGainType GainType = RewardedAdGainType::Null;
  bool isSuccess = false;
};

// A rewarded video that grants money or a level; type is "Bonus", "Bus" or "Ticket".
struct MultiplyRewardAdResponse {
  std::int32_t multiplier = 0;
  std::string placement;
  std::string type;
};

// A rewarded video that unlocks a customisation. The game builds none.
struct FakeUnlockRewardAdResponse {
  CustomizationType customizationType = CustomizationType::Shoe;
  std::string placement;
};
