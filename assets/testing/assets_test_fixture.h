#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "assets/i_assets_service.h"
#include "engine/testing/engine_test.h"
#include "engine/testing/local_http_server.h"
#include "framework/testing/log_capture.h"

namespace Quorvex::Assets::Testing {

// A fresh runtime with the framework's core started on a given "CoreAssets" node, and a local
// HTTP server to download from. For the assets service's tests and for its users' (the
// cross-promotion downloads).
class AssetsTest : public engine::testing::EngineTest {
 protected:
  AssetsTest();
  ~AssetsTest() override;

  // Starts the core with `coreAssetsJson` as the "CoreAssets" node ("{}" for the defaults).
  void StartCore(const std::string& coreAssetsJson = "{}");
  // Stops the core and starts it again on the same data folder and node.
  void RestartCore();
  IAssetsService& service();
  // Frames until pred() holds (at most n); returns whether it held.
  template <class Pred>
  bool FramesUntil(Pred pred, int n = 10) {
    for (int i = 0; i < n && !pred(); ++i) Frame();
    return pred();
  }
  // Writes a file below the data folder.
  void WriteDataFile(const std::string& relativePath, const std::string& bytes);
  std::string ReadDataFile(const std::string& relativePath) const;
  bool DataFileExists(const std::string& relativePath) const;

  engine::testing::LocalHttpServer server;
  // The framework's log lines (every severity).
  Quorvex::Testing::LogCapture logs;
  std::string coreAssetsJson_;
};

}  // namespace Quorvex::Assets::Testing
