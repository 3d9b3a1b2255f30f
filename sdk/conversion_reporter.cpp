#include "sdk/conversion_reporter.h"

#include "engine/core/static_reset.h"

namespace Talvex::Zeph {

ConversionReporter* ConversionReporter::Instance = nullptr;

namespace {
engine::StaticReset resetReporter([] { ConversionReporter::Instance = nullptr; });
}

ConversionReporter::ConversionReporter() { Instance = this; }

ConversionReporter::~ConversionReporter() {
  if (Instance == this) Instance = nullptr;
}

// The platform has no conversion-value channel (it belongs to the other store's attribution
// framework), so the reporter takes the value and sends nothing.
void ConversionReporter::UpdateConversionValue(float) {}

void MidCoreConversionReporter::UpdateConversionValue(float) {}

}  // namespace Talvex::Zeph
