// The only thing in its library: a service and its contract, registered by the macros and named by
// no other object file. A plain static link would leave this object out, and the registrations
// with it; the library is linked whole.

#include "framework/core/link_probe/link_probe.h"
#include "framework/core/service_registry.h"

namespace Quorvex::Testing {
namespace {

class LinkProbeService final : public CoreService, public ILinkProbe {
 public:
  std::string Greeting() const override { return "linked whole"; }

 protected:
  void InitializeService() override {}
};

}  // namespace

QUORVEX_SERVICE_INTERFACE(ILinkProbe, "Quorvex.Testing.ILinkProbe");
QUORVEX_SERVICE(LinkProbeService, "Quorvex.Testing.LinkProbeService", (ILinkProbe));

}  // namespace Quorvex::Testing
