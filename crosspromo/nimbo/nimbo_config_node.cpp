#include "crosspromo/nimbo/nimbo_config_node.h"

namespace Quorvex::CrossPromo::Nimbo {

bool NimboConfigNode::UpgradeVersion() {
  if (serviceUrl != kPlainDevelopmentServiceUrl) return false;
  serviceUrl = kDevelopmentServiceUrl;
  return true;
}

}  // namespace Quorvex::CrossPromo::Nimbo
