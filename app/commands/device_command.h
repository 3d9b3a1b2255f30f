#pragma once

#include <string>

namespace CLI {
class App;
}

namespace app {

// Adds `device show` and `device calls` to cli; running one puts its exit code in exitCode.
void AddDeviceCommand(CLI::App& cli, int& exitCode);

// `--device FILE` of play, sim and screenshot: checks the file and has every later device install
// read it. False (with the problems on stderr) for a file that cannot be used.
bool UseDeviceOption(const std::string& file);

// `wendlow device show`: every device key with its effective value (defaults included), the kept
// state and the files read, as JSON on stdout. 1 when the --device file cannot be used.
int RunDeviceShow(const std::string& dataDir, const std::string& deviceFile);

// `wendlow device calls`: the call log, one readable line per crossing (only those of a class
// when `className` is given). 1 when there is no call log.
int RunDeviceCalls(const std::string& dataDir, const std::string& className);

}  // namespace app
