#pragma once
// IConsentView: shows a question about some consent types and answers with their new states.
// Views are named in the "consent" configuration by type name and made afresh for each question.

#include <vector>

#include "engine/task/task.h"
#include "framework/consent/consent_state.h"
#include "framework/consent/consent_type.h"
#include "framework/consent/consent_view_result.h"

namespace Quorvex::Privacy {

class IConsentView {
 public:
  virtual ~IConsentView() = default;
  // The mask the view can answer.
  virtual ConsentType SupportedConsentTypes() const = 0;
  // Given the current state of every single type its configuration covers, the new states (or
  // an error).
  virtual engine::Task<ConsentViewResult> Show(std::vector<ConsentState> consentsStates) = 0;
};

}  // namespace Quorvex::Privacy
