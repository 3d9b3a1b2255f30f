#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "framework/consent/consent_state.h"

namespace Quorvex::Privacy {

// What asking for consents gave: the new states on success, or an error text. Immutable.
class ConsentViewResult {
 public:
  explicit ConsentViewResult(std::vector<ConsentState> states) : states_(std::move(states)) {}
  explicit ConsentViewResult(std::string error) : error_(std::move(error)) {}

  // Empty on success.
  const std::string& Error() const { return error_; }
  bool HasError() const { return !error_.empty(); }
  // Present on success, absent on error.
  const std::optional<std::vector<ConsentState>>& ConsentsStates() const { return states_; }

 private:
  std::string error_;
  std::optional<std::vector<ConsentState>> states_;
};

}  // namespace Quorvex::Privacy
