/*
 * Runs the service core against a registry and configuration owned by the test, and detaches both
 * at the end. Start has to succeed before consent() is used.
 */
#include "framework/testing/service_test_fixture.h"

namespace Quorvex::Testing {

ServiceTest::ServiceTest() {
  RegisterFakeConsentService(registry);
  FakeConsentService::ForgetStartStatuses();
}

ServiceTest::~ServiceTest() {
  // Reset comes first, while the registry member the core points to still exists.
  Core::Reset();
  Core::UseServiceRegistry(nullptr);
  Core::UseLocalConfigText(std::nullopt);
}

bool ServiceTest::Start(const std::string& extraConfig) {
  Core::UseServiceRegistry(&registry);
  Core::UseLocalConfigText(R"({"servicesFacade":{"initializeCoreAutomatically":false},)"
                           R"("diagnostics":{"throwExceptions":"true"})" +
                           (extraConfig.empty() ? std::string() : "," + extraConfig) + "}");
  // Stays -1, so Start gives false, if no callback came before Initialize returned.
  int result = -1;
  Core::Initialize([&](bool ok) { result = ok ? 1 : 0; });
  return result == 1;
}

FakeConsentService& ServiceTest::consent() { return *Core::GetService<FakeConsentService>(); }

}  // namespace Quorvex::Testing
