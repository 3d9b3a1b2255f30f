#include "game/save/save_load.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/runtime.h"

namespace {

namespace fs = std::filesystem;

// A fresh runtime on a temporary data folder, with the engine's error lines recorded.
// (Kept here rather than using the engine's test fixture, which game tests cannot link yet.)
class SaveLoadWithWriterThread : public ::testing::Test {
 protected:
  SaveLoadWithWriterThread() {
    std::string pattern = (fs::temp_directory_path() / "wendlow-saveload-XXXXXX").string();
    dataDir_ = ::mkdtemp(pattern.data());
    options_.dataDir = dataDir_;
    options_.logToConsole = false;
    options_.logToFile = false;
    listener_ = engine::Debug::AddListener([this](engine::LogType type, std::string_view text) {
      if (type == engine::LogType::Error) errors_.emplace_back(text);
    });
    runtime_ = std::make_unique<engine::Runtime>(options_);
  }
  ~SaveLoadWithWriterThread() override {
    runtime_.reset();
    engine::Debug::RemoveListener(listener_);
    fs::remove_all(dataDir_);
  }
  // Ends the runtime and starts a new one on the same folder (a program restart).
  void Restart() {
    runtime_.reset();
    runtime_ = std::make_unique<engine::Runtime>(options_);
  }
  std::string SaveFilePath() const { return dataDir_ + "/VantorWendlow.customsave"; }
  const std::vector<std::string>& Errors() const { return errors_; }

  std::string dataDir_;
  engine::RuntimeOptions options_;
  int listener_ = 0;
  std::vector<std::string> errors_;
  std::unique_ptr<engine::Runtime> runtime_;
};

// ctest-label: tsan
TEST_F(SaveLoadWithWriterThread, FirstRunLogsTheFullPathThenTheSaveIsLoaded) {
  EXPECT_EQ(fs::path(SaveLoad::SavePath()), fs::path(SaveFilePath()));
  EXPECT_FALSE(SaveLoad::LoadData().has_value());
  EXPECT_EQ(Errors(), std::vector<std::string>{"Error: Save file not found in " + SaveLoad::SavePath()});

  CharacterData data = CharacterData::NewGame();
  data.myMoney = std::int64_t{1} << 40;
  SaveLoad::SaveData(data);
  data.myMoney += 5;
  SaveLoad::SaveData(data);
  // LoadData writes what is pending first, so it reads the latest save.
  auto loaded = SaveLoad::LoadData();
  ASSERT_TRUE(loaded.has_value());
  EXPECT_EQ(*loaded, data);
  EXPECT_EQ(Errors().size(), 1u);
}

// ctest-label: tsan
TEST_F(SaveLoadWithWriterThread, PendingSaveIsOnDiskAfterARestart) {
  CharacterData data = CharacterData::NewGame();
  data.characterName = "restart";
  SaveLoad::SaveData(data);
  Restart();
  // Read the file directly, without LoadData's own flush.
  auto loaded = SaveLoad::LoadDataFrom(SaveFilePath());
  ASSERT_TRUE(loaded.record.has_value()) << loaded.errorLine;
  EXPECT_EQ(loaded.record->characterName, "restart");
}

// ctest-label: tsan
TEST_F(SaveLoadWithWriterThread, DamagedFileIsKeptAsideWithOneErrorLine) {
  std::ofstream(SaveFilePath()) << "damaged";
  EXPECT_FALSE(SaveLoad::LoadData().has_value());
  const std::string path = SaveLoad::SavePath();
  EXPECT_EQ(Errors(), std::vector<std::string>{"Error: Save file " + path + " is damaged; kept it as " +
                                               path + ".damaged-1"});
  EXPECT_TRUE(fs::exists(path + ".damaged-1"));
}

// ctest-label: tsan
TEST_F(SaveLoadWithWriterThread, BackgroundWriteErrorIsLoggedOnTheMainThread) {
  // A non-empty folder where the save file should be: the final rename fails.
  fs::create_directories(fs::path(SaveFilePath()) / "blocker");
  SaveLoad::SaveData(CharacterData::NewGame());
  SaveLoad::Flush();
  auto errors = Errors();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].rfind(
                "Error: Save file could not be written to " + SaveLoad::SavePath() + ": cannot rename", 0),
            0u)
      << errors[0];
}

// ctest-label: tsan
TEST_F(SaveLoadWithWriterThread, LoadRemovesTemporariesOfAnInterruptedSave) {
  std::ofstream(SaveFilePath() + ".tmp-abc123") << "half";
  SaveLoad::SaveData(CharacterData::NewGame());
  ASSERT_TRUE(SaveLoad::LoadData().has_value());
  EXPECT_FALSE(fs::exists(SaveFilePath() + ".tmp-abc123"));
}

}  // namespace
