/*
 * Prints the device configuration, its kept state and the log of device calls for a data folder,
 * and checks the file given with --device before other commands use it. Showing merges what the
 * loader read with the state file into one JSON document; the call listing streams the log line by
 * line through the parser, a class filter and the formatter. stdout carries only the JSON or the
 * entries, so warnings and totals go to stderr. The callbacks registered on the command line run
 * the chosen command during the parse and store its exit code.
 */
#include "app/commands/device_command.h"

#include <CLI/CLI.hpp>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>

#include "device/call_log_reader.h"
#include "device/device.h"
#include "device/device_config.h"
#include "device/device_state.h"
#include "engine/app/application.h"
#include "engine/app/resources.h"
#include "framework/json/json.h"

namespace app {

namespace {

namespace fs = std::filesystem;

std::string DataFolder(const std::string& dataDir) {
  return dataDir.empty() ? engine::Application::persistentDataPath() : dataDir;
}

std::string Quoted(const std::string& text) {
  return "\"" + Quorvex::Serialization::Json::Escape(text) + "\"";
}

// Builds a JSON array: items a and b give ["a", "b"], and an empty list gives [].
std::string TextList(const std::vector<std::string>& items) {
  std::string out = "[";
  for (std::size_t i = 0; i < items.size(); ++i) out += (i ? ", " : "") + Quoted(items[i]);
  return out + "]";
}

}  // namespace

bool UseDeviceOption(const std::string& file) {
  // No file given is not an error: nothing is registered and the caller carries on.
  if (file.empty()) return true;
  std::string problems;
  if (!device::CheckDeviceFile(file, &problems)) {
    std::cerr << "wendlow: the device file cannot be used:\n" << problems;
    return false;
  }
  // Made absolute so that a later change of working directory cannot point it at another file.
  device::UseDeviceFile(fs::absolute(file).string());
  return true;
}

int RunDeviceShow(const std::string& dataDir, const std::string& deviceFile) {
  const std::string data = DataFolder(dataDir);
  auto load =
      device::LoadDeviceConfig(device::DeviceConfigFilesFor(data, engine::Resources::Root(), deviceFile));
  // Problems in the file named on the command line end the command. Those in `problems` are only
  // warned about, and they also appear in the JSON.
  if (!load.extraProblems.empty()) {
    std::cerr << "wendlow device show: the device file cannot be used:\n";
    for (const auto& line : load.extraProblems) std::cerr << line << '\n';
    return 1;
  }
  for (const auto& line : load.problems) std::cerr << "wendlow device show: " << line << '\n';

  // Opened read-only so that showing the state does not alter it.
  std::string stateProblem;
  device::DeviceState state((fs::path(data) / "device" / "state.json").string(), &stateProblem,
                            /*readOnly=*/true);
  if (!stateProblem.empty()) std::cerr << "wendlow device show: " << stateProblem << '\n';

  std::string out = "{\n  \"configuration\": " + device::DeviceConfigToJson(load.config, 4) + ",\n";
  out += "  \"state\": {";
  auto entries = state.entries();
  // The comma goes before every entry but the first, so none trails. With no entries the braces
  // close on the same line, giving "state": {}.
  for (std::size_t i = 0; i < entries.size(); ++i)
    out += std::string(i ? "," : "") + "\n    " + Quoted(entries[i].first) + ": " + Quoted(entries[i].second);
  out += entries.empty() ? "},\n" : "\n  },\n";
  out += "  \"state_file\": " + Quoted(state.path()) + ",\n";
  out += "  \"files\": " + TextList(load.filesRead) + ",\n";
  out += "  \"problems\": " + TextList(load.problems) + "\n}\n";
  std::cout << out;
  return 0;
}

int RunDeviceCalls(const std::string& dataDir, const std::string& className) {
  const std::string path = (fs::path(DataFolder(dataDir)) / "device" / "calls.jsonl").string();
  std::ifstream in(path);
  if (!in) {
    std::cerr << "wendlow device calls: there is no call log at " << path << '\n';
    return 1;
  }
  long number = 0, shown = 0, skipped = 0;
  for (std::string line; std::getline(in, line);) {
    // Counted before empty lines are skipped, so the number in a warning is the real line in the
    // file.
    ++number;
    if (line.empty()) continue;
    std::string error;
    auto entry = device::ParseCallLogLine(line, &error);
    // A bad line is reported and passed over without affecting the exit code. The class filter
    // comes later, so bad lines are counted whichever class was asked for.
    if (!entry) {
      ++skipped;
      std::cerr << path << ":" << number << ": not a call-log entry (" << error << ")\n";
      continue;
    }
    if (!device::CallLogClassMatches(*entry, className)) continue;
    std::cout << device::FormatCallLogEntry(*entry) << '\n';
    ++shown;
  }
  std::cerr << "wendlow device calls: " << shown << " entries"
            << (className.empty() ? "" : " of " + className)
            << (skipped ? ", " + std::to_string(skipped) + " lines skipped" : "") << " from " << path << '\n';
  return 0;
}

void AddDeviceCommand(CLI::App& cli, int& exitCode) {
  struct Line {
    std::string dataDir, deviceFile, className;
  };
  // Both callbacks hold a share of this, since they run after the function has returned;
  // `exitCode` is only referenced and must outlive the parse.
  auto line = std::make_shared<Line>();
  CLI::App* device = cli.add_subcommand("device", "The device stand-ins' configuration and call log");
  device->require_subcommand(1);
  CLI::App* show = device->add_subcommand("show", "Print every device key with its value and the kept state");
  show->add_option("--data-dir", line->dataDir, "persistent data folder");
  show->add_option("--device", line->deviceFile, "device configuration file");
  show->callback([line, &exitCode] { exitCode = RunDeviceShow(line->dataDir, line->deviceFile); });
  CLI::App* calls = device->add_subcommand("calls", "Print the device call log readably");
  calls->add_option("--data-dir", line->dataDir, "persistent data folder");
  calls->add_option("--class", line->className, "only this native class (full name or its last part)");
  calls->callback([line, &exitCode] { exitCode = RunDeviceCalls(line->dataDir, line->className); });
}

}  // namespace app
