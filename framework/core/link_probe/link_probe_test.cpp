// A service registered only by its macro, in a static library that nothing references, reaches
// the core of a program linked from static libraries.

#include <gtest/gtest.h>

#include "engine/testing/engine_test.h"
#include "framework/core/core.h"
#include "framework/core/link_probe/link_probe.h"
#include "framework/core/service_registry.h"

namespace Quorvex::Testing {
namespace {

class LinkedServiceTest : public engine::testing::EngineTest {
 protected:
  LinkedServiceTest() {
    Core::UseServiceRegistry(nullptr);  // the registry the macros fill
    Core::UseLocalConfigText(R"({"servicesFacade":{"initializeCoreAutomatically":false}})");
  }
};

TEST_F(LinkedServiceTest, TheCoreDiscoversAServiceThatOnlyItsRegistrationMacroNames) {
  ASSERT_NE(ServiceRegistry::Global().FindByName("Quorvex.Testing.LinkProbeService"), nullptr)
      << "the probe library's object was left out of the link";
  int result = -1;
  Core::Initialize([&](bool ok) { result = ok ? 1 : 0; });
  EXPECT_EQ(result, 1);
  auto probe = Core::GetService<ILinkProbe>();
  ASSERT_NE(probe, nullptr);
  EXPECT_TRUE(probe->IsInitialized());
  EXPECT_EQ(probe->Greeting(), "linked whole");
}

}  // namespace
}  // namespace Quorvex::Testing
