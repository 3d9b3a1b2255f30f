/*
 * Starts and stops the framework's core around a test and reads and writes files below the data
 * folder. StartCore installs a local configuration text before it initializes the core and keeps
 * the node it was given, so that RestartCore can repeat the start. The destructor undoes both
 * steps.
 */
#include "assets/testing/assets_test_fixture.h"

#include <fstream>
#include <sstream>

#include "framework/core/core.h"

namespace Quorvex::Assets::Testing {

namespace fs = std::filesystem;

AssetsTest::AssetsTest() = default;

AssetsTest::~AssetsTest() {
  if (Core::IsInitialized()) Core::Deinitialize(true, {});
  Core::UseLocalConfigText(std::nullopt);
}

void AssetsTest::StartCore(const std::string& coreAssetsJson) {
  coreAssetsJson_ = coreAssetsJson;
  Core::UseLocalConfigText(R"({"servicesFacade":{"initializeCoreAutomatically":false},)"
                           R"("diagnostics":{"throwExceptions":"true"},"CoreAssets":)" +
                           coreAssetsJson + "}");
  // The flags are read right after the call and no frame runs in between, so Initialize must have
  // called back before it returns.
  bool done = false, ok = false;
  Core::Initialize([&](bool result) {
    done = true;
    ok = result;
  });
  ASSERT_TRUE(done && ok) << "the core did not start";
  ASSERT_NE(Core::GetService<IAssetsService>(), nullptr);
}

void AssetsTest::RestartCore() {
  Core::Deinitialize(true, {});
  StartCore(coreAssetsJson_);
}

IAssetsService& AssetsTest::service() { return *Core::GetService<IAssetsService>(); }

void AssetsTest::WriteDataFile(const std::string& relativePath, const std::string& bytes) {
  fs::path p = dataDir() / relativePath;
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << bytes;
}

std::string AssetsTest::ReadDataFile(const std::string& relativePath) const {
  // A file that can't be opened reads as an empty string; DataFileExists tells the two cases
  // apart.
  std::ifstream in(dataDir() / relativePath, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

bool AssetsTest::DataFileExists(const std::string& relativePath) const {
  return fs::exists(dataDir() / relativePath);
}

}  // namespace Quorvex::Assets::Testing
