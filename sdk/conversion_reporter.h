#pragma once
// The conversion reporter: the ad networks' conversion value (an install's worth, from its
// lifetime ad revenue). The start-up makes one, the mid-core variant when "Zeph_MidCore" says
// so; each registers itself as ConversionReporter::Instance. On this platform both stay disabled
// and report nothing.

#include "engine/core/behaviour.h"

namespace Talvex::Zeph {

class ConversionReporter : public engine::Behaviour {
 public:
  // The registered reporter, or null.
  static ConversionReporter* Instance;

  ConversionReporter();
  ~ConversionReporter() override;

  // Hands over the install's lifetime ad revenue (US dollars); ignored while disabled.
  virtual void UpdateConversionValue(float lifetimeRevenue);
  bool isEnabled() const { return false; }
};

class MidCoreConversionReporter : public ConversionReporter {
 public:
  void UpdateConversionValue(float lifetimeRevenue) override;
};

}  // namespace Talvex::Zeph
