/*
 * Reads a remote parameter through the SDK getter its catalogue entry selects, copying the
 * string_view key into a std::string first.
 */
#include "sdk/remote_parameters.h"

#include "sdk/zeph_sdk.h"

namespace Talvex::Zeph::RemoteParameters {

std::string Value(const RemoteParameter& parameter) {
  std::string key(parameter.key);
  return parameter.read == RemoteParameter::Read::WithFallback ? ZephSDK::GetParameter(key)
                                                               : ZephSDK::GetRemoteParameter(key);
}

}  // namespace Talvex::Zeph::RemoteParameters
