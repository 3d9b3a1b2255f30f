/*
 * Keeps a local cross-promotion server in the foreground until SIGINT or SIGTERM arrives. The
 * parse callback first turns the status script into a list, then hands the options to
 * RunPromoServer, which starts the server and polls a flag set by the signal handler. A bad script
 * or a failed start gives exit code 1, an interrupted run 0.
 */
#include "app/commands/promo_server_command.h"

#include <CLI/CLI.hpp>

#include <atomic>
#include <chrono>
#include <csignal>
#include <iostream>
#include <thread>

#include "app/promo_server/promo_server.h"

namespace app {

namespace {

// Shared by the signal handler and the waiting loop. The handler only stores to it, and the loop
// notices within about 50 ms.
std::atomic<bool> interrupted{false};

extern "C" void OnSignal(int) { interrupted = true; }

int RunPromoServer(const PromoServerOptions& options) {
  std::string error;
  auto server = PromoServer::Create(options, &error);
  // Start is tried only on a server that exists; either step leaves its reason in the same error
  // text.
  if (!server || !server->Start(&error)) {
    std::cerr << "wendlow promo-server: " << error << '\n';
    return 1;
  }
  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);
  std::cerr << "wendlow promo-server: serving " << options.dir << " at " << server->BaseUrl()
            << (options.recordFile.empty() ? "" : ", recording to " + options.recordFile)
            << " (Ctrl+C stops)\n";
  while (!interrupted) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  server->Stop();
  std::cerr << "wendlow promo-server: stopped after " << server->requests() << " requests\n";
  return 0;
}

}  // namespace

void AddPromoServerCommand(CLI::App& cli, int& exitCode) {
  // The callback runs during parsing, after this function has returned, so it shares ownership of
  // the options and the script.
  auto options = std::make_shared<PromoServerOptions>();
  auto script = std::make_shared<std::string>();
  CLI::App* command = cli.add_subcommand(
      "promo-server", "a local reference server of the cross-promotion protocol (127.0.0.1)");
  command->add_option("--port", options->port, "port on 127.0.0.1 (0: one the system picks)")
      ->required()
      ->check(CLI::Range(0, 65535));
  command->add_option("--dir", options->dir, "folder with campaigns.json and the creative files")
      ->required()
      ->check(CLI::ExistingDirectory);
  command->add_option("--record", options->recordFile, "append every request received to FILE as JSON lines");
  command->add_option("--status-script", *script,
                      "statuses api/queue answers in turn, e.g. 500,500,200 (then 200)");
  command->callback([options, script, &exitCode] {
    if (!script->empty() && !ParseStatusScript(*script, options->queueStatuses)) {
      std::cerr << "wendlow promo-server: --status-script takes HTTP statuses separated by commas (e.g. "
                   "500,500,200)\n";
      exitCode = 1;
      return;
    }
    exitCode = RunPromoServer(*options);
  });
}

}  // namespace app
