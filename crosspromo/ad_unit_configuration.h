/*
 * Holds the settings of the ad units as JSON records: a base with the fields shared by the units
 * and one derived type for each unit. AdUnitControllerBase keeps them through a pointer to the
 * base.
 */
#pragma once

#include <string>

#include "framework/json/json_record.h"

namespace Quorvex::CrossPromo {

enum class EmbeddedSquareBehaviourOnClick : int { DoNothing = 0, ShowNextVideo = 1, Hide = 2 };

// A unit's settings in the "CrossPromo" node.
struct AdUnitConfiguration {
  virtual ~AdUnitConfiguration() = default;
  std::string defaultPlacementIdentifier = "default";
  // Queue elements whose files are fetched ahead of a request.
  int adsDownloadedInAdvance = 1;

  QUORVEX_JSON_RECORD(AdUnitConfiguration,
                      Field("defaultPlacementIdentifier", &AdUnitConfiguration::defaultPlacementIdentifier),
                      Field("adsDownloadedInAdvance", &AdUnitConfiguration::adsDownloadedInAdvance))
};

struct EmbeddedSquareAdUnitConfiguration : AdUnitConfiguration {
  // The field belongs to the base, so its default is changed in the constructor body, which runs
  // after the base has set it to 1. Declaring it again here would hide the base's field, and the
  // controller reads that one.
  EmbeddedSquareAdUnitConfiguration() { adsDownloadedInAdvance = 2; }
  EmbeddedSquareBehaviourOnClick behaviourOnClick = EmbeddedSquareBehaviourOnClick::ShowNextVideo;

  QUORVEX_JSON_DERIVED_RECORD(EmbeddedSquareAdUnitConfiguration, AdUnitConfiguration,
                              Field("behaviourOnClick", &EmbeddedSquareAdUnitConfiguration::behaviourOnClick))
};

// This and the next two types add no fields and keep the base's defaults: placement "default" and
// one element ahead.
struct BannerAdUnitConfiguration : AdUnitConfiguration {
  QUORVEX_JSON_DERIVED_RECORD(BannerAdUnitConfiguration, AdUnitConfiguration)
};
struct InterstitialConfiguration : AdUnitConfiguration {
  QUORVEX_JSON_DERIVED_RECORD(InterstitialConfiguration, AdUnitConfiguration)
};
struct RewardedConfiguration : AdUnitConfiguration {
  QUORVEX_JSON_DERIVED_RECORD(RewardedConfiguration, AdUnitConfiguration)
};

}  // namespace Quorvex::CrossPromo
