#pragma once

// `wendlow promo-server --port P --dir D [--record FILE] [--status-script 500,500,200]`: the
// reference cross-promotion server in the foreground until interrupted.

namespace CLI {
class App;
}

namespace app {

// Adds `promo-server` to cli; running it puts its exit code in exitCode.
void AddPromoServerCommand(CLI::App& cli, int& exitCode);

}  // namespace app
