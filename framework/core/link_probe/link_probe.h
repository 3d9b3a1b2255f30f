#pragma once
// A service contract for the linking test. Header only: the test program names the contract, and
// nothing but the registration macro names the service behind it (link_probe_service.cpp).

#include <string>

#include "framework/core/core_service.h"

namespace Quorvex::Testing {

class ILinkProbe : public virtual ICoreService {
 public:
  virtual std::string Greeting() const = 0;
};

}  // namespace Quorvex::Testing
