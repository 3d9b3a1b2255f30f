/*
 * Upgrades the stored development address and decides which server address applies.
 */
#include "crosspromo/nimbo/nimbo_config_node.h"

namespace Quorvex::CrossPromo::Nimbo {

bool NimboConfigNode::UpgradeVersion() {
  if (serviceUrl != kPlainDevelopmentServiceUrl) return false;
  serviceUrl = kDevelopmentServiceUrl;
  return true;
}

namespace {
// A function-local static is built on first use, whatever the start-up order.
std::optional<std::string>& Override() {
  static std::optional<std::string> value;
  return value;
}
}  // namespace

void OverrideServiceUrl(std::optional<std::string> serviceUrl) { Override() = std::move(serviceUrl); }
const std::optional<std::string>& ServiceUrlOverride() { return Override(); }
// An override holding an empty text still wins; only an absent one falls back.
std::string EffectiveServiceUrl(const NimboConfigNode& node) { return Override().value_or(node.serviceUrl); }

}  // namespace Quorvex::CrossPromo::Nimbo
