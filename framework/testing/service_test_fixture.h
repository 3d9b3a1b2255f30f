#pragma once
// A fixture for framework services tested through the service core: a registry of the caller's
// choice (with the fake consent service), a local configuration text, and Start().

#include <string>

#include "engine/testing/engine_test.h"
#include "framework/core/core.h"
#include "framework/core/service_registry.h"
#include "framework/testing/fake_consent_service.h"

namespace Quorvex::Testing {

class ServiceTest : public engine::testing::EngineTest {
 protected:
  ServiceTest();
  ~ServiceTest() override;

  // Initialises the core with `registry`; true on success.
  bool Start(const std::string& extraConfig = "");
  // (Restart() of the engine fixture is a program restart: register the fakes again, then Start.)
  FakeConsentService& consent();

  ServiceRegistry registry;
};

}  // namespace Quorvex::Testing
