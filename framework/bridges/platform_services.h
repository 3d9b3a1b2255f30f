#pragma once
// The framework services that reach the phone, registered with the framework's own services: the
// consent contract they read, application metadata and the advertising identifier, and the
// device bridges (analytics, crash reports, remote configuration).

namespace Quorvex {
class ServiceRegistry;

void RegisterPlatformServices(ServiceRegistry& registry);

}  // namespace Quorvex
