// A message still on its way when the runtime ends: it finds no scene and is dropped.

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/native/native_message.h"

namespace engine {
namespace {

TEST(NativeMessageAtTheEnd, AMessageQueuedWhenTheRuntimeEndsIsDropped) {
  std::string pattern = (std::filesystem::temp_directory_path() / "wendlow-message-end-XXXXXX").string();
  const std::string folder = ::mkdtemp(pattern.data());
  {
    RuntimeOptions options;
    options.dataDir = folder;
    options.logToConsole = false;
    options.logToFile = false;
    Runtime runtime(options);
    runtime.activeScene().CreateGameObject("Receiver");
    SendMessage("Receiver", "OnConversionDataSuccess", "{}");  // delivered at a next frame that never comes
  }
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace engine
