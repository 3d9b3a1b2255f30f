#pragma once

#include <string>

namespace CLI {
class App;
}

namespace app {

// Adds `consent show` and `consent reset` to cli; running one puts its exit code in exitCode.
void AddConsentCommand(CLI::App& cli, int& exitCode);

// `wendlow consent show`: the five stored consent statuses by name, one per line
// ("Analytics: Granted"), from the data folder's stored settings. 1 when they cannot be read.
int RunConsentShow(const std::string& dataDir);

// `wendlow consent reset`: removes the five stored statuses, so the next start asks again. A
// settings file that cannot be read is left alone (exit 1).
int RunConsentReset(const std::string& dataDir);

}  // namespace app
