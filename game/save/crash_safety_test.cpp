// A process killed while it saves must leave a complete save file: the old record or the new.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "engine/io/atomic_file.h"
#include "engine/io/background_writer.h"
#include "game/save/save_load.h"

namespace {

namespace fs = std::filesystem;

// Saves an ever-growing money value until killed; reports the first completed save on `ready`.
[[noreturn]] void SaveForever(const std::string& path, bool background, int ready) {
  CharacterData data = CharacterData::NewGame();
  data.characterName = "killed while saving";
  engine::io::BackgroundWriter writer;
  for (std::int64_t money = 1;; ++money) {
    data.myMoney = money << 20;
    if (background) {
      const std::vector<std::uint8_t> bytes = data.Serialize();
      writer.Submit(path, std::string(bytes.begin(), bytes.end()));
      if (money == 1) writer.Flush();
    } else if (!SaveLoad::SaveDataTo(path, data).empty()) {
      ::_exit(3);
    }
    if (money == 1) {
      char byte = 1;
      if (::write(ready, &byte, 1) != 1) ::_exit(4);
    }
  }
}

TEST(CrashSafety, KilledWriterNeverLeavesADamagedSave) {
  std::string pattern = (fs::temp_directory_path() / "wendlow-crash-test-XXXXXX").string();
  const std::string folder = ::mkdtemp(pattern.data());
  const std::string path = folder + SaveLoad::kFileName;
  int kills = 0;
  for (bool background : {false, true}) {
    for (int round = 0; round < 25; ++round) {
      SCOPED_TRACE(std::string(background ? "background" : "synchronous") + " round " +
                   std::to_string(round));
      int pipeFds[2];
      ASSERT_EQ(::pipe(pipeFds), 0);
      pid_t child = ::fork();
      ASSERT_GE(child, 0);
      if (child == 0) {
        ::close(pipeFds[0]);
        SaveForever(path, background, pipeFds[1]);
      }
      ::close(pipeFds[1]);
      char byte = 0;
      bool started = ::read(pipeFds[0], &byte, 1) == 1;
      ::close(pipeFds[0]);
      // Kill at a different point of the write loop each round (0 to 6 ms after the first save).
      std::this_thread::sleep_for(std::chrono::microseconds(round * 250));
      ::kill(child, SIGKILL);
      int status = 0;
      ::waitpid(child, &status, 0);
      ASSERT_TRUE(started) << "the writer failed before its first save";
      ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself";
      ++kills;

      auto loaded = SaveLoad::LoadDataFrom(path);
      ASSERT_TRUE(loaded.record.has_value()) << loaded.errorLine;
      EXPECT_EQ(loaded.errorLine, "");
      EXPECT_EQ(loaded.record->characterName, "killed while saving");
      EXPECT_GT(loaded.record->myMoney, 0);
      EXPECT_EQ(loaded.record->myMoney % (1 << 20), 0);
      engine::io::RemoveStaleTemporaries(path);
    }
  }
  EXPECT_EQ(kills, 50);
  // Nothing but the save file: no damaged copy, no temporary after the clean-up.
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  EXPECT_EQ(names, std::vector<std::string>{"VantorWendlow.customsave"});
  fs::remove_all(folder);
}

}  // namespace
