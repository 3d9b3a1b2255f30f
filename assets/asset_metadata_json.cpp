/*
 * Writes the metadata as JSON from the field list in its record declaration.
 */
#include "assets/asset_metadata.h"

#include "framework/json/json.h"

namespace Quorvex::Assets {

std::string AssetMetadata::ToJson() const { return Serialization::Json::SerializeToString(*this); }

}  // namespace Quorvex::Assets
